#pragma once
// Calendar: the program's month calendar, a QCalendarWidget whose parts screen readers can
// tell apart: Qt leaves the month arrows (icons only) and the grid of days without names; here
// they are "Previous month", "Next month" and "Calendar".
//
// Its texts read at 4.5:1 in both themes: Qt draws the weekend days and their names in pure
// red and the days of the months before and after in the palette's disabled text colour, both
// under 4.5:1 on the grid's ground, and the chosen day's white under the style's focus tint;
// here they are the nearest shades that read on the day cells and the row of day names, the
// chosen day is filled with the deeper primary of texts, and they follow a change of theme.
#include <QCalendarWidget>

namespace widgets {

class Calendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit Calendar(QWidget* parent = nullptr);

private:
    void _applyInks();
};

} // namespace widgets
