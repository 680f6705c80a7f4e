#pragma once
// Messages a screen reader speaks when they show: the snack bar's, a form field's error, a
// dialog's refusal.
//
// A label marked here is told to assistive technology as a notification, named by its text:
// Orca speaks a notification when it shows ("notification Select customer"). Each time
// announce() shows it, it also raises an Alert event on it, which platforms that take alerts
// speak. Qt 6.4's Linux bridge passes no Alert on, hence the role.
//
//   widgets::markSpoken(errorLabel);
//   widgets::showSpoken(errorLabel, message);
class QLabel;
class QStackedWidget;
class QString;
class QWidget;

namespace widgets {

// When a text put on a marked label is spoken.
enum class Spoken {
    // The reason a press is refused: spoken each time the press puts it, the same text again
    // too, so that a second refused Save cannot be taken for one that worked. Within one turn
    // of the event loop a label says a text once: a press that checks twice says it once.
    eachTime,
    // A check made as one types, or a state shown as it changes: spoken when the text comes or
    // changes, and not again while it stays, so that typing on stays quiet.
    whenNew,
};

void markSpoken(QLabel* label);
// Shows the label (again, if it shows already, so that its new text is spoken) and alerts.
void announce(QLabel* label);
// Puts `text` on a marked label, hidden when empty, and speaks it as `when` says.
void showSpoken(QLabel* label, const QString& text, Spoken when = Spoken::eachTime);
// The same for the message line under an input: the input is also described by the text, so
// that a reader reads it with the input when the input takes the focus.
void showFieldMessage(QLabel* line, QWidget* input, const QString& text, Spoken when = Spoken::eachTime);
// The text a marked label shows is spoken again at its next showing, even unchanged: a press
// that tries again (a refresh) and meets the same failure is told so.
void speakAgain(QLabel* label);
// Puts `text` on a marked label that is a page of `pages` (a list's or a report's failure) and
// makes it the page shown: spoken when it comes in place of another page or its text changes,
// not again while it stays.
void showSpokenPage(QStackedWidget* pages, QLabel* page, const QString& text);

} // namespace widgets
