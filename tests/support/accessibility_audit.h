#pragma once
// What a screen reader finds wrong on a screen: walks the accessibility tree under a widget
// (what assistive technology reads, not the widget tree) and lists every shown control a
// mouse or the keyboard can use that has no name or no control role, every control announced
// by something else than the name it was given (a drop-down by the entry chosen instead of its
// label), and every name that is an icon font's ligature ("swap_horiz") instead of a word. The
// buttons inside a line edit (its clear button) are checked while hidden too: they show once
// text is typed. The empty cell over a calendar's week numbers is nothing to read.
#include <QStringList>

class QWidget;

namespace testsupport {

// One line per fault, naming the control's role and where it sits; empty when none.
QStringList accessibilityFaults(QWidget* root);

} // namespace testsupport
