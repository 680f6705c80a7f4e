/*
 * Builds one form for both adding and editing, told apart by whether a supplier was given, and
 * turns its inputs into a record on saving. The shell's save request leads to save(), and Enter in
 * the address field emits that same signal, so both take one path. save() checks the name, fills a
 * fresh Supplier and hands it with the controller to the shared save helper. The supplier passed
 * in stays unchanged, so a failed attempt can be repeated from the inputs.
 */
#include "features/supplier/screens/supplier_form_screen.h"

#include "core/data/device_stamp.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_heading.h"
#include "core/listkit/form_save.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "features/supplier/supplier_provider.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Blank text becomes none, so " " and an empty field are stored alike, while " a " becomes "a".
std::optional<QString> textOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

} // namespace

SupplierFormScreen::SupplierFormScreen(std::optional<Supplier> supplier, QWidget* parent)
    : QWidget(parent), _supplier(std::move(supplier)) {
    setObjectName(QStringLiteral("SupplierFormScreen"));
    _controller = state::ProviderContainer::root().read(supplierProvider); // held for its writes; a form shows no list
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool editing = _supplier.has_value();
    _shell = new listkit::FormShell(editing ? QStringLiteral("Edit Supplier") : QStringLiteral("Add Supplier"), 520, this);
    layout->addWidget(_shell);
    _heading = new listkit::FormHeading(editing ? QStringLiteral("edit") : QStringLiteral("person_add"),
                                        editing ? QStringLiteral("Update Supplier") : QStringLiteral("New Supplier"));
    QVBoxLayout* rows = listkit::addFormCard(_shell);
    rows->addWidget(_heading);
    _name = listkit::FormField::text(QStringLiteral("Supplier Name"));
    _phone = listkit::FormField::text(QStringLiteral("Phone Number"));
    _email = listkit::FormField::text(QStringLiteral("Email (optional)"));
    auto* address = new QPlainTextEdit;
    // Without this, Tab would type a tab character and the keyboard could not move on to the
    // switch.
    address->setTabChangesFocus(true);
    // Two lines high; Enter saves the form as in every other field, Shift+Enter starts a line.
    address->setFixedHeight(address->fontMetrics().lineSpacing() * 2 + 20);
    _address = new listkit::FormField(QStringLiteral("Address (optional)"), address);
    // A plain text edit takes Enter as a line break itself, so the key has to be caught before it
    // arrives.
    address->installEventFilter(this);
    listkit::addLeadingIcon(_name->lineEdit(), QStringLiteral("person"));
    listkit::addLeadingIcon(_phone->lineEdit(), QStringLiteral("phone"));
    listkit::addLeadingIcon(_email->lineEdit(), QStringLiteral("email"));
    // The hint only steers on-screen keyboards; it checks nothing, and other characters can still
    // be entered.
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // A new supplier starts out active.
    _active = listkit::activeSwitch(editing ? _supplier->status : true);
    _active->setText(QStringLiteral("Active Supplier"));
    _active->setAccessibleName(QStringLiteral("Active Supplier"));
    for (QWidget* w : std::initializer_list<QWidget*>{_name, _phone, _email, _address, _active}) rows->addWidget(w);
    // A missing value shows as an empty field, which textOrNone turns back into none on saving.
    if (editing) {
        _name->lineEdit()->setText(_supplier->name);
        _phone->lineEdit()->setText(_supplier->phone.value_or(QString()));
        _email->lineEdit()->setText(_supplier->email.value_or(QString()));
        address->setPlainText(_supplier->address.value_or(QString()));
    }
    // The returned task is dropped here: a QCoro task starts at once and runs on without its
    // handle.
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] { save(); });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        // Popped without a result, which tells the opener that nothing was saved. Outside a
        // navigator, cancelling does nothing.
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
    // The page opens with the name field ready for typing (Enter then saves).
    _name->lineEdit()->setFocus();
}

QPlainTextEdit* SupplierFormScreen::addressEdit() const { return qobject_cast<QPlainTextEdit*>(_address->input()); }

bool SupplierFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (_address && watched == _address->input() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true below
        // keeps the key from the editor, so no line break is added before the save.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            emit _shell->saveRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> SupplierFormScreen::save() {
    // A second Enter or click while a save is running ends here, so one form cannot store the
    // record twice at the same time.
    if (_shell->isSaving()) co_return;
    const QString name = _name->lineEdit()->text().trimmed();
    // Called on success too, so a message left by an earlier attempt is replaced with an empty
    // text.
    _name->setError(name.isEmpty() ? QStringLiteral("Name is required") : QString());
    if (name.isEmpty()) co_return;

    Supplier s;
    // An edit keeps id and uuid, so the record stays the same one. A new supplier gets a random
    // uuid, and its id stays at the model's default.
    if (_supplier) {
        s.id = _supplier->id;
        s.uuid = _supplier->uuid;
    } else {
        s.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    s.name = name;
    s.phone = textOrNone(_phone->lineEdit()->text());
    s.email = textOrNone(_email->lineEdit()->text());
    s.address = textOrNone(addressEdit()->toPlainText());
    s.status = _active->isChecked();
    // Stamped at each attempt, so a retry after a failure carries the later time.
    s.updatedAt = data::nowMillis();
    s.deleted = false;
    // The last argument is true when adding. The record lives in this coroutine's frame and so
    // lasts until the awaited save ends.
    QCoro::Task<bool> saving = listkit::saveRecordAndClose(this, _shell, _controller, s, !_supplier);
    co_await std::move(saving);
}
