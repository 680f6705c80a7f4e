#pragma once
// The delete confirmation of every list: a dialog titled after the kind ("Delete Product")
// asking "Are you sure you want to delete "<name>"?" with "Cancel" (the default, also
// Escape or closing the dialog) and a red "Delete" (Enter presses it once it has the focus).
// It is window-modal and does not block: onConfirmed runs after the dialog has closed with
// "Delete". It takes no click and no key in its first moments on screen (guardAnswers).
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace listkit {

QString deleteMessage(const QString& name);

// Opens the dialog over `parent` and returns it (it deletes itself when closed).
// `message`, when given, is asked instead of deleteMessage(name).
QDialog* confirmDelete(QWidget* parent, const QString& title, const QString& name, std::function<void()> onConfirmed,
                       const QString& message = {});

} // namespace listkit
