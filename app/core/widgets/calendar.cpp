#include "core/widgets/calendar.h"

#include "core/theme/app_theme.h"

#include <QAbstractItemView>
#include <QTextCharFormat>
#include <QToolButton>

namespace widgets {

Calendar::Calendar(QWidget* parent) : QCalendarWidget(parent) {
    // The parts by the object names Qt gives them.
    const std::pair<const char*, const char*> parts[] = {{"qt_calendar_prevmonth", "Previous month"},
                                                         {"qt_calendar_nextmonth", "Next month"},
                                                         {"qt_calendar_calendarview", "Calendar"}};
    for (const auto& [object, name] : parts)
        if (auto* part = findChild<QWidget*>(QLatin1String(object))) part->setAccessibleName(QString::fromLatin1(name));
    _applyInks();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, this, &Calendar::_applyInks);
}

void Calendar::_applyInks() {
    const QPalette theme = AppTheme::current().palette();
    // A colour that reads on the day cells (Base) and on the row of day names and the days
    // out of range (both AlternateBase and Window, the screen's ground).
    const auto ink = [&theme](const QColor& colour) {
        QColor shade = colour;
        for (const auto role : {QPalette::Base, QPalette::AlternateBase, QPalette::Window})
            shade = AppTheme::readable(shade, theme.color(role));
        return shade;
    };
    // Qt marks the weekend by a red foreground of its own in the weekday formats.
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat format = weekdayTextFormat(day);
        format.setForeground(ink(QColor(Qt::red)));
        setWeekdayTextFormat(day, format);
    }
    // The days of the months before and after are drawn in the grid's disabled text colour.
    if (auto* grid = findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"))) {
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Disabled, QPalette::Text, ink(theme.color(QPalette::Disabled, QPalette::Text)));
        // The chosen day: its text (white) on the primary colour reads at 5.2:1, but the style
        // lays a pale focus tint over a cell focused from the keyboard (4.4:1); the primary
        // deepened as for text keeps it readable under the tint.
        const QColor chosenText = theme.color(QPalette::HighlightedText);
        QColor fill = AppTheme::lightTheme().primaryText;
        if (AppTheme::contrast(chosenText, fill) < AppTheme::contrast(chosenText, theme.color(QPalette::Highlight)))
            fill = theme.color(QPalette::Highlight);
        palette.setColor(QPalette::Highlight, fill);
        grid->setPalette(palette);
    }
}

} // namespace widgets
