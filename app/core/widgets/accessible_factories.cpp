/*
 * Gives widgets an accessible role, and optionally a computed name, without a subclass for each.
 * setAccessibleRole() stores both as properties on the widget, and roleInterface() reads them back
 * when Qt asks for the widget's interface. Factories given before the first widget event wait in a
 * list, which an application-wide event filter then installs; later ones go straight to Qt.
 */
#include "core/widgets/accessible_factories.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QVariant>
#include <QWidget>

namespace widgets {
namespace {

// Built at first use, so a factory can be handed in even during static initialisation.
QList<QAccessible::InterfaceFactory>& waiting() {
    static QList<QAccessible::InterfaceFactory> factories;
    return factories;
}
bool widgetsCame = false;

const char* const kRole = "accessibleRole";
const char* const kNameOf = "accessibleNameOf";

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role, AccessibleNameOf nameOf)
        : QAccessibleWidget(widget, role), _nameOf(nameOf) {}
    // A name the widget already has wins; the callback is asked only when that name is empty.
    QString text(QAccessible::Text t) const override {
        const QString s = QAccessibleWidget::text(t);
        return t == QAccessible::Name && s.isEmpty() && _nameOf ? _nameOf(widget()) : s;
    }

private:
    AccessibleNameOf _nameOf;
};

QAccessibleInterface* roleInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget ? widget->property(kRole) : QVariant();
    // A widget without the role property is left to the other factories: null makes Qt ask the
    // next one.
    if (!role.isValid()) return nullptr;
    const auto nameOf = reinterpret_cast<AccessibleNameOf>(widget->property(kNameOf).value<quintptr>());
    return new RoleAccessible(widget, QAccessible::Role(role.toInt()), nameOf);
}

// Installs the waiting factories at the first event any widget receives, then goes.
class InstallAtFirstWidget : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent*) override {
        if (!watched->isWidgetType()) return false;
        widgetsCame = true;
        for (QAccessible::InterfaceFactory factory : std::as_const(waiting())) QAccessible::installFactory(factory);
        waiting().clear();
        // Left in place, the filter would run for every event of the program. It is deleted later
        // because its own eventFilter() is still running.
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

void installRoleInterface() { installAccessibleFactory(roleInterface); }
Q_COREAPP_STARTUP_FUNCTION(installRoleInterface)

} // namespace

void installAccessibleFactory(QAccessible::InterfaceFactory factory) {
    if (widgetsCame) QAccessible::installFactory(factory);
    else if (!waiting().contains(factory)) waiting().append(factory);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role, AccessibleNameOf nameOf) {
    widget->setProperty(kRole, int(role));
    widget->setProperty(kNameOf, QVariant::fromValue(reinterpret_cast<quintptr>(nameOf)));
    // The properties must be set by now, since this query may itself build the interface from
    // them. Qt caches interfaces, so one with another role is dropped and the next query builds a
    // new one.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && iface->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace widgets
