/*
 * Builds the form that adds or edits a user, keeps the chosen role and branch in members, and
 * sends them together with the field contents. _showBranches() redraws the branch choice from the
 * branch controller's state: at construction, when that state changes and when a role is picked.
 * save() validates, takes the body, awaits the user controller and closes the form on success.
 * _isShopAdminEdit decides which inputs are locked, whether a branch is required and what body()
 * leaves out, so those places must change together.
 */
#include "features/users/screens/user_form_screen.h"

#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"
#include "core/widgets/held_choice.h"
#include "features/branches/branch_kind.h"
#include "features/branches/branch_provider.h"
#include "features/shops/widgets/account_form_parts.h"
#include "features/shops/widgets/section_card.h"
#include "features/users/user_provider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

using namespace accountform;

namespace {

const QString kShopAdmin = QStringLiteral("shop_admin");

QComboBox* choice() {
    auto* box = new QComboBox;
    box->setIconSize(QSize(18, 18));
    return box;
}

} // namespace

UserFormScreen::UserFormScreen(std::optional<User> user, QWidget* parent) : QWidget(parent), _user(std::move(user)) {
    setObjectName(QStringLiteral("UserFormScreen"));
    auto& container = state::ProviderContainer::root();
    _controller = container.watch(userProvider, this);
    const bool editing = _user.has_value();
    // Settled before any input is built, since the subtitle, the validators, the enabled states
    // and the branch rule depend on it.
    _isShopAdminEdit = editing && _user->role == kShopAdmin;
    // A new user starts as staff without a branch, so save() asks for a branch until one is
    // picked.
    _roleValue = editing ? _user->role : QStringLiteral("staff");
    _branchId = editing ? _user->branchId : std::nullopt;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _shell = new listkit::FormShell(editing ? QStringLiteral("Edit User") : QStringLiteral("Add User"), 600, this);
    layout->addWidget(_shell);

    const QString subtitle = !editing          ? QStringLiteral("Create staff / branch admin")
                             : _isShopAdminEdit ? QStringLiteral("Only password can be changed")
                                                : QStringLiteral("Edit user details");
    _shell->addField(headerCard(QStringLiteral("person"), editing ? QStringLiteral("Update User") : QStringLiteral("New User"),
                                subtitle));

    auto* details = new SectionCard(QStringLiteral("User Details"), QStringLiteral("person_outline"));
    _name = _field(QStringLiteral("Name *"), QStringLiteral("person"), {false, !_isShopAdminEdit, _required});
    // The validator is qualified because the plain name would mean the member field _email here.
    _email = _field(QStringLiteral("Email *"), QStringLiteral("email"), {false, !_isShopAdminEdit, accountform::_email});
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // A shop administrator's edit exists only to set a password; other edits may keep theirs.
    const Validator passwordCheck = !editing || _isShopAdminEdit ? Validator(accountform::_password)
                                                                  : Validator(optionalPassword);
    _password = _field(editing ? QStringLiteral("New Password *") : QStringLiteral("Password *"), QStringLiteral("lock"),
                       {true, true, passwordCheck});
    for (QWidget* row : {_name, _email, _password}) details->addRow(row);
    _shell->addField(details);
    if (_user) {
        _name->lineEdit()->setText(_user->name);
        _email->lineEdit()->setText(_user->email);
    }
    // Enter in the name or e-mail field moves on instead of saving; in the password field it
    // saves a new user and does nothing in an edit.
    for (listkit::FormField* f : {_name, _email}) f->lineEdit()->installEventFilter(this);
    if (editing) _password->lineEdit()->installEventFilter(this);
    connect(_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { _email->lineEdit()->setFocus(); });
    connect(_email->lineEdit(), &QLineEdit::returnPressed, this, [this] { _password->lineEdit()->setFocus(); });

    auto* access = new SectionCard(QStringLiteral("Access Control"), QStringLiteral("admin_panel_settings"));
    _role = choice();
    _role->addItem(QStringLiteral("Staff"), QStringLiteral("staff"));
    if (_isShopAdminEdit) _role->addItem(QStringLiteral("Shop Admin"), kShopAdmin);
    _role->addItem(QStringLiteral("Branch Admin"), QStringLiteral("branch_admin"));
    _role->setCurrentIndex(_role->findData(_roleValue)); // -1 (nothing shown) for any other role
    _role->setEnabled(!_isShopAdminEdit);
    // activated comes only from a pick by the user, not from setCurrentIndex(). A stored role that
    // the box does not list therefore stays in _roleValue, and is sent back unchanged, until the
    // user picks another.
    connect(_role, &QComboBox::activated, this, [this](int index) {
        _roleValue = _role->itemData(index).toString();
        _showBranches();
    });
    _roleField = new listkit::FormField(QStringLiteral("Role"), _role);
    access->addRow(_roleField);

    auto* branchHolder = new QWidget;
    auto* branchColumn = new QVBoxLayout(branchHolder);
    branchColumn->setContentsMargins(0, 0, 0, 0);
    _branch = choice();
    _branch->setMinimumHeight(36); // as tall as the other inputs, though it sits in a holder
    // Here too only a pick by the user counts, so refilling the box in _showBranches() does not
    // touch _branchId. Key "7" becomes 7; an empty key, from a branch without a server id, clears
    // the choice, and save() then asks for a branch.
    connect(_branch, &QComboBox::activated, this, [this](int index) {
        const QString key = _branch->itemData(index).toString();
        _branchId = key.isEmpty() ? std::nullopt : std::optional<qint64>(key.toLongLong());
        if (_branchId) _branchField->setError(QString());
    });
    branchColumn->addWidget(_branch);
    _branchSpinner = new Spinner(22);
    branchColumn->addWidget(_branchSpinner, 0, Qt::AlignLeft);
    _branchFailure = new widgets::TextLabel;
    _branchFailure->setObjectName(QStringLiteral("BranchFailure"));
    _branchFailure->setWordWrap(true);
    AppTextStyles::bind(_branchFailure, AppTextStyles::Kind::error);
    _branchFailure->hide();
    widgets::markSpoken(_branchFailure);
    branchColumn->addWidget(_branchFailure);
    _branchField = new listkit::FormField(QStringLiteral("Branch"), branchHolder);
    // The form field is given the holder and not the box, so the box gets its accessible name
    // here.
    _branch->setAccessibleName(QStringLiteral("Branch"));
    access->addRow(_branchField);

    _active = listkit::activeSwitch(editing ? _user->status : true);
    _active->setEnabled(!_isShopAdminEdit);
    access->addRow(_active);
    _shell->addField(access);

    // Has to come after the branch box, spinner, failure line and field are made, because
    // _showBranches() reaches them through members that are null until then. The direct call draws
    // the present state; the callback covers later ones, such as a load that ends while the form
    // is open.
    _branches = container.watch(branchProvider, this, [this] { _showBranches(); });
    _showBranches();

    // The task object goes away with the lambda while save() may still be waiting. QCoro lets the
    // coroutine run on, and save() catches a failed request itself, so nothing here needs the
    // result.
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] {
        QCoro::Task<void> started = save();
        Q_UNUSED(started);
    });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        // Cancel does nothing during a save, so the form is still there to show a failure.
        if (_shell->isSaving()) return;
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
}

