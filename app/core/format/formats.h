#pragma once
// The one place where numbers and dates become text for screens and documents, and where
// typed text becomes a number.
//
// Amounts of money are shown as Money rounds them: on their decimal value, halves away from
// zero (1.005 gives 1.01), so an amount already rounded to paise shows as it is. `fixed` and
// `whole` round the exact binary value of the double, exact halves away from zero: 0.125 gives
// 0.13, while 2.675 is stored as 2.67499999... and gives 2.67. (printf and std::format round
// exact halves to even and are not used.)
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace formats {

// `value` with exactly `decimals` digits after the point (none and no point for 0), rounded
// half away from zero. A result that rounds to zero carries no minus sign.
QString fixed(double value, int decimals);
// "₹" followed by the amount in paise with two decimals: ₹12.50, ₹-3.00.
QString money(double value);
// The amount with two decimals and no currency sign: 12.50.
QString amount(double value);
// A whole number: 125.5 -> 126, 124.5 -> 125, -0.5 -> -1.
QString whole(double value);
// Plain number text: the shortest decimal text that reads back as the same double, always
// with a fractional part in positional form (2 -> 2.0, 2.5 -> 2.5, 1/3 ->
// 0.3333333333333333); below 1e-6 or from 1e21 on in exponent form (1e-7, 1.5e+21).
QString numberText(double value);

// Dates and times, in local time.
// 2024-03-05
QString isoDate(const QDateTime& t);
// 5/3/2025 (day/month/year without leading zeros)
QString dayMonthYear(const QDateTime& t);
// 5/3/2025 09:07
QString dayMonthYearTime(const QDateTime& t);
// 2025-03-05T14:07:09.120: local ISO 8601 with milliseconds and no zone; a UTC time is
// written in UTC and ends in "Z".
QString isoDateTime(const QDateTime& t);
// The same for milliseconds since the epoch, written as local time.
QString localIsoMillis(qint64 msSinceEpoch);

// The text of a count badge: empty when there is nothing to show (0 or less), the number up
// to 99, "99+" from 100.
QString countBadgeText(int count);

// A typed number: surrounding blanks ignored; none when the text is not a finite number
// ("nan", "inf" and overflowing texts are not numbers).
std::optional<double> readNumber(const QString& text);
// As readNumber, with `fallback` for a text that is not a number.
double readNumberOr(const QString& text, double fallback);

} // namespace formats
