#include "features/account_head/screens/account_head_form_screen.h"

#include "core/data/device_stamp.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_heading.h"
#include "core/listkit/form_save.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "features/account_head/account_head_provider.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

AccountHeadFormScreen::AccountHeadFormScreen(std::optional<AccountHead> head, QWidget* parent)
    : QWidget(parent), _head(std::move(head)) {
    setObjectName(QStringLiteral("AccountHeadFormScreen"));
    _controller = state::ProviderContainer::root().read(accountHeadProvider); // held for its writes; a form shows no list
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool editing = _head.has_value();
    _shell = new listkit::FormShell(editing ? QStringLiteral("Edit Account Head") : QStringLiteral("Add Account Head"),
                                    520, this);
    layout->addWidget(_shell);
    _heading = new listkit::FormHeading(editing ? QStringLiteral("edit") : QStringLiteral("account_balance"),
                                        editing ? QStringLiteral("Update Account Head")
                                                : QStringLiteral("New Account Head"));
    QVBoxLayout* rows = listkit::addFormCard(_shell);
    rows->addWidget(_heading);
    _name = listkit::FormField::text(QStringLiteral("Account Head Name"));
    auto* type = new QComboBox;
    for (const QString& t : AccountHead::types()) type->addItem(t.toUpper(), t);
    // Nothing chosen for a new head, and for a stored type outside the four.
    type->setCurrentIndex(editing ? int(AccountHead::types().indexOf(_head->type)) : -1);
    type->setPlaceholderText(QStringLiteral("Type"));
    _type = new listkit::FormField(QStringLiteral("Type"), type);
    rows->addWidget(_name);
    rows->addWidget(_type);
    if (editing) _name->lineEdit()->setText(_head->name);
    // Enter that picks a type in the open list reaches the form's Enter too: that one picks,
    // only the next Enter saves.
    connect(type, &QComboBox::activated, this, [this] {
        _picking = true;
        QTimer::singleShot(0, this, [this] { _picking = false; });
    });
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] {
        if (!_picking) save();
    });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
    // The page opens with the name field ready for typing (Enter then saves).
    _name->lineEdit()->setFocus();
}

QComboBox* AccountHeadFormScreen::typeBox() const { return qobject_cast<QComboBox*>(_type->input()); }

QCoro::Task<void> AccountHeadFormScreen::save() {
    if (_shell->isSaving()) co_return;
    const QString name = _name->lineEdit()->text().trimmed();
    const QString picked = typeBox()->currentData().toString();
    // An edited head whose type is none of the four passes the check and keeps its type.
    const bool keepsStoredType = picked.isEmpty() && _head && !AccountHead::types().contains(_head->type);
    const bool typeMissing = picked.isEmpty() && !keepsStoredType;
    _name->setError(name.isEmpty() ? QStringLiteral("Name is required") : QString());
    _type->setError(typeMissing ? QStringLiteral("Type is required") : QString());
    if (name.isEmpty() || typeMissing) co_return;

    AccountHead h;
    if (_head) {
        h.id = _head->id;
        h.uuid = _head->uuid;
        h.shopId = _head->shopId;
        h.status = _head->status;
    } else {
        h.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        h.shopId = 0;
        h.status = true;
    }
    h.name = name;
    h.type = keepsStoredType ? _head->type : picked;
    h.updatedAt = data::nowMillis();
    h.deleted = false;
    QCoro::Task<bool> saving = listkit::saveRecordAndClose(this, _shell, _controller, h, !_head);
    co_await std::move(saving);
}
