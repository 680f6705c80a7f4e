/*
 * Turns the loosely typed JSON values of a document into dates, millisecond stamps, amounts and
 * texts. Both time readers share parseText, and each puts the current time in place of a value it
 * cannot read, so a bad time alone does not stop a document from being read.
 */
#include "features/sales/document_json.h"

#include <QDebug>
#include <QRegularExpression>

using namespace jsonio;

namespace docjson {

namespace {

std::optional<QDateTime> parseText(const QString& text) {
    // Matches a zone at the very end, trailing blanks allowed: "Z", "+05", "+0530" or "+05:30".
    static const QRegularExpression zone(QStringLiteral("(?:[Zz]|[+-]\\d{2}(?::?\\d{2})?)\\s*$"));
    const std::optional<qint64> ms = parseIsoMillis(text);
    if (!ms) return std::nullopt;
    // A time with a zone is an instant kept in UTC; one without is a local time.
    const QString trimmed = text.trimmed();
    // A bare date such as "2024-05-01" has 10 characters. Searching only from position 10 keeps
    // its "-01" from passing for an offset.
    const bool hasTime = trimmed.size() > 10;
    if (hasTime && zone.match(trimmed.mid(10)).hasMatch()) return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
}

} // namespace

QDateTime parseDate(const Json* value) {
    if (!value || value->is_null()) return QDateTime::currentDateTime();
    return parseText(anyText(value)).value_or(QDateTime::currentDateTime());
}

qint64 parseUpdatedAt(const Json* value) {
    if (!value || value->is_null()) return QDateTime::currentMSecsSinceEpoch();
    // A number with a fraction or in quotes does not count as milliseconds here and goes through
    // the date reader.
    if (value->is_number_integer()) return value->get<qint64>();
    if (auto t = parseText(anyText(value))) return t->toMSecsSinceEpoch();
    qInfo().noquote() << QStringLiteral("⚠️ updated_at is no time, the time of reading is used: ") + anyText(value);
    return QDateTime::currentMSecsSinceEpoch();
}

double aliasedNumber(const Json& obj, const char* key, const char* alias) {
    if (const Json* v = member(obj, key)) return lenientNumber(v);
    return lenientNumber(obj, alias);
}

std::optional<QString> aliasedText(const Json& obj, const char* key, const char* alias) {
    // An empty text under `key` still counts as present, so the alias is not read.
    if (member(obj, key)) return optString(obj, key);
    return optString(obj, alias);
}

} // namespace docjson
