/*
 * Builds the unit form and saves its input through the unit list controller. save() checks the
 * fields, writes locally, waits for the list to refresh and then closes the form. The write
 * finishes before the only co_await; after it the form may be gone, so members are used again only
 * once a guarded pointer has been checked.
 */
#include "features/units/screens/unit_form_screen.h"

#include "core/data/device_stamp.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "features/units/unit_provider.h"

#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

namespace {
const QString kRequired = QStringLiteral("Required");
}

UnitFormScreen::UnitFormScreen(std::optional<Unit> unit, QWidget* parent) : QWidget(parent), _unit(std::move(unit)) {
    setObjectName(QStringLiteral("UnitFormScreen"));
    _controller = state::ProviderContainer::root().read(unitProvider); // held for its writes; a form shows no list
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _shell = new listkit::FormShell(_unit ? QStringLiteral("Edit Unit") : QStringLiteral("Add Unit"), 520, this);
    layout->addWidget(_shell);
    _code = listkit::FormField::text(QStringLiteral("Unit Code *"));
    _name = listkit::FormField::text(QStringLiteral("Unit Name *"));
    _shell->addField(_code);
    _shell->addField(_name);
    // Only an edited unit gets the switch; when adding, _active stays null and save() relies on
    // that.
    if (_unit) {
        _code->lineEdit()->setText(_unit->code);
        _name->lineEdit()->setText(_unit->name);
        _active = listkit::activeSwitch(_unit->status);
        _shell->addField(_active);
    }
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] { save(); });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
}

QCoro::Task<void> UnitFormScreen::save() {
    // The saving flag stays set until the refresh has ended, so a second click cannot create
    // another unit under a fresh uuid.
    if (_shell->isSaving()) co_return;
    bool ok = true;
    // Both fields are checked without stopping at the first empty one, so each shows its own
    // error, and a field that is now filled loses its old one.
    for (listkit::FormField* f : {_code, _name}) {
        const bool filled = !f->lineEdit()->text().trimmed().isEmpty();
        f->setError(filled ? QString() : kRequired);
        ok = ok && filled;
    }
    if (!ok) co_return;
    QPointer<UnitFormScreen> self(this);
    // This copy keeps the controller alive across the co_await even if the form and its member are
    // destroyed.
    auto controller = _controller;
    _shell->setSaving(true);
    try {
        Unit u;
        // An edit keeps the identity of the stored unit; a new one gets its uuid here and has no
        // server id yet.
        if (_unit) {
            u.id = _unit->id;
            u.shopId = _unit->shopId;
            u.uuid = _unit->uuid;
        } else {
            u.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        }
        u.code = _code->lineEdit()->text().trimmed();
        u.name = _name->lineEdit()->text().trimmed();
        // A new unit has no switch and starts active.
        u.status = _active ? _active->isChecked() : true;
        u.updatedAt = data::nowMillis();
        u.deleted = false;
        if (_unit) controller->updateLocal(u);
        else controller->createLocal(u);
    } catch (...) {
        const QString error = state::exceptionMessage(std::current_exception());
        qWarning().noquote() << "Unit save failed:" << error;
        // Nothing has been awaited yet, so the form still exists here and its members can be used
        // directly.
        _shell->setSaving(false);
        widgets::showSnackBar(this, QStringLiteral("Save failed: ") + error);
        co_return;
    }
    co_await controller->refresh();
    // The form was destroyed during the refresh; the unit is already written, so there is nothing
    // left to do.
    if (!self) co_return;
    _shell->setSaving(false);
    if (auto* nav = navigation::Navigator::of(this)) nav->pop();
}
