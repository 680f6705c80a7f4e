#include "core/widgets/spoken_message.h"

#include "core/widgets/accessible_factories.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

namespace widgets {
namespace {

// The text a label has spoken in this turn of the event loop, forgotten at the next turn.
const char* const kSpokenNow = "spokenNow";
// Set by speakAgain() until the label speaks or is emptied.
const char* const kSpeakAgain = "speakAgain";

} // namespace

void markSpoken(QLabel* label) {
    setAccessibleRole(label, QAccessible::Notification,
                      [](const QWidget* w) { return static_cast<const QLabel*>(w)->text(); });
}

void announce(QLabel* label) {
    if (!label->isHidden()) label->hide();
    label->show();
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    if (!label->property(kSpokenNow).isValid())
        QTimer::singleShot(0, label, [guard = QPointer<QLabel>(label)] {
            if (guard) guard->setProperty(kSpokenNow, QVariant());
        });
    label->setProperty(kSpokenNow, label->text());
}

void showSpoken(QLabel* label, const QString& text, Spoken when) {
    const bool shown = !label->isHidden() && text == label->text();
    const QVariant spokenNow = label->property(kSpokenNow);
    const bool said = spokenNow.isValid() && spokenNow.toString() == text;
    const bool again = label->property(kSpeakAgain).toBool();
    const bool speak = !text.isEmpty() && !said && (!shown || again || when == Spoken::eachTime);
    if (speak || text.isEmpty()) label->setProperty(kSpeakAgain, QVariant());
    label->setText(text);
    if (speak) announce(label);
    else label->setVisible(!text.isEmpty());
}

void speakAgain(QLabel* label) { label->setProperty(kSpeakAgain, true); }

void showFieldMessage(QLabel* line, QWidget* input, const QString& text, Spoken when) {
    showSpoken(line, text, when);
    // Read with the input; an editable drop-down's own box and a focus proxy take the typing.
    input->setAccessibleDescription(text);
    if (input->focusProxy()) input->focusProxy()->setAccessibleDescription(text);
    if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleDescription(text);
}

void showSpokenPage(QStackedWidget* pages, QLabel* page, const QString& text) {
    // A page not shown is hidden by its stack: put while another page shows, the text comes
    // and is spoken, and the label shows before it becomes the current page, which then
    // shows it once.
    showSpoken(page, text, Spoken::whenNew);
    pages->setCurrentWidget(page);
}

} // namespace widgets
