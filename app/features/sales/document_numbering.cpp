/*
 * Splits a document number into its trailing sequence and the branches it names, and builds new
 * numbers. NumberIndex feeds stored numbers through the reader and hands the largest sequence plus
 * one to the formatter, so both must agree on the "B<id>-" form.
 */
#include "features/sales/document_numbering.h"

#include <limits>

namespace data {

std::optional<NumberEntry> readDocumentNumber(const QString& number, const NumberingRule& rule) {
    if (rule.skipOff && number.startsWith(QLatin1String("OFF"))) return std::nullopt;
    qsizetype start = number.size();
    while (start > 0 && number.at(start - 1).isDigit() && number.at(start - 1).unicode() < 128) --start;
    if (start == number.size()) return std::nullopt;
    bool ok = false;
    const qint64 sequence = QStringView(number).mid(start).toLongLong(&ok);
    // Too long to read, or already the largest value: it cannot take one more.
    if (!ok || sequence == std::numeric_limits<qint64>::max()) return std::nullopt;
    NumberEntry entry;
    entry.sequence = sequence;
    // "INV-B12-00007" gives sequence 7 and branch "12"; "INV-B-3-00004" gives branch "-3", the
    // same text QString::number makes of the id.
    for (qsizetype i = number.indexOf(QLatin1Char('B')); i >= 0; i = number.indexOf(QLatin1Char('B'), i + 1)) {
        qsizetype j = i + 1;
        if (j < number.size() && number.at(j) == QLatin1Char('-')) ++j; // a negative id
        const qsizetype digits = j;
        while (j < number.size() && number.at(j).isDigit() && number.at(j).unicode() < 128) ++j;
        // A "B" without digits and a closing dash names no branch; the search goes on at the next
        // one.
        if (j == digits || j >= number.size() || number.at(j) != QLatin1Char('-')) continue;
        entry.branches << number.mid(i + 1, j - i - 1);
    }
    if (entry.branches.isEmpty()) return std::nullopt;
    entry.branches.removeDuplicates();
    return entry;
}

QString formatDocumentNumber(const NumberingRule& rule, qint64 branchId, qint64 sequence) {
    return rule.prefix + QString::number(branchId) + QLatin1Char('-') +
           QString::number(sequence).rightJustified(5, QLatin1Char('0'));
}

} // namespace data
