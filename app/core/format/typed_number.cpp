#include "core/format/typed_number.h"

#include "core/format/money.h"

#include <QByteArray>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace formats {

namespace {
// The value of a text written whole as a number, any a double can be written in ("1e400" is
// infinite); none when some of it is not.
std::optional<double> readWhole(const QString& trimmed) {
    if (trimmed.isEmpty()) return std::nullopt;
    const QByteArray latin = trimmed.toLatin1();
    char* end = nullptr;
    const double read = std::strtod(latin.constData(), &end);
    if (end != latin.constData() + latin.size() || trimmed.contains(QLatin1Char('?'))) return std::nullopt;
    return read;
}

// The text read as a number: its value, which is not finite for "nan", "inf" and a number
// too large for a double ("1e400"); none for a text that is no number.
std::optional<double> readAsNumber(const QString& trimmed) {
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (ok) return value;
    // A number in form whose value a double cannot hold does not fit: never taken as no number.
    if (const std::optional<double> read = readWhole(trimmed); read && !std::isfinite(*read)) return read;
    return std::nullopt;
}
} // namespace

TypedNumber readTyped(const QString& text, double fallback, bool strict) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {fallback, true};
    if (const std::optional<double> value = readAsNumber(trimmed))
        return std::isfinite(*value) ? TypedNumber{*value, true} : TypedNumber{fallback, false};
    return {fallback, !strict};
}

bool readsAsNumber(const QString& text) { return readAsNumber(text.trimmed()).has_value(); }

bool fitsMoney(double amount) {
    // ₹999,999,999,999.99: fourteen digits, within the fifteen a double always keeps, so every
    // amount up to it is stored and sent as a number of rupees that reads back to the paisa.
    // The amount counts as it is rounded to paise, as every calculation rounds it (a quantity
    // times a price lands a hair off its decimal value).
    constexpr qint64 kLargestPaise = 99'999'999'999'999;
    return std::isfinite(amount) && decimal::rounded(std::fabs(amount), 2) <= kLargestPaise;
}

QString tooLargeMessage() { return QStringLiteral("Amount is too large"); }

} // namespace formats
