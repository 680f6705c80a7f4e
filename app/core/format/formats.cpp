/*
 * Turns numbers and dates into display text and reads typed numbers back. Rounding to a number of
 * decimals works on the exact decimal digits of the double as a string, so no second binary
 * rounding creeps in; amounts go through Money instead. The shortest-digits form is built
 * separately from scientific notation. Infinite and NaN values are caught before any digits are
 * handled and share one set of words. Dates are shown in local time, except that the full ISO form
 * keeps UTC values in UTC.
 */
#include "core/format/formats.h"

#include "core/format/money.h"

#include <charconv>
#include <cmath>
#include <string>

namespace formats {

namespace {

// The exact decimal expansion of a finite double: a double is M * 2^k, so it has at most
// -k digits after the point, and to_chars with that precision writes it without rounding.
std::string exactDecimal(double value) {
    int exponent = 0;
    std::frexp(value, &exponent); // value = f * 2^exponent, 0.5 <= |f| < 1, 53-bit f
    // The value is a whole number times 2^(exponent - 53), so 53 - exponent digits are enough: 52
    // for 1.005, whose exponent is 1, and none for 2^60.
    const int fractionDigits = std::max(0, 53 - exponent);
    // Room beyond the fraction for the up to 309 integer digits of a double, the sign and the
    // point.
    std::string buffer(static_cast<std::size_t>(fractionDigits) + 330, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      fractionDigits);
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

QString nonFinite(double value) {
    // NaN goes first: it compares false with 0 and would otherwise come out as "Infinity".
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

} // namespace

// Rounds halves away from zero, judged on the stored value: 2.5 with no decimals gives "3", but
// 1.005 with two gives "1.00", since the double lies just below 1.005. Negative `decimals` count
// as 0.
QString fixed(double value, int decimals) {
    if (!std::isfinite(value)) return nonFinite(value);
    decimals = std::max(0, decimals);
    std::string exact = exactDecimal(value);
    bool negative = false;
    if (!exact.empty() && exact.front() == '-') {
        negative = true;
        exact.erase(0, 1);
    }
    const std::size_t point = exact.find('.');
    std::string integer = point == std::string::npos ? exact : exact.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : exact.substr(point + 1);
    // Pads with zeros so that the deciding digit after the last kept one exists, also for a large
    // value written without a point.
    if (fraction.size() < static_cast<std::size_t>(decimals) + 1)
        fraction.append(static_cast<std::size_t>(decimals) + 1 - fraction.size(), '0');
    // The exact value decides: a next digit of 5 or more is at least half a unit, so it
    // rounds away from zero (an exact half included).
    const bool up = fraction[static_cast<std::size_t>(decimals)] >= '5';
    std::string digits = integer + fraction.substr(0, static_cast<std::size_t>(decimals));
    if (up) {
        // Carries through the nines from the right. 9.996 with two decimals has the digits 999,
        // which become 000; the loop runs off the front, a 1 is inserted, and the result reads
        // "10.00".
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    // Counted after the carry, because that may have added an integer digit.
    const std::size_t integerLength = digits.size() - static_cast<std::size_t>(decimals);
    std::string text = digits.substr(0, integerLength);
    if (decimals > 0) text += '.' + digits.substr(integerLength);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    // The sign is dropped when all kept digits are zero, so -0.004 with two decimals gives "0.00".
    if (negative && !zero) text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString money(double value) { return QStringLiteral("₹") + amount(value); }

QString amount(double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    return Money::of(value).text();
}

QString whole(double value) { return fixed(value, 0); }

// Writes the fewest digits that read back as the same double, with ".0" on whole numbers in plain
// notation. Zero is handled apart so that its sign survives.
QString numberText(double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    // Shortest round-trip digits, from the scientific form d.ddde[+-]x.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string sci(buffer, result.ptr);
    const bool negative = sci.front() == '-';
    const std::size_t start = negative ? 1 : 0;
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = start; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::stoi(sci.substr(e + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1; // position of the decimal point relative to the digits
    std::string text;
    // `k` digits with the point after position `n`: 1500 has digits 15 and n = 4, so two zeros and
    // ".0" follow. 12.5 has n = 2 and is split, 0.00012 has n = -3 and gets three zeros after
    // "0.", and 1e21 has n = 22 and keeps an exponent.
    if (k <= n && n <= 21) {
        text = digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        text = digits.substr(0, static_cast<std::size_t>(n)) + '.' + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        text = digits.substr(0, 1);
        if (k > 1) text += '.' + digits.substr(1);
        text += 'e';
        text += n - 1 >= 0 ? '+' : '-';
        text += std::to_string(std::abs(n - 1));
    }
    if (negative) text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The local day can differ from the UTC one: 20:00 UTC on the 1st is already the 2nd at an offset
// of +5:30.
QString isoDate(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")); }

QString dayMonthYear(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("d/M/yyyy")); }

QString dayMonthYearTime(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("d/M/yyyy HH:mm")); }

// The trailing Z marks UTC values; any other time is converted to local and carries no offset, so
// the text alone does not tell its zone.
QString isoDateTime(const QDateTime& t) {
    if (t.timeSpec() == Qt::UTC) return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString localIsoMillis(qint64 msSinceEpoch) {
    return isoDateTime(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::LocalTime));
}

std::optional<double> readNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

double readNumberOr(const QString& text, double fallback) { return readNumber(text).value_or(fallback); }

// Zero or less gives empty text, 99 is written out and 100 becomes "99+".
QString countBadgeText(int count) {
    if (count <= 0) return {};
    if (count <= 99) return QString::number(count);
    return QStringLiteral("99+");
}

} // namespace formats
