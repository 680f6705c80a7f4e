#pragma once
// What a screen reader finds wrong on a screen: walks the accessibility tree under a widget
// (what assistive technology reads, not the widget tree) and lists every shown control a
// mouse or the keyboard can use that has no name or no control role, and every name that is
// an icon font's ligature ("swap_horiz") instead of a word.
#include <QStringList>

class QWidget;

namespace testsupport {

// One line per fault, naming the control's role and where it sits; empty when none.
QStringList accessibilityFaults(QWidget* root);

} // namespace testsupport
