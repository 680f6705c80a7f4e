#pragma once
// What screen readers see of a PaintedButtonView (the list kit's ItemView, the cart, a bill's
// lines): a list whose children are its items (named by the
// model's Qt::AccessibleTextRole), each with the buttons its delegate paints ("Edit",
// "Delete", "Menu", a kind's own switch) as button or check-box children. Pressing one through
// the screen reader clicks the button's centre, as the mouse would. Item and button
// interfaces are made when a screen reader asks for them, not for every row of the list.
namespace listkit {

// Installs the interface factory once; every PaintedButtonView calls it when made.
void installItemViewAccessibility();

} // namespace listkit
