#include "core/widgets/calendar.h"

#include <QAbstractItemView>
#include <QToolButton>

namespace widgets {

Calendar::Calendar(QWidget* parent) : QCalendarWidget(parent) {
    // The parts by the object names Qt gives them.
    const std::pair<const char*, const char*> parts[] = {{"qt_calendar_prevmonth", "Previous month"},
                                                         {"qt_calendar_nextmonth", "Next month"},
                                                         {"qt_calendar_calendarview", "Calendar"}};
    for (const auto& [object, name] : parts)
        if (auto* part = findChild<QWidget*>(QLatin1String(object))) part->setAccessibleName(QString::fromLatin1(name));
}

} // namespace widgets