// Qt offers a key as ShortcutOverride before it looks for shortcuts. Accepting that event makes
// the key arrive as a normal key press, so returnPressed still fires and moves the focus.
// Returning true ends only this first event; the key press itself goes through the base class
// untouched.
bool UserFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept(); // the field takes Enter, so the form's save shortcut does not
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// One rule for both the box's enabled state and the check in save(), so a missing branch is never
// reported while the box is disabled by it. Any role other than shop_admin needs a branch, even
// one the role box does not list.
bool UserFormScreen::_branchRuleApplies() const { return !_isShopAdminEdit && _roleValue != kShopAdmin; }

void UserFormScreen::_showBranches() {
    const auto& branches = _branches->state();
    _branchSpinner->setVisible(branches.isLoading());
    _branch->setVisible(branches.isData());
    _branch->setEnabled(_branchRuleApplies());
    // Spoken as it comes, not again as the branches are drawn again with it.
    widgets::showSpoken(_branchFailure,
                        branches.hasError() ? QStringLiteral("Failed to load branches: ") + branches.errorMessage() : QString(),
                        widgets::Spoken::whenNew);
    // With no list to draw, the box's items and _branchId stay as they are, so a later call with
    // data can still show the held branch.
    if (branches.hasError()) return;
    if (!branches.isData()) return;
    // Each branch keyed by its server id ("" for one the server does not know yet). The branch
    // the form sends stays shown when the list no longer offers it, by the name the store
    // keeps for it (a branch deleted since is kept there too).
    QList<widgets::Choice> offered;
    std::optional<widgets::Choice> held;
    for (const Branch& b : branches.value().items) {
        offered.append({b.id ? QString::number(*b.id) : QString(), b.name});
        // Both sides of the comparison are optionals, and two empty ones are equal. Testing
        // _branchId first keeps a branch without a server id from being taken as the held one when
        // nothing is chosen.
        if (_branchId && b.id == _branchId) held = offered.last();
    }
    // With _branchId 7 and a list offering 3 and 5, the stored branch 7 supplies the name and "7"
    // the key. If the store does not have it either, held stays empty.
    if (_branchId && !held)
        if (const auto stored = BranchKind::findByServerId(*_branchId))
            held = widgets::Choice{QString::number(*_branchId), stored->name};
    widgets::fillChoices(_branch, offered, held);
    const QIcon icon = widgets::materialIcon(QStringLiteral("account_tree"), QColor(0x64, 0x74, 0x8B), 18);
    // Goes by the box's own count, since the held branch can be an entry beyond those offered.
    for (int i = 0; i < _branch->count(); ++i) _branch->setItemIcon(i, icon);
}

