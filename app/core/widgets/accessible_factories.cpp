#include "core/widgets/accessible_factories.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>

namespace widgets {
namespace {

QList<QAccessible::InterfaceFactory>& waiting() {
    static QList<QAccessible::InterfaceFactory> factories;
    return factories;
}
bool widgetsCame = false;

// Installs the waiting factories at the first event any widget receives, then goes.
class InstallAtFirstWidget : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent*) override {
        if (!watched->isWidgetType()) return false;
        widgetsCame = true;
        for (QAccessible::InterfaceFactory factory : std::as_const(waiting())) QAccessible::installFactory(factory);
        waiting().clear();
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        return false;
    }
};

void installWhenWidgetsCome() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    widgetsCame = false;
    // The application owns it, so that a program whose widgets never see an event lets it go.
    auto* installer = new InstallAtFirstWidget;
    installer->setParent(app);
    app->installEventFilter(installer);
}
Q_COREAPP_STARTUP_FUNCTION(installWhenWidgetsCome)

} // namespace

void installAccessibleFactory(QAccessible::InterfaceFactory factory) {
    if (widgetsCame) QAccessible::installFactory(factory);
    else if (!waiting().contains(factory)) waiting().append(factory);
}

void renewAccessibleInterface(QObject* object, QAccessible::Role role) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface && iface->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace widgets
