/*
 * Holds the text and scope rules around a report's query: which branch a user may ask for, how
 * dates are sent, and how dates and figures from the server are shown. The display functions
 * return a fallback text on unusable input.
 */
#include "features/reports/services/report_query.h"

#include "features/auth/user_model.h"

#include <QDateTime>
#include <QRegularExpression>

namespace reports {

BranchScope BranchScope::forUser(const std::optional<UserModel>& user) {
    if (!user) return {};
    if (user->role == QLatin1String("shop_admin")) return shopAdmin();
    if (user->role == QLatin1String("staff") || user->role == QLatin1String("branch_admin")) {
        if (user->branchId) return own(*user->branchId);
        // With this rule the controller sends no request for a report that has a branch filter.
        return {Rule::unavailable, std::nullopt};
    }
    return {};
}

QString dayText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString dayTimeText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000"); }

// 5 March to 12 April gives "5/3 - 12/4"; the year is not shown.
QString dateRangeLabel(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    if (!from || !to) return QStringLiteral("Date");
    return QStringLiteral("%1/%2 - %3/%4").arg(from->day()).arg(from->month()).arg(to->day()).arg(to->month());
}

QString displayDate(const QString& text) {
    const QString t = text.trimmed();
    // Guarantees that a longer text has "T" or a space at index 10, which the replacement below
    // relies on.
    static const QRegularExpression shape(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}([T ].*)?$)"));
    if (!shape.match(t).hasMatch()) return text;
    QDate day;
    if (t.size() == 10) {
        day = QDate::fromString(t, Qt::ISODate);
    } else {
        QString iso = t;
        iso[10] = QLatin1Char('T');
        QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!moment.isValid()) moment = QDateTime::fromString(iso, Qt::ISODate);
        // A time without an offset keeps its written day; others are moved to UTC first, so
        // "2024-03-05T01:00:00+05:00" shows as 4/3/2024.
        if (moment.isValid()) day = moment.timeSpec() == Qt::LocalTime ? moment.date() : moment.toUTC().date();
    }
    if (!day.isValid()) return text;
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

QString figureText(const jsonio::Json& object, const char* key) {
    if (!object.is_object()) return QStringLiteral("0");
    const jsonio::Json* value = jsonio::member(object, key);
    return value ? jsonio::anyText(value) : QStringLiteral("0");
}

} // namespace reports
