#pragma once
// Input and activation as the window system hands them to the program, delivered at once.
// A key goes to the window that has the keyboard and asks the shortcuts first (Qt's own test
// keys go straight to a widget), with the window system's time and its mark of a held key's
// repeat.
#include <QEvent>
#include <QString>

class QWindow;

namespace testsupport {

// True: the shortcuts or the window took the key.
bool windowSystemKey(QWindow* window, ulong timestamp, QEvent::Type type, int key, const QString& text = {},
                     bool autoRepeat = false);

// The window system gives `window` the keyboard; none: another program has it.
void windowSystemActivates(QWindow* window);

} // namespace testsupport
