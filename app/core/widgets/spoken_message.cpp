#include "core/widgets/spoken_message.h"

#include "core/widgets/accessible_factories.h"

#include <QAccessible>
#include <QLabel>

namespace widgets {

void markSpoken(QLabel* label) {
    setAccessibleRole(label, QAccessible::Notification,
                      [](const QWidget* w) { return static_cast<const QLabel*>(w)->text(); });
}

void announce(QLabel* label) {
    if (!label->isHidden()) label->hide();
    label->show();
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void showSpoken(QLabel* label, const QString& text) {
    const bool news = !text.isEmpty() && (label->isHidden() || text != label->text());
    label->setText(text);
    if (news) announce(label);
    else label->setVisible(!text.isEmpty());
}

} // namespace widgets
