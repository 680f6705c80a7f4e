#pragma once
// How an add-and-edit form that closes with its record saves it through its list's
// controller: createLocal for a new record, else updateLocal; then the controller's refresh
// is awaited and the form's page closes with the record as its result (QVariant of the
// model), which a screen that opened it with Navigator::pushForResult takes. A write that
// fails clears the saving mark, keeps every input and shows "Save failed: " with the reason
// in a snack bar; the form stays open.
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/async_value.h"
#include "core/widgets/snack_bar.h"

#include <QDebug>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

namespace listkit {

template <class Controller, class Model>
QCoro::Task<bool> saveRecordAndClose(QWidget* form, FormShell* shell, std::shared_ptr<Controller> controller,
                                     Model record, bool isNew) {
    QPointer<QWidget> self(form);
    shell->setSaving(true);
    try {
        if (isNew) controller->createLocal(record);
        else controller->updateLocal(record);
    } catch (...) {
        const QString error = state::exceptionMessage(std::current_exception());
        qWarning().noquote() << "Save failed:" << error;
        shell->setSaving(false);
        widgets::showSnackBar(form, QStringLiteral("Save failed: ") + error);
        co_return false;
    }
    try {
        QCoro::Task<void> refreshing = controller->refresh();
        co_await std::move(refreshing);
    } catch (...) {
        // The record is stored; a failed reload shows in the list, not here.
        qWarning().noquote() << "Reload after save failed:" << state::exceptionMessage(std::current_exception());
    }
    if (!self) co_return true;
    shell->setSaving(false);
    if (auto* nav = navigation::Navigator::of(form)) nav->pop(QVariant::fromValue(record));
    co_return true;
}

} // namespace listkit
