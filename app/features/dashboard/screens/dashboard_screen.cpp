/*
 * Builds the home screen and keeps it in step with the session. The constructor lays out a spinner
 * page and a main page, then watches session, permission and theme; a change in one of them runs
 * _rebuild, which obtains the list controllers, chooses the page and makes the cards anew. A
 * change in a list takes the shorter path of _refreshPending, which touches the Sync card alone.
 * Logout is a coroutine that marks the screen busy through _signingOut and ends at the login page,
 * or back here when it fails or the user stays signed in.
 */
#include "features/dashboard/screens/dashboard_screen.h"

#include "core/auth/permission_provider.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "features/auth/auth_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/spinner.h"
#include "features/auth/widgets/theme_menu_button.h"
#include "features/dashboard/widgets/card_grid.h"
#include "features/dashboard/widgets/dashboard_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include "core/widgets/text_label.h"

namespace {
void logLine(const QString& line) {
    // The temporary UTF-8 array lives until the end of this statement, so the pointer into it
    // stays valid for the call.
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    // Without the flush a line could wait in the buffer when the output goes to a pipe or a file.
    std::fflush(stdout);
}
}  // namespace

DashboardScreen::DashboardScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DashboardScreen"));
    _pages = new QStackedLayout(this);

    _spinnerPage = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(_spinnerPage);
    spinnerLayout->addWidget(new Spinner(40, _spinnerPage), 0, Qt::AlignCenter);
    _pages->addWidget(_spinnerPage);

    _mainPage = new QWidget(this);
    auto* main = new QVBoxLayout(_mainPage);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    // App bar without a back button: title, welcome line, theme menu, logout.
    auto* bar = new QWidget(_mainPage);
    bar->setObjectName(QStringLiteral("AppBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 8, 8, 8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new widgets::TextLabel(QStringLiteral("Dashboard"), bar);
    title->setObjectName(QStringLiteral("AppBarTitle"));
    AppTextStyles::bind(title, AppTextStyles::Kind::title);
    _welcome = new widgets::TextLabel(bar);
    _welcome->setObjectName(QStringLiteral("DashboardWelcome"));
    AppTextStyles::bind(_welcome, AppTextStyles::Kind::caption);
    titles->addWidget(title);
    titles->addWidget(_welcome);
    barRow->addLayout(titles, 1);
    auto* themeButton =
        new ThemeMenuButton(bar, [](const ThemeData& theme) { return theme.appBarForeground; });
    barRow->addWidget(themeButton);
    auto* logout = new QToolButton(bar);
    _logoutButton = logout;
    logout->setObjectName(QStringLiteral("LogoutButton"));
    logout->setToolTip(QStringLiteral("Logout"));
    logout->setAccessibleName(QStringLiteral("Logout"));
    logout->setAutoRaise(true);
    logout->setIconSize(QSize(24, 24));
    // Busy: a spinner in place of the icon.
    auto* face = new QHBoxLayout(logout);
    face->setContentsMargins(0, 0, 0, 0);
    _logoutSpinner = new Spinner(20, logout);
    _logoutSpinner->setObjectName(QStringLiteral("LogoutSpinner"));
    _logoutSpinner->setVisible(false);
    face->addWidget(_logoutSpinner, 0, Qt::AlignCenter);
    // The icon is drawn in a colour of the theme, so it has to be made again after a change.
    // Passing the current flag keeps a running logout busy.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, logout, [this] { _showSigningOut(_signingOut); });
    connect(logout, &QToolButton::clicked, this, [this] { _logout(); });
    barRow->addWidget(logout);
    main->addWidget(bar);

    _noPermissions = new widgets::TextLabel(QStringLiteral("No permissions assigned"), _mainPage);
    _noPermissions->setObjectName(QStringLiteral("DashboardNoPermissions"));
    _noPermissions->setAlignment(Qt::AlignCenter);
    main->addWidget(_noPermissions, 1);

    _scroll = new QScrollArea(_mainPage);
    _scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the cards; the area scrolls to the one it reaches
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    CardGridSpec spec;
    spec.breakpoint = 900;
    spec.wideColumns = 4;
    spec.narrowColumns = 2;
    spec.wideAspect = 1.4;
    spec.narrowAspect = 1.1;
    spec.spacing = 24;
    spec.margins = QMargins(24, 24, 24, 24);
    // Needs no parent here: setWidget below hands the grid to the scroll area, which then owns it.
    _grid = new CardGrid(spec);
    _scroll->setWidget(_grid);
    main->addWidget(_scroll, 1);
    _pages->addWidget(_mainPage);
    // Gives the logout button its first icon. It uses the button, the spinner and the scroll area,
    // so it has to come after all three are made.
    _showSigningOut(false);

    auto& container = state::ProviderContainer::root();
    _auth = container.watch(authControllerProvider, this, [this] { _rebuild(); });
    _permission = container.watch(permissionProvider, this, [this] { _rebuild(); });
    // The theme's value is not read in this class; the watch is there to make the cards anew when
    // the theme changes.
    _theme = container.watch(themeProvider, this, [this] { _rebuild(); });
    // Needs _auth and _permission to be set, as it reads the state of both.
    _rebuild();
}

void DashboardScreen::_obtainControllers() {
    // Obtained afresh at every drawing: a kind whose slot was filled meanwhile joins. The
    // previous pointers are released only after the new ones are held, so nothing is dropped
    // and made again in between.
    auto lists = SyncRegistry::instance().obtainAll();
    // Deleting the context object ends the callbacks tied to it. Otherwise every rebuild would add
    // one more callback for each list.
    delete _listWatch;
    _listWatch = new QObject(this);
    for (const auto& list : lists) {
        if (list) list->onStateChanged(_listWatch, [this] { _refreshPending(); });
    }
    _lists = std::move(lists);
}

// The leading colons reach the free function; without them the member of the same name would hide
// it.
std::optional<int> DashboardScreen::pendingTotal() const { return ::pendingTotal(_lists); }

QList<DashboardCardInfo> DashboardScreen::_menuByRole(UserRole role, const Permission& permission,
                                                      std::optional<int> pending) const {
    return dashboardCardsFor(role, permission, pending);
}

// Safe to repeat: page, welcome line and cards are set from the present state each time. The early
// returns leave the main page's old contents untouched behind the spinner.
void DashboardScreen::_rebuild() {
    _obtainControllers();
    const AuthState& auth = _auth->state();
    // Until the session has been read, a missing user does not yet mean signed out, so this test
    // has to come before the one for the user.
    if (auth.isLoading || !auth.initialized) {
        _pages->setCurrentWidget(_spinnerPage);
        return;
    }
    if (!auth.user) {
        _pages->setCurrentWidget(_spinnerPage);
        // Several rebuilds can arrive without a user; the flag lets only the first one queue the
        // departure.
        if (!_leaving) {
            _leaving = true;
            // Waits for the event loop because _rebuild also runs inside the constructor, when the
            // screen has not yet been placed in a navigator. With this as context the call is
            // dropped if the screen is destroyed first.
            QTimer::singleShot(0, this, [this] { _leaveForLogin(); });
        }
        return;
    }
    _pages->setCurrentWidget(_mainPage);
    _welcome->setText(QStringLiteral("Welcome, ") + auth.user->name);
    const Permission& permission = _permission->state();
    const auto infos = _menuByRole(userRoleFromText(auth.user->role), permission, pendingTotal());
    QList<QWidget*> cards;
    for (const auto& info : infos)
        cards.append(new DashboardCard(info.title, info.icon, info.route, info.color, info.value, info.countFailed));
    _grid->setCards(cards);
    // The message and the scroll area take turns. Only an unrecognised role yields no cards, since
    // the other roles have at least one card that needs no permission.
    _noPermissions->setVisible(infos.isEmpty());
    _scroll->setVisible(!infos.isEmpty());
}

void DashboardScreen::_refreshPending() {
    // Counts change as lists load and after synchronisations; only the Sync card shows them.
    // A logout's closed store counts none: the card keeps its count until the logout ends.
    if (_signingOut) return;
    // A platform administrator has no Sync card, so there is nothing to update.
    if (DashboardCard* card = syncCard()) {
        const std::optional<int> total = pendingTotal();
        // A missing total is passed on as a failed count, the same rule dashboardCardsFor uses for
        // a new card.
        card->setValue(total, !total);
    }
}

void DashboardScreen::_showSigningOut(bool signingOut) {
    _signingOut = signingOut;
    const ThemeData& theme = AppTheme::current();
    _logoutButton->setEnabled(!signingOut);
    _logoutButton->setIcon(signingOut ? QIcon() : widgets::materialIcon(QStringLiteral("logout"), theme.appBarForeground));
    _logoutSpinner->setColor(theme.appBarForeground);
    _logoutSpinner->setVisible(signingOut);
    // Disabling the area disables its children too, which covers the grid and its cards in one
    // step.
    _scroll->setEnabled(!signingOut); // the cards
}

QList<DashboardCard*> DashboardScreen::cards() const {
    QList<DashboardCard*> out;
    for (const auto& c : _grid->cards()) {
        // The cast gives null both for a card already deleted and for a widget of another type,
        // and either is skipped.
        if (auto* card = qobject_cast<DashboardCard*>(c.data())) out.append(card);
    }
    return out;
}

// Found by route, so the title may change freely. Callers must expect null, as not every role has
// this card.
DashboardCard* DashboardScreen::syncCard() const {
    for (DashboardCard* card : cards()) {
        if (card->route() == QLatin1String("/sync")) return card;
    }
    return nullptr;
}

bool DashboardScreen::showsSpinner() const {
    return _pages->currentWidget() == _spinnerPage;
}

bool DashboardScreen::showsNoPermissions() const {
    // isHidden looks at the label's own flag. isVisible would also be false whenever the screen
    // around it is not shown.
    return _pages->currentWidget() == _mainPage && !_noPermissions->isHidden();
}

QString DashboardScreen::welcomeText() const {
    return _welcome->text();
}

void DashboardScreen::_leaveForLogin() {
    auto* navigator = navigation::Navigator::of(this);
    // Departure can be asked for twice in one logout, by the queued call from _rebuild and by
    // _logout itself. The test lets a call act only while this screen is the current page.
    if (navigator && navigator->currentPage() == this) navigator->pushReplacementNamed(QStringLiteral("/login"));
}

QCoro::Task<void> DashboardScreen::_logout() {
    // The screen may be destroyed while the logout is awaited, so after that point members are
    // reached only through this guarded pointer.
    QPointer<DashboardScreen> self(this);
    // A copy of the shared pointer keeps the controller alive across the wait, even if the screen
    // and its own pointer are gone.
    auto auth = _auth;
    // A second click, or a login or logout already running elsewhere, ends here before anything is
    // changed.
    if (_signingOut || auth->isLoginRunning() || auth->isLogoutRunning()) co_return;
    _showSigningOut(true);
    try {
        co_await auth->logout(this);
    } catch (const std::exception& e) {
        // The dashboard stays; the session controller has said what went wrong.
        logLine(QStringLiteral("❌ LOGOUT ERROR: ") + QString::fromUtf8(e.what()));
        if (self) self->_showSigningOut(false);
        co_return;
    } catch (...) {
        logLine(QStringLiteral("❌ LOGOUT ERROR"));
        if (self) self->_showSigningOut(false);
        co_return;
    }
    if (!self) co_return;
    if (auth->state().user) {
        // "Go back" at the question about records not yet sent: the session goes on, and the
        // keyboard is back on the logout button (it was disabled while the question showed).
        self->_showSigningOut(false);
        self->_logoutButton->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    // Set before leaving, so that a rebuild without a user queues no further departure.
    self->_leaving = true;
    self->_leaveForLogin();
}
