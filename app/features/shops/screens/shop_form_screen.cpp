/*
 * Shows a form for a shop and its admin account and sends it through the controller from
 * shopProvider. Whether a Shop was passed in decides the mode: an edit starts with filled fields
 * and calls updateShopWithAdmin(), while a new shop starts empty and calls createShop() with the
 * import choices. save() checks the fields, marks the shell as saving, copies the input and waits
 * for the request. Success closes the screen; a failure shows a message and leaves the input in
 * place for another try.
 */
#include "features/shops/screens/shop_form_screen.h"

#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "features/shops/shop_provider.h"
#include "features/shops/widgets/account_form_parts.h"
#include "features/shops/widgets/section_card.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace accountform;

namespace {

// Turns blank input into "no value", so a cleared optional field goes out as absent and not as an
// empty string: "  " gives none, " Ann " gives "Ann".
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QCheckBox* importSwitch(const QString& text) {
    auto* box = new QCheckBox(text);
    box->setAccessibleName(text);
    box->setChecked(true);
    return box;
}

} // namespace

ShopFormScreen::ShopFormScreen(std::optional<Shop> shop, QWidget* parent) : QWidget(parent), _shop(std::move(shop)) {
    setObjectName(QStringLiteral("ShopFormScreen"));
    _controller = state::ProviderContainer::root().watch(shopProvider, this);
    // Read from _shop, since the parameter has been moved from.
    const bool editing = _shop.has_value();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _shell = new listkit::FormShell(editing ? QStringLiteral("Edit Shop") : QStringLiteral("Add Shop"), 600, this);
    layout->addWidget(_shell);

    _shell->addField(headerCard(QStringLiteral("storefront"), editing ? QStringLiteral("Update Shop") : QStringLiteral("New Shop"),
                                editing ? QStringLiteral("Edit shop details") : QStringLiteral("Create shop & admin account")));

    auto* details = new SectionCard(QStringLiteral("Shop Details"), QStringLiteral("store"));
    _name = _field(QStringLiteral("Shop Name *"), QStringLiteral("store"), {false, true, _required});
    _owner = _field(QStringLiteral("Owner Name"), QStringLiteral("person"));
    _email = _field(QStringLiteral("Shop Email"), QStringLiteral("email"));
    _phone = _field(QStringLiteral("Phone"), QStringLiteral("phone"));
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _address = new QPlainTextEdit;
    // Tab moves on to the next field instead of typing a tab into the address.
    _address->setTabChangesFocus(true);
    _address->setFixedHeight(_address->fontMetrics().lineSpacing() * 3 + 16);
    auto* address = new listkit::FormField(QStringLiteral("Address"), _address);
    for (QWidget* row : {static_cast<QWidget*>(_name), static_cast<QWidget*>(_owner), static_cast<QWidget*>(_email),
                         static_cast<QWidget*>(_phone), static_cast<QWidget*>(address)})
        details->addRow(row);
    _shell->addField(details);

    auto* admin = new SectionCard(QStringLiteral("Shop Admin Account"), QStringLiteral("admin_panel_settings"));
    _adminName = _field(QStringLiteral("Admin Name *"), QStringLiteral("person_outline"), {false, true, _required});
    // The validator needs its namespace here: inside the class, plain _email is the shop's email
    // field.
    _adminEmail = _field(QStringLiteral("Admin Email *"), QStringLiteral("mail_outline"), {false, true, accountform::_email});
    _adminEmail->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _adminPassword = _field(QStringLiteral("Admin Password *"), QStringLiteral("lock_outline"),
                            {true, true, editing ? Validator(optionalPassword) : Validator(_password)});
    for (QWidget* row : {_adminName, _adminEmail, _adminPassword}) admin->addRow(row);
    _shell->addField(admin);

    _importUnits = importSwitch(QStringLiteral("Import default units"));
    _importCategories = importSwitch(QStringLiteral("Import default Categories"));
    _importProducts = importSwitch(QStringLiteral("Import default Products"));
    for (QWidget* row : {_importUnits, _importCategories, _importProducts}) _shell->addField(row);

    // The password field is not filled: left empty on an edit, it makes save() send no password.
    if (_shop) {
        _name->lineEdit()->setText(_shop->name);
        _owner->lineEdit()->setText(_shop->ownerName.value_or(QString()));
        _email->lineEdit()->setText(_shop->email.value_or(QString()));
        _phone->lineEdit()->setText(_shop->phone.value_or(QString()));
        _address->setPlainText(_shop->address.value_or(QString()));
        _adminName->lineEdit()->setText(_shop->adminName.value_or(QString()));
        _adminEmail->lineEdit()->setText(_shop->adminEmail.value_or(QString()));
    }

    // The task is already running when save() returns, and dropping its handle does not stop it.
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] {
        QCoro::Task<void> started = save();
        Q_UNUSED(started);
    });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        // Leaving is refused while a request is under way; save() closes the screen itself on
        // success.
        if (_shell->isSaving()) return;
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
}

QCoro::Task<void> ShopFormScreen::save() {
    // Stops a second click from sending the shop twice. Nothing suspends between this test and
    // setSaving(true), so no other call can slip in.
    if (_shell->isSaving()) co_return;
    bool valid = true;
    // validate() stands on the left so that it runs for each of the four fields; the other way
    // round, && would skip the rest after the first invalid one.
    for (listkit::FormField* f : {_name, _adminName, _adminEmail, _adminPassword}) valid = validate(f) && valid;
    if (!valid) co_return;

    // Taken before the wait, because afterwards the screen may be gone, and only this guard in the
    // coroutine frame can tell.
    QPointer<ShopFormScreen> self(this);
    auto controller = _controller;
    _shell->setSaving(true);

    ShopDetails d;
    d.name = _name->lineEdit()->text().trimmed();
    d.ownerName = trimmedOrNone(_owner->lineEdit()->text());
    d.email = trimmedOrNone(_email->lineEdit()->text());
    d.phone = trimmedOrNone(_phone->lineEdit()->text());
    d.address = trimmedOrNone(_address->toPlainText());
    d.adminName = _adminName->lineEdit()->text().trimmed();
    d.adminEmail = _adminEmail->lineEdit()->text().trimmed();
    // The password goes out exactly as it was checked; an empty one on an edit keeps the old.
    const QString password = _adminPassword->lineEdit()->text();
    d.adminPassword = password.isEmpty() ? std::nullopt : std::optional<QString>(password);

    std::optional<QString> failure;
    try {
        if (_shop) {
            QCoro::Task<void> saving = controller->updateShopWithAdmin(_shop->id.value_or(0), d);
            co_await std::move(saving);
        } else {
            const ShopImports imports{_importUnits->isChecked(), _importCategories->isChecked(), _importProducts->isChecked()};
            QCoro::Task<void> saving = controller->createShop(d, imports);
            co_await std::move(saving);
        }
    } catch (...) {
        // Only noted here, so that success and failure both pass the guard and the unlocking
        // below.
        failure = failureText(std::current_exception());
    }
    // Must come before any use of a member: once the screen is destroyed, even _shell may not be
    // read.
    if (!self) co_return;
    _shell->setSaving(false);
    if (failure) {
        widgets::showErrorSnackBar(this, *failure);
        co_return;
    }
    if (auto* nav = navigation::Navigator::of(this)) nav->pop();
}
