#pragma once
// What the program announces to assistive technology: while an AccessibilityEvents lives,
// accessibility is on (as it is while a screen reader listens) and every event the widgets
// send is kept, as the platform's bridge would have received it. Offscreen, accessibility is
// otherwise off and Qt drops its events before anyone sees them.
#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;

namespace testsupport {

class AccessibilityEvents {
public:
    struct Event {
        QAccessible::Event type;
        QObject* object;
        // The new value of a value change; the text inserted by a text change and the text it
        // removed, as the platforms' bridges pass them on: none from an object that offers no
        // text; the name of what raised an alert.
        QString text;
        QString removed;
    };

    AccessibilityEvents();
    ~AccessibilityEvents();
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    const QList<Event>& events() const { return _events; }
    // Whether a value or text change of `object` was announced with `text` as what it now holds.
    bool announced(const QObject* object, const QString& text) const;
    // The texts of the alerts raised on `object` (on any object when null), in order.
    QStringList alerts(const QObject* object = nullptr) const;

private:
    static void _record(QAccessibleEvent* event);
    QList<Event> _events;
};

} // namespace testsupport
