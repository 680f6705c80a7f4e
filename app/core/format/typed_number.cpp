#include "core/format/typed_number.h"

#include <QByteArray>

#include <cmath>
#include <cstdlib>

namespace formats {

TypedNumber readTyped(const QString& text, double fallback, bool strict) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {fallback, true};
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (ok) return std::isfinite(value) ? TypedNumber{value, true} : TypedNumber{fallback, false};
    // A number in form whose value a double cannot hold ("1e400") does not fit: refused, never
    // taken as the fallback.
    const QByteArray latin = trimmed.toLatin1();
    char* end = nullptr;
    const double read = std::strtod(latin.constData(), &end);
    const bool numberInForm = end == latin.constData() + latin.size() && !trimmed.contains(QLatin1Char('?'));
    if (numberInForm && !std::isfinite(read)) return {fallback, false};
    return {fallback, !strict};
}

bool fitsMoney(double amount) {
    constexpr double kLimit = 9007199254740992.0 / 100; // 2^53 paise
    return std::isfinite(amount) && std::fabs(amount) < kLimit;
}

} // namespace formats
