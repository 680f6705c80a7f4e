/*
 * Builds the form for adding or editing a customer and saves it. The constructor lays out a card
 * with a heading and three text fields, filled in when editing. save() trims and checks the text,
 * builds a new Customer and hands it to a shared routine that stores it and closes the page. An
 * empty _customer means adding throughout.
 */
#include "features/customers/screens/customer_form_screen.h"

#include "core/data/device_stamp.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_heading.h"
#include "core/listkit/form_save.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "features/customers/customer_provider.h"

#include <QLineEdit>
#include <QUuid>
#include <QVBoxLayout>

CustomerFormScreen::CustomerFormScreen(std::optional<Customer> customer, QWidget* parent)
    : QWidget(parent), _customer(std::move(customer)) {
    setObjectName(QStringLiteral("CustomerFormScreen"));
    _controller = state::ProviderContainer::root().read(customerProvider); // held for its writes; a form shows no list
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool editing = _customer.has_value();
    _shell = new listkit::FormShell(editing ? QStringLiteral("Edit Customer") : QStringLiteral("Add Customer"), 520, this);
    layout->addWidget(_shell);
    _heading = new listkit::FormHeading(editing ? QStringLiteral("edit") : QStringLiteral("person_add"),
                                        editing ? QStringLiteral("Update Customer") : QStringLiteral("New Customer"));
    QVBoxLayout* rows = listkit::addFormCard(_shell);
    rows->addWidget(_heading);
    _name = listkit::FormField::text(QStringLiteral("Customer Name"));
    _phone = listkit::FormField::text(QStringLiteral("Phone Number"));
    _email = listkit::FormField::text(QStringLiteral("Email (optional)"));
    listkit::addLeadingIcon(_name->lineEdit(), QStringLiteral("person"));
    listkit::addLeadingIcon(_phone->lineEdit(), QStringLiteral("phone"));
    listkit::addLeadingIcon(_email->lineEdit(), QStringLiteral("email"));
    // The input hints guide an on-screen keyboard and do not validate text; the required fields
    // are checked in save().
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    for (listkit::FormField* f : {_name, _phone, _email}) rows->addWidget(f);
    if (editing) {
        _name->lineEdit()->setText(_customer->name);
        _phone->lineEdit()->setText(_customer->phone);
        // A customer without an email shows an empty field, which save() turns back into none.
        _email->lineEdit()->setText(_customer->email.value_or(QString()));
    }
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] { save(); });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
    // The page opens with the name field ready for typing (Enter then saves).
    _name->lineEdit()->setFocus();
}

QCoro::Task<void> CustomerFormScreen::save() {
    // Drops a request made while an earlier save runs. For a new customer, a second pass would
    // make another uuid and so another record.
    if (_shell->isSaving()) co_return;
    const QString name = _name->lineEdit()->text().trimmed();
    const QString phone = _phone->lineEdit()->text().trimmed();
    const QString email = _email->lineEdit()->text().trimmed();
    // Both fields are marked before the return, so one attempt shows every missing value. An empty
    // message goes to a field that passes, replacing the one from an earlier attempt. A name of
    // just spaces trims to nothing and fails.
    _name->setError(name.isEmpty() ? QStringLiteral("Name is required") : QString());
    _phone->setError(phone.isEmpty() ? QStringLiteral("Phone number is required") : QString());
    if (name.isEmpty() || phone.isEmpty()) co_return;

    Customer c;
    // The id and uuid tie an edit to the record it opened; a new customer gets its uuid here and
    // has no server id yet.
    if (_customer) {
        c.id = _customer->id;
        c.uuid = _customer->uuid;
    } else {
        c.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    c.name = name;
    c.phone = phone;
    // A blank field leaves the optional unset, so no empty string is stored as an email.
    if (!email.isEmpty()) c.email = email;
    c.updatedAt = data::nowMillis();
    c.deleted = false;
    // The last argument tells the shared routine whether to create or update: true when no
    // customer was passed to the form.
    QCoro::Task<bool> saving = listkit::saveRecordAndClose(this, _shell, _controller, c, !_customer);
    co_await std::move(saving);
}
