#pragma once
// The program's own accessibility interfaces (what screen readers are told of a widget) come
// from interface factories, each installed once for the whole process:
//
//   QAccessibleInterface* comboInterface(const QString& className, QObject* object);
//   void installComboInterface() { widgets::installAccessibleFactory(comboInterface); }
//   Q_COREAPP_STARTUP_FUNCTION(installComboInterface)
//
// Qt asks the factories last installed first, and installs the one of its widgets at the end
// of QApplication's constructor, after the start-up functions of libraries have run. So the
// factories given here are installed when the first widget receives its first event:
// QApplication is then complete, and no widget has been asked for an interface yet. A factory
// given later than that is installed at once.
#include <QAccessible>

class QWidget;

namespace widgets {

void installAccessibleFactory(QAccessible::InterfaceFactory factory);

// A widget told to assistive technology as a plain widget of `role` (a panel, a notification)
// rather than as its class is, named, where it has no accessible name, by nameOf(widget). Set
// before it is read or after: an interface made before (Qt makes one for a label as soon as its
// text is set, when a reader listens) is made again.
using AccessibleNameOf = QString (*)(const QWidget* widget);
void setAccessibleRole(QWidget* widget, QAccessible::Role role, AccessibleNameOf nameOf = nullptr);

} // namespace widgets
