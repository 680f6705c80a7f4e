#pragma once
// The one rule for the clicks that come after the screen or dialog they were aimed at closed.
//
// A form closes a few milliseconds after its Save has written, a dialog as soon as its button
// is clicked, a page as soon as Back is. A hurried user double-clicks such a button; the second
// click then lands on whatever came into view under the pointer: a list card, which opens its
// record's form on the release, or a button of the page beneath. The filter stops that, for
// every screen and dialog at once, as the window system hands the mouse to the program's
// windows:
//  - a press that is the second of a double click (the same button as the press before, within
//    the style hints' double-click interval and distance of it, by the events' timestamps and
//    global positions) whose first press hit a control of a screen or dialog that has closed
//    since (popped, covered by another page, hidden or destroyed) goes nowhere, and nothing of
//    that button goes anywhere until its release (the double click Qt makes of the press, the
//    moves, the release itself); a third quick press after it goes nowhere either;
//  - a release whose press hit a screen or dialog that closed while the button was down goes
//    nowhere (the release alone would open a card beneath).
// A control's screen is the navigator's page that holds it; a control outside any page (in a
// dialog, a menu or a drop-down's list) belongs to its window. Quick taps on a screen that stays
// keep counting, also when the screen rebuilt the control between them (the counter's cart).
// Events that tests send straight to a widget do not pass through a window and are left alone.

namespace navigation {

// Installs the filter on the application, once; the navigator does it when it is made, so the
// program and every test that shows its screens through a navigator run under the same rule.
// The filter is the application's child and goes with it.
void installStrayClickFilter();

} // namespace navigation
