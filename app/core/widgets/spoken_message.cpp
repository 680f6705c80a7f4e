#include "core/widgets/spoken_message.h"

#include "core/widgets/accessible_factories.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace widgets {
namespace {

const char* const kSpoken = "spokenMessage";

class SpokenAccessible : public QAccessibleWidget {
public:
    explicit SpokenAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) s = static_cast<QLabel*>(object())->text();
        return s;
    }
};

QAccessibleInterface* spokenInterface(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    return label && label->property(kSpoken).toBool() ? new SpokenAccessible(label) : nullptr;
}

void installSpokenInterface() { installAccessibleFactory(spokenInterface); }
Q_COREAPP_STARTUP_FUNCTION(installSpokenInterface)

} // namespace

void markSpoken(QLabel* label) {
    label->setProperty(kSpoken, true);
    renewAccessibleInterface(label, QAccessible::Notification);
}

void announce(QLabel* label) {
    if (!label->isHidden()) label->hide();
    label->show();
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace widgets
