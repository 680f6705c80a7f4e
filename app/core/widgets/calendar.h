#pragma once
// Calendar: the program's month calendar, a QCalendarWidget whose parts screen readers can
// tell apart: Qt leaves the month arrows (icons only) and the grid of days without names; here
// they are "Previous month", "Next month" and "Calendar".
#include <QCalendarWidget>

namespace widgets {

class Calendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit Calendar(QWidget* parent = nullptr);
};

} // namespace widgets
