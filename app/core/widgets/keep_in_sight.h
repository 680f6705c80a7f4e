#pragma once
// Keeps the field the keyboard moved to in sight in a scrolling area. The area itself scrolls
// only when Tab moves from one of its fields to another; a field reached from outside the area
// (Tab from the bar, round from the last button) or given the focus by the form (after a save,
// a rebuild of its rows, a message, or when the page is shown again after a page that covered
// it) would stay where it is, out of sight. With this helper the area scrolls to show every
// widget inside it that Tab, Shift+Tab, a label's shortcut or the program gives the focus to.
//
// Focus that a mouse press gives never scrolls: the control under the pointer stays there until
// the release, so a click on a control that shows only partly at the edge acts on it. Nor does
// the focus given back when the window is made active again or a pop-up closes: a form the
// user scrolled away from its focused field stays where it was.
class QScrollArea;

namespace widgets {

void keepFocusInSight(QScrollArea* area);

} // namespace widgets
