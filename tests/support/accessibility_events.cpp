/*
 * Switches accessibility on for the lifetime of one object and copies what the events say into a
 * list that tests can query afterwards. Qt's update handler is a plain function without a context
 * argument, so a file-wide pointer leads it to the living object. The constructor sets that
 * pointer before it installs the handler and activates the platform, and the destructor undoes the
 * steps in reverse.
 */
#include "support/accessibility_events.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace testsupport {
namespace {

AccessibilityEvents* eventsListening = nullptr;

QPlatformAccessibility* accessibilityOfPlatform() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

} // namespace

AccessibilityEvents::AccessibilityEvents() {
    // The handler and the pointer are process-wide, so two recorders cannot live at once.
    Q_ASSERT(!eventsListening);
    eventsListening = this;
    QAccessible::installUpdateHandler(&AccessibilityEvents::_record);
    if (QPlatformAccessibility* platform = accessibilityOfPlatform()) platform->setActive(true);
}

AccessibilityEvents::~AccessibilityEvents() {
    if (QPlatformAccessibility* platform = accessibilityOfPlatform()) platform->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    eventsListening = nullptr;
}

void AccessibilityEvents::_record(QAccessibleEvent* event) {
    if (!eventsListening) return;
    QString text, removed;
    QAccessibleInterface* iface = event->accessibleInterface();
    // Text changes from an object without a text interface are still recorded, but with both
    // strings empty.
    const bool offersText = iface && iface->textInterface();
    if (event->type() == QAccessible::ValueChanged) {
        text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    } else if (event->type() == QAccessible::TextUpdated && offersText) {
        text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        removed = static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved();
    } else if (event->type() == QAccessible::TextInserted && offersText) {
        text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    } else if (event->type() == QAccessible::TextRemoved && offersText) {
        removed = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
    } else if (event->type() == QAccessible::Alert && iface) {
        text = iface->text(QAccessible::Name);
    }
    // The strings are copies, while the object is a bare pointer that the queries compare by
    // address only.
    eventsListening->_events.append({event->type(), event->object(), text, removed});
}

// A text update matches on its inserted part alone: one that removes "10" and inserts "12"
// announces "12". Plain insertions do not count.
bool AccessibilityEvents::announced(const QObject* object, const QString& text) const {
    for (const Event& e : _events)
        if (e.object == object && e.text == text &&
            (e.type == QAccessible::ValueChanged || e.type == QAccessible::TextUpdated))
            return true;
    return false;
}

QStringList AccessibilityEvents::alerts(const QObject* object) const {
    QStringList texts;
    for (const Event& e : _events)
        if (e.type == QAccessible::Alert && (!object || e.object == object)) texts << e.text;
    return texts;
}

} // namespace testsupport
