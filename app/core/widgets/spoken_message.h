#pragma once
// Messages a screen reader speaks when they show: the snack bar's, a form field's error.
//
// A label marked here is told to assistive technology as a notification, named by its text:
// Orca speaks a notification when it shows ("notification Select customer"). Each time
// announce() shows it, it also raises an Alert event on it, which platforms that take alerts
// speak. Qt 6.4's Linux bridge passes no Alert on, hence the role.
//
//   widgets::markSpoken(errorLabel);
//   errorLabel->setText(message);
//   widgets::announce(errorLabel);
class QLabel;
class QString;

namespace widgets {

void markSpoken(QLabel* label);
// Shows the label (again, if it shows already, so that its new text is spoken) and alerts.
void announce(QLabel* label);
// Puts `text` on a marked label, hidden when empty. A text that comes or changes is spoken; the
// same one again is not, so that checking as one types stays quiet.
void showSpoken(QLabel* label, const QString& text);

} // namespace widgets
