/*
 * Checks typed text for the account forms; the stricter checks run _required first, so blank input
 * gets its message before any other.
 */
#include "features/shops/widgets/account_validators.h"

namespace accountform {

QString _required(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("Required") : QString();
}

QString _email(const QString& text) {
    if (const QString r = _required(text); !r.isEmpty()) return r;
    return text.contains(QLatin1Char('@')) ? QString() : QStringLiteral("Invalid email");
}

QString _password(const QString& text) {
    if (const QString r = _required(text); !r.isEmpty()) return r;
    return text.size() < 6 ? QStringLiteral("Min 6 characters") : QString();
}

// Only truly empty text keeps the old password: a single space goes on to _password and gives
// "Required".
QString optionalPassword(const QString& text) { return text.isEmpty() ? QString() : _password(text); }

} // namespace accountform
