/*
 * Shows one card per role, drawn from the state a PermissionSettingsController holds, and turns
 * clicks into calls on that controller. Whenever it emits changed(), or the search text or an
 * expanded role changes, _rebuild() discards the cards and builds them again, so no widget in a
 * card is the owner of a setting. What must outlast the cards is kept in the screen: the search
 * field, the set of expanded roles and the failures last shown. Saving runs as a coroutine that
 * holds only a guarded pointer to the screen, since the screen may close before the server
 * answers.
 */
#include "features/settings/screens/permission_settings_screen.h"
#include "core/widgets/discard.h"
#include "core/theme/app_theme.h"

#include "core/state/async_value.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/search_field.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"
#include "features/settings/widgets/flow_layout.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>
#include "core/widgets/text_label.h"

namespace {

// Compares the role's raw name, with case. The upper-case form shown on the card would match
// neither name and give "security", the icon for other roles.
QString avatarIcon(const QString& roleName) {
    if (roleName == QLatin1String("branch_admin")) return QStringLiteral("account_tree");
    if (roleName == QLatin1String("staff")) return QStringLiteral("badge");
    return QStringLiteral("security");
}

// Widgets that can hold the focus carry a key ("<kind>:<role id>[:<permission id>]"), so that
// the focus returns to the same control after the cards are rebuilt.
void setFocusKey(QWidget* w, const QString& key) {
    w->setProperty("focusKey", key);
}

}  // namespace

PermissionSettingsScreen::PermissionSettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PermissionSettingsScreen"));
    _controller = new PermissionSettingsController(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new widgets::AppBar(QStringLiteral("Permission Settings"), this));
    auto* body = new QWidget(this);
    _pages = new QStackedLayout(body);
    layout->addWidget(body, 1);

    _spinnerPage = new QWidget(body);
    auto* spinnerLayout = new QVBoxLayout(_spinnerPage);
    spinnerLayout->addWidget(new Spinner(40, _spinnerPage), 0, Qt::AlignCenter);
    _pages->addWidget(_spinnerPage);

    _content = new QWidget(body);
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(16, 16, 16, 0);
    auto* search = new widgets::SearchField(QStringLiteral("Search permission..."), _content);
    search->setObjectName(QStringLiteral("PermissionSearch"));
    search->setIconLook(QColor(0x75, 0x75, 0x75), 20);
    search->offerClearing();
    _search = search;
    // The search field lies outside _list, so the rebuild at each keystroke leaves it alone, with
    // its cursor and focus.
    connect(_search, &QLineEdit::textChanged, this, [this] { _rebuild(); });
    content->addWidget(_search);
    _rolesError = new widgets::TextLabel(_content);
    _rolesError->setObjectName(QStringLiteral("RolesError"));
    _rolesError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().errorText.name()));
    _rolesError->setWordWrap(true);
    _rolesError->hide();
    widgets::markSpoken(_rolesError);
    content->addWidget(_rolesError);
    auto* scroll = new QScrollArea(_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent: the scroll area takes ownership in setWidget().
    _list = new QWidget;
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 8, 0, 16);
    _listLayout->setSpacing(10);
    scroll->setWidget(_list);
    content->addWidget(scroll, 1);
    _pages->addWidget(_content);

    // Connected before loading starts, so that no changed() is missed. The controller begins with
    // isLoading() true, so this first build only puts up the spinner.
    connect(_controller, &PermissionSettingsController::changed, this, [this] { _rebuild(); });
    _rebuild();
    // The returned task is dropped. A QCoro task starts at once and runs on without its Task
    // object.
    _controller->loadRoles();  // never throws; the controller reports through changed()
}

bool PermissionSettingsScreen::isLoadingShown() const {
    return _pages->currentWidget() == _spinnerPage;
}

// The set outlives the cards, so a role stays expanded through later rebuilds. The rebuild runs
// even when the call changes nothing.
void PermissionSettingsScreen::setExpanded(qint64 roleId, bool expanded) {
    if (expanded)
        _expanded.insert(roleId);
    else
        _expanded.remove(roleId);
    _rebuild();
}

