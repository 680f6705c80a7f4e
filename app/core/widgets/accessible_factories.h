#pragma once
// The program's own accessibility interfaces (what screen readers are told of a widget) come
// from interface factories, each installed once for the whole process:
//
//   static QAccessibleInterface* comboInterface(const QString& className, QObject* object);
//   static void install() { widgets::installAccessibleFactory(comboInterface); }
//   Q_COREAPP_STARTUP_FUNCTION(install)
//
// Qt asks the factories last installed first, and installs the one of its widgets at the end
// of QApplication's constructor, after the start-up functions of libraries have run. So the
// factories given here are installed when the first widget receives its first event:
// QApplication is then complete, and no widget has been asked for an interface yet. A factory
// given later than that is installed at once.
#include <QAccessible>

namespace widgets {

void installAccessibleFactory(QAccessible::InterfaceFactory factory);

// For a factory that tells an object by a mark set on it (a property) rather than by its
// class: drops the interface made for `object` before it was marked (Qt makes one for a label
// as soon as its text is set, when a reader listens) unless it has `role` already, so that the
// factories are asked again.
void renewAccessibleInterface(QObject* object, QAccessible::Role role);

} // namespace widgets
