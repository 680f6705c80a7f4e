#pragma once
// Keeps the field that has the keyboard in sight in a scrolling area. The area scrolls to a
// field only when Tab moves within it; a field given the focus otherwise (from outside the
// area, after its rows are rebuilt, or when the page is shown again after a page that covered
// it) would stay where it is, out of sight. From now on, whenever the focus comes to a widget
// inside the area, the area scrolls to show it.
class QScrollArea;

namespace widgets {

void keepFocusInSight(QScrollArea* area);

} // namespace widgets
