/*
 * Builds the form for one branch and gathers its inputs into a record. Whether the constructor
 * received a branch decides the titles, the prefilled texts and, on saving, whose identity the
 * record carries. save() checks the name, assembles a complete Branch and passes it with the
 * controller to the shared helper that saves and closes; cancelling pops the page without going
 * through save().
 */
#include "features/branches/screens/branch_form_screen.h"

#include "core/data/device_stamp.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_heading.h"
#include "core/listkit/form_save.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "features/branches/branch_provider.h"

#include <QLineEdit>
#include <QUuid>
#include <QVBoxLayout>

BranchFormScreen::BranchFormScreen(std::optional<Branch> branch, QWidget* parent)
    : QWidget(parent), _branch(std::move(branch)) {
    setObjectName(QStringLiteral("BranchFormScreen"));
    _controller = state::ProviderContainer::root().read(branchProvider); // held for its writes; a form shows no list
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool editing = _branch.has_value();
    _shell = new listkit::FormShell(editing ? QStringLiteral("Edit Branch") : QStringLiteral("Add Branch"), 520, this);
    layout->addWidget(_shell);
    _heading = new listkit::FormHeading(editing ? QStringLiteral("edit") : QStringLiteral("add_business"),
                                        editing ? QStringLiteral("Update Branch") : QStringLiteral("New Branch"));
    QVBoxLayout* rows = listkit::addFormCard(_shell);
    rows->addWidget(_heading);
    _name = listkit::FormField::text(QStringLiteral("Branch Name"));
    _address = listkit::FormField::text(QStringLiteral("Address (optional)"));
    _phone = listkit::FormField::text(QStringLiteral("Phone (optional)"));
    listkit::addLeadingIcon(_name->lineEdit(), QStringLiteral("store"));
    listkit::addLeadingIcon(_address->lineEdit(), QStringLiteral("location_on"));
    listkit::addLeadingIcon(_phone->lineEdit(), QStringLiteral("phone"));
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    for (listkit::FormField* f : {_name, _address, _phone}) rows->addWidget(f);
    if (editing) {
        _name->lineEdit()->setText(_branch->name);
        // An unset address shows as empty text, and save() turns empty text back into none, so it
        // stays unset.
        _address->lineEdit()->setText(_branch->address.value_or(QString()));
        _phone->lineEdit()->setText(_branch->phone.value_or(QString()));
    }
    // The returned task is dropped here; a QCoro coroutine starts at once and runs on without it.
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] { save(); });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
    // The page opens with the name field ready for typing (Enter then saves).
    _name->lineEdit()->setFocus();
}

QCoro::Task<void> BranchFormScreen::save() {
    // A further request while a save is running, such as a second Enter, ends here.
    if (_shell->isSaving()) co_return;
    const QString name = _name->lineEdit()->text().trimmed();
    // Set on every attempt, so that a valid name replaces the message of an earlier one with an
    // empty text. A name of blanks only trims to empty and is refused.
    _name->setError(name.isEmpty() ? QStringLiteral("Branch name is required") : QString());
    if (name.isEmpty()) co_return;

    Branch b;
    // The record is built from scratch, so whatever the form has no input for must be copied from
    // the edited branch, or the save would reset it.
    if (_branch) {
        b.id = _branch->id;
        b.uuid = _branch->uuid;
        b.shopId = _branch->shopId;
        b.status = _branch->status;
    } else {
        b.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        b.shopId = 0;
        b.status = true;
    }
    b.name = name;
    const QString address = _address->lineEdit()->text().trimmed();
    const QString phone = _phone->lineEdit()->text().trimmed();
    // " 12 " is stored as "12", while blanks alone leave the optional unset instead of holding an
    // empty string.
    if (!address.isEmpty()) b.address = address;
    if (!phone.isEmpty()) b.phone = phone;
    b.updatedAt = data::nowMillis();
    b.deleted = false;
    // The last argument is true for a new branch and false for an edit.
    QCoro::Task<bool> saving = listkit::saveRecordAndClose(this, _shell, _controller, b, !_branch);
    co_await std::move(saving);
}