// Brings the screen in line with the controller. The order matters: note the focused control,
// discard the old cards, build the new ones, then give the focus back. While the roles are loading
// it stops early, and any earlier cards stay untouched behind the spinner.
void PermissionSettingsScreen::_rebuild() {
    if (_controller->isLoading()) {
        widgets::showSpoken(_rolesError, QString()); // a failure after this comes again
        _pages->setCurrentWidget(_spinnerPage);
        return;
    }
    _pages->setCurrentWidget(_content);

    QString focusKey;
    // Must be read before the cards are discarded, while the control still has the focus. Focus
    // outside the list, such as in the search field, leaves the key empty and is not moved.
    if (QWidget* f = QApplication::focusWidget(); f && _list->isAncestorOf(f)) focusKey = f->property("focusKey").toString();

    // A rebuild can run inside the clicked() signal of a button on one of these cards, so deleting
    // the cards on the spot would destroy the button in the middle of its own signal.
    widgets::discardItems(_listLayout);
    const QString rolesError = _controller->rolesError();
    // Spoken as it comes, not again as the screen is built again with it.
    widgets::showSpoken(_rolesError, rolesError.isEmpty() ? QString() : QStringLiteral("Failed to load roles: ") + rolesError,
                        widgets::Spoken::whenNew);
    // The cards are built anew: a role's failure is spoken where the last build did not show it.
    const QHash<qint64, QString> failuresShown = std::exchange(_failuresShown, {});
    // Each card compares its failure with the old map while _roleCard() fills the emptied
    // _failuresShown. A role that is built once without a failure drops out of the map, so the
    // same failure after a retry counts as new.
    for (const RoleRecord& role : _controller->roles()) {
        QWidget* card = _roleCard(role.id, role.name, failuresShown);
        _listLayout->addWidget(card);
        card->show();  // at once, not on the layout's next turn: focus is restored below
    }
    // Takes the spare height, so that a few cards stay at the top instead of spreading out.
    _listLayout->addStretch();

    // The keyboard goes back to the same control of the new cards; failing that (a "Retry" gone
    // once the role is read again, a "Save" disabled), to its role's header. Only the new cards
    // are searched: a discarded card is hidden until it is deleted, and its controls, which are
    // not hidden themselves, would take the focus away with it.
    const auto focusShown = [this](const QString& key) {
        for (QWidget* w : _list->findChildren<QWidget*>()) {
            // isVisibleTo() also looks at the parents below _list, which isHidden() on the control
            // would not: that is what rules out the controls of a hidden card.
            if (w->isVisibleTo(_list) && w->isEnabled() && w->property("focusKey").toString() == key) {
                w->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        return false;
    };
    // The role id is the second part of each key, so "chip:3:17" and "save:3" both fall back to
    // "header:3", which a card has whether expanded or not. If the role itself is gone, nothing is
    // found and the focus is not set.
    if (!focusKey.isEmpty() && !focusShown(focusKey))
        focusShown(QStringLiteral("header:") + focusKey.section(QLatin1Char(':'), 1, 1));
}

// Builds the card in up to three parts: the header, a failure row if reading the role failed, and,
// only when expanded, the actions and permission groups. The caller puts the card into the layout
// and shows it.
QWidget* PermissionSettingsScreen::_roleCard(qint64 roleId, const QString& name,
                                             const QHash<qint64, QString>& failuresShown) {
    auto* card = new QFrame(_list);
    card->setObjectName(QStringLiteral("RoleCard"));
    card->setProperty("roleId", roleId);
    card->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);

    // Header: a flat button, so that a click or Enter/Space expands or collapses the card.
    const bool expanded = _expanded.contains(roleId);
    auto* header = new QPushButton(card);
    header->setObjectName(QStringLiteral("RoleCardHeader"));
    header->setFlat(true);
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it, so the height is set by hand. The row needs 48: the 40 of the avatar and margins
    // of 4 above and below.
    header->setMinimumHeight(56);
    // The button has no text of its own, only labels lying on it, so a screen reader needs the
    // name from here.
    header->setAccessibleName(name.toUpper());
    setFocusKey(header, QStringLiteral("header:%1").arg(roleId));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 4, 4, 4);
    auto* avatar = new widgets::TextLabel(header);
    avatar->setObjectName(QStringLiteral("RoleAvatar"));
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    widgets::showIcon(avatar, avatarIcon(name), QStringLiteral("Role"), 22);
    avatar->setStyleSheet(QStringLiteral("background: palette(midlight); border-radius: 20px;"));
    headerRow->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    auto* title = new widgets::TextLabel(name.toUpper(), header);
    title->setObjectName(QStringLiteral("RoleName"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    // Counts the same set that the chips show and save() sends, so it can differ from the server
    // until the role is saved. A role without an entry counts as 0.
    auto* count = new widgets::TextLabel(QString::number(_controller->assignedOf(roleId).size()) + QStringLiteral(" permissions enabled"),
                             header);
    count->setObjectName(QStringLiteral("RoleCount"));
    texts->addWidget(title);
    texts->addWidget(count);
    headerRow->addLayout(texts, 1);
    auto* chevron = new widgets::TextLabel(header);
    widgets::showIcon(chevron, expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                          expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"), 22);
    headerRow->addWidget(chevron);
    // The labels cover much of the button; letting the mouse through makes the whole row one click
    // target.
    for (QLabel* l : {avatar, title, count, chevron}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The set is asked at the time of the click, and only the role id is captured.
    connect(header, &QPushButton::clicked, this, [this, roleId] { setExpanded(roleId, !_expanded.contains(roleId)); });
    column->addWidget(header);

    const auto status = _controller->loadStatus(roleId);
    // A role that is not loaded or still loading gets no row here; its Save button is merely
    // disabled.
    if (status == PermissionSettingsController::LoadStatus::failed) {
        auto* failure = new QWidget(card);
        auto* row = new QHBoxLayout(failure);
        row->setContentsMargins(4, 0, 4, 0);
        auto* text = new widgets::TextLabel(QStringLiteral("Failed to load permissions: ") + _controller->loadError(roleId), failure);
        text->setObjectName(QStringLiteral("RoleLoadError"));
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().errorText.name()));
        widgets::markSpoken(text);
        // A role absent from the old map gives an empty string, which never equals this text
        // because of its fixed beginning. An unchanged text stays silent, while a different reason
        // for the same role is announced.
        if (failuresShown.value(roleId) != text->text()) widgets::announce(text);
        _failuresShown.insert(roleId, text->text());
        row->addWidget(text, 1);
        auto* retry = new QPushButton(QStringLiteral("Retry"), failure);
        retry->setObjectName(QStringLiteral("RoleRetry"));
        setFocusKey(retry, QStringLiteral("retry:%1").arg(roleId));
        connect(retry, &QPushButton::clicked, this, [this, roleId] { _controller->loadPermissions(roleId); });
        row->addWidget(retry);
        column->addWidget(failure);
    }

    // The failure row comes before this point, so a collapsed card still shows the failure and its
    // "Retry".
    if (!expanded) return card;

    auto* actions = new QHBoxLayout;
    auto* selectAll = new QPushButton(QStringLiteral("Select All"), card);
    selectAll->setObjectName(QStringLiteral("SelectAll"));
    setFocusKey(selectAll, QStringLiteral("selectAll:%1").arg(roleId));
    // Neither this call nor clearAll() is given the search text, so both address the role and not
    // just the chips in view.
    connect(selectAll, &QPushButton::clicked, this, [this, roleId] { _controller->selectAll(roleId); });
    auto* clearAll = new QPushButton(QStringLiteral("Clear All"), card);
    clearAll->setObjectName(QStringLiteral("ClearAll"));
    setFocusKey(clearAll, QStringLiteral("clearAll:%1").arg(roleId));
    connect(clearAll, &QPushButton::clicked, this, [this, roleId] { _controller->clearAll(roleId); });
    auto* save = new QPushButton(widgets::materialIcon(QStringLiteral("save"), palette().color(QPalette::ButtonText), 18),
                                 QStringLiteral("Save"), card);
    save->setObjectName(QStringLiteral("Save"));
    save->setProperty("primary", true);
    setFocusKey(save, QStringLiteral("save:%1").arg(roleId));
    // A role whose permissions were not read would be saved as empty: wait until it is read.
    save->setEnabled(_controller->canSave(roleId));
    connect(save, &QPushButton::clicked, this, [this, roleId] {
        const QPointer<PermissionSettingsScreen> self(this);
        _save(self, roleId);
    });
    actions->addWidget(selectAll);
    actions->addWidget(clearAll);
    actions->addStretch();
    actions->addWidget(save);
    column->addLayout(actions);

    auto* divider = new QFrame(card);
    divider->setObjectName(QStringLiteral("Divider"));
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    // Keys "orders.view" and "orders.edit" share one section, "orders".
    for (const auto& [group, permissions] : groupPermissions(_controller->permissionsOf(roleId)))
        column->addWidget(_groupSection(roleId, group, permissions));
    column->addSpacing(12);
    return card;
}

// Builds one heading with its chips. The section has no parent until the caller adds it to the
// card's layout. The heading stays even when the search leaves no chip under it.
QWidget* PermissionSettingsScreen::_groupSection(qint64 roleId, const QString& group,
                                                 const QList<PermissionRecord>& permissions) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("PermissionGroup"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(4, 6, 4, 6);
    auto* heading = new widgets::TextLabel(group.toUpper(), section);
    heading->setObjectName(QStringLiteral("PermissionGroupName"));
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: #757575;"));
    column->addWidget(heading);

    auto* chips = new QWidget(section);
    auto* flow = new FlowLayout(chips, 8);
    const QString search = _search->text().toLower();
    const QList<qint64> assigned = _controller->assignedOf(roleId);
    for (const PermissionRecord& p : permissions) {
        // Matches any part of the label, ignoring case: "ORD" finds "View Orders". An empty search
        // is contained in every label, so it hides nothing. The text is not trimmed, so spaces
        // count.
        if (!p.label.toLower().contains(search)) continue;
        const bool selected = assigned.contains(p.id);
        // A button reads "&" as the mark of a shortcut key, so the label is escaped for display;
        // the accessible name below takes it plain and without the tick.
        auto* chip = new QPushButton((selected ? QStringLiteral("✓ ") : QString()) + widgets::literalAmpersands(p.label), chips);
        chip->setObjectName(QStringLiteral("PermissionChip"));
        chip->setCheckable(true);
        chip->setChecked(selected);
        chip->setAccessibleName(p.label);
        chip->setProperty("permissionId", p.id);
        setFocusKey(chip, QStringLiteral("chip:%1:%2").arg(roleId).arg(p.id));
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 14px; padding: 4px 12px; }"
                                           "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); }"));
        // The id is copied because p ends with the loop. clicked() does not fire for setChecked(),
        // so drawing a chip never toggles a permission.
        connect(chip, &QPushButton::clicked, this, [this, roleId, id = p.id] { _controller->toggle(roleId, id); });
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    return section;
}

// Static, with both parameters by value: the coroutine frame keeps its own copies, while the
// button that started it, and the lambda with it, may be discarded by a rebuild during the wait.
QCoro::Task<void> PermissionSettingsScreen::_save(QPointer<PermissionSettingsScreen> screen, qint64 roleId) {
    // Slot-started task: every failure is caught here and shown.
    QString failure;
    try {
        if (!screen) co_return;
        co_await screen->_controller->save(roleId);
    } catch (...) {
        failure = state::exceptionMessage(std::current_exception());
    }
    // The screen may have been destroyed during the wait; the guard is then null and there is
    // nowhere to show the outcome.
    if (!screen) co_return;
    widgets::showSnackBar(screen, failure.isEmpty() ? QStringLiteral("Permissions Updated")
                                                    : QStringLiteral("Failed to update permissions: ") + failure);
}
