#include "support/window_system.h"

#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

bool windowSystemKey(QWindow* window, ulong timestamp, QEvent::Type type, int key, const QString& text,
                     bool autoRepeat) {
    return QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, timestamp, type, key, Qt::NoModifier, text, autoRepeat);
}

void windowSystemActivates(QWindow* window) {
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
}

} // namespace testsupport