// A shop administrator's edit sends the password alone, although the locked inputs still hold the
// other values. ordered_json keeps keys as they were inserted, so moving a line here changes the
// order in the request.
nlohmann::ordered_json UserFormScreen::body() const {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    if (!_isShopAdminEdit) {
        body["name"] = _name->lineEdit()->text().trimmed().toStdString();
        body["email"] = _email->lineEdit()->text().trimmed().toStdString();
        body["role"] = _roleValue.toStdString();
        // A missing branch is sent as an explicit null; the key is not left out.
        body["branch_id"] = _branchId ? nlohmann::ordered_json(*_branchId) : nlohmann::ordered_json(nullptr);
        body["status"] = _active->isChecked();
    }
    // Exactly as typed and checked.
    const QString password = _password->lineEdit()->text();
    // An empty input leaves the key out instead of sending an empty password.
    if (!password.isEmpty()) body["password"] = password.toStdString();
    return body;
}

QCoro::Task<void> UserFormScreen::save() {
    // Saving is switched on before the first co_await, so a second click or Enter during a request
    // ends here and does not create the user twice.
    if (_shell->isSaving()) co_return;
    bool valid = true;
    // validate(f) stands left of && so that it runs for each field. The other way round, the first
    // failure would skip the remaining fields and their errors would not show.
    for (listkit::FormField* f : {_name, _email, _password}) valid = validate(f) && valid;
    const bool branchMissing = _branchRuleApplies() && !_branchId;
    _branchField->setError(branchMissing ? QStringLiteral("Select branch") : QString());
    if (!valid || branchMissing) co_return;

    // The form can be destroyed while the request runs. self tells afterwards whether it still
    // exists, the local controller pointer keeps the controller alive until then, and the request
    // is a copy that later typing cannot change.
    QPointer<UserFormScreen> self(this);
    auto controller = _controller;
    const nlohmann::ordered_json request = body();
    _shell->setSaving(true);
    std::optional<QString> failure;
    try {
        if (_user) {
            QCoro::Task<void> saving = controller->update(_user->id.value_or(0), request);
            co_await std::move(saving);
        } else {
            QCoro::Task<void> saving = controller->create(request);
            co_await std::move(saving);
        }
    } catch (...) {
        // Only the text is kept here; it is shown further down, once self has proved that there is
        // still a form to show it on.
        failure = failureText(std::current_exception());
    }
    // Must stay ahead of any use of a member or of this after the wait.
    if (!self) co_return;
    _shell->setSaving(false);
    if (failure) {
        widgets::showErrorSnackBar(this, *failure);
        co_return;
    }
    // Reached only after a successful request. Without a navigator the form stays open.
    if (auto* nav = navigation::Navigator::of(this)) nav->pop();
}
