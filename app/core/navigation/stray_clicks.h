#pragma once
// The one rule for the clicks and keys that come after what they were aimed at changed.
//
// A form closes a few milliseconds after its Save has written, a dialog as soon as its button
// is clicked, a cart line as soon as its remove button is. A hurried user double-clicks such a
// button, or presses Enter twice; the second press then lands on whatever came into view: a
// list card, the next cart line, the button that the dialog gave the focus back to. The filter
// stops that, for every screen and dialog at once, as the window system hands the mouse and
// the keyboard to the program's windows:
//  - the second press of a double click (the same button as the press before, within the
//    style hints' double-click interval and distance of it, by the events' timestamps and
//    global positions) acts only on the control that the first press hit: the same widget, or
//    on a view that paints its items (a list's cards, the counter's cart and product grid) the
//    same item and the same painted button. When that control is gone (its screen or dialog
//    closed, its item removed) or another now lies under the pointer, the press goes nowhere,
//    and nothing of that button goes anywhere until the gesture ends (the double click Qt
//    makes of the press, the moves, the release); a third quick press after it goes nowhere
//    either. A control that its screen made anew (same kind, object name, text and accessible
//    name on the same screen that stays) counts as the same, so quick taps on a screen that
//    rebuilds keep counting, while the icon-only button of one row is never another row's;
//  - the swallowing ends with its gesture: at any release, at the next press, when the
//    program's window loses the activation. A release reaches Qt's own bookkeeping of the
//    window (the implicit grab, the hover marks) and goes no further;
//  - a release whose press hit a screen or dialog that closed while the button was down goes
//    nowhere (the release alone would open a card beneath);
//  - a window that a modal dialog blocks takes no key and no shortcut, and when the window
//    system activates it (a press on it, which Qt itself drops), the dialog on top takes the
//    activation back, so that the keyboard stays with the dialog;
//  - a key that presses the focused button (Enter and Return; Space and Select where the
//    keyboard is not in a field, which takes them as typing), within the
//    double-click interval of the last such key that acted, goes nowhere when that key's screen
//    or dialog has closed since or another has opened over it (it would act on what the first
//    returned to, or answer what it asked unseen): one rule for all of them, wherever the
//    keyboard is; the interval counts from the key that acted, never from one that went
//    nowhere. Such a key is judged where the program first meets it, before a shortcut (a
//    form's Enter saves through one) or its window acts on it, and acts only on the screen or
//    dialog it was pressed on: a save that closes its form at once or a moment later leaves a
//    second Enter or Space nothing to act on;
//  - a key's repeats (a key held down) act only on the screen or dialog where it went down;
//    a held Enter acts once: its repeats act nowhere (on a button, a menu that its press
//    opened, a list, a field, a form's Enter), but on a step button that repeats by design and
//    in a text of several lines. The window system asks the shortcuts before the window gets
//    a key: a repeat that the rule stops triggers no shortcut either;
//  - Enter or Return (the keypad's too) on a focused push button or tool button presses that
//    button, as Space does, on every screen and in every dialog; elsewhere (a field, a list, a
//    dialog's default button taking Enter from its fields) Enter does what it does;
//  - a question that guards against loss (guardAnswers) takes no click and no key while it has
//    been on screen for less than the double-click interval.
// A control's screen is the navigator's page that holds it; a control outside any page (in a
// dialog, a menu or a drop-down's list) belongs to its window.
// Times are the events' own where both events carry one, else the program's monotonic clock
// as they arrive. With a screen reader on, the accessibility bridge takes each key at its window
// and hands the program a copy later, with no time: the rule judges each key once, as the
// window system sends it, and its copy keeps that verdict (asked again only whether it acts
// where the keyboard is when it comes). The rule keeps its filter ahead of the bridge's, so that
// it meets releases with their times too; a press of the key held down whose release the bridge
// still holds is that key's repeat.
// A key acts in the order it was typed. Qt asks the shortcuts about a window-system key (a
// form's Enter saves through one) before its window gets it, and so before the bridge takes it:
// while keys typed before it are still held by the bridge, a press triggers no shortcut and the
// rule does nothing with it yet; it goes on to the bridge behind them and acts as its copy,
// where Qt asks the shortcuts again. A scanner's text and its Enter save the text whole.
// Events that tests send straight to a widget do not pass through a window and are left alone
// (Qt's asking the shortcuts first only notes which key went down).

#include <QtGlobal>

#include <functional>

class QWidget;

namespace navigation {

// Installs the filter on the application, once; the navigator does it when it is made, so the
// program and every test that shows its screens through a navigator run under the same rule.
// The filter is the application's child and goes with it.
void installStrayClickFilter();

// Makes `question` (a dialog asking to confirm a delete, a discard or another loss) take no
// click and no key in its first moments on screen: each time it is shown, for the style
// hints' double-click interval. The guard is a single-shot QTimer child of the question named
// "answerGuard", active while input goes nowhere (a test drives it with a QTimerEvent).
void guardAnswers(QWidget* question);

// Sets the clock (monotonic, in milliseconds) that times events carrying no time of their own;
// none: the program's own. For tests, which drive time instead of waiting for it.
void setInputClock(std::function<qint64()> clock);

} // namespace navigation
