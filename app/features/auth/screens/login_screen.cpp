/*
 * Builds the sign-in form, connects it to the session controller and the theme, and draws it once
 * at the end of construction. What the banner and the button show is worked out in _render() from
 * the controller's state, _notice and _signingIn, so a change to any of these has to be followed
 * by a call to it. Colours come from the theme through _restyle() and paintEvent(), again at each
 * theme change. A submit runs as a coroutine that validates, waits for the controller's login,
 * then returns the focus to the password or opens the dashboard; the screen may be gone by the
 * time that wait ends.
 */
#include "features/auth/screens/login_screen.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_card.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/auth_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"
#include "features/auth/widgets/theme_menu_button.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <iostream>
#include "core/widgets/text_label.h"

namespace {

// The buddy link ties the visible label to its field for assistive tools; the parent owns the
// label.
QLabel* fieldLabel(const QString& text, QLineEdit* buddy, QWidget* parent) {
    auto* label = new widgets::TextLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Starts hidden, so the row takes no room in the column until _validate() has a message for it.
QLabel* fieldError(QWidget* parent) {
    auto* label = new widgets::TextLabel(parent);
    label->setVisible(false);
    AppTextStyles::bind(label, AppTextStyles::Kind::error);
    widgets::markSpoken(label);
    return label;
}

} // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginScreen"));
    setFocusPolicy(Qt::ClickFocus); // a click outside the fields takes the focus from them

    // Top right: the theme menu.
    _themeButton = new ThemeMenuButton(this);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 8, 8, 0);
    top->addStretch();
    top->addWidget(_themeButton);

    // The card.
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setSpacing(8);
    column->setContentsMargins(0, 0, 0, 0);

    _iconBadge = new widgets::TextLabel(form);
    _iconBadge->setObjectName(QStringLiteral("LoginIconBadge"));
    _iconBadge->setFixedSize(64, 64);
    _iconBadge->setAlignment(Qt::AlignCenter);
    _iconBadge->setFont(widgets::materialIconFont(36));
    _iconBadge->setText(QStringLiteral("receipt_long"));
    // The badge's text is the icon's name, which the icon font draws as a picture; the accessible
    // name gives a screen reader something better to read.
    _iconBadge->setAccessibleName(QStringLiteral("Kestova Billing"));
    column->addWidget(_iconBadge, 0, Qt::AlignHCenter);

    _title = new widgets::TextLabel(QStringLiteral("Kestova Billing"), form);
    _title->setAlignment(Qt::AlignCenter);
    AppTextStyles::bind(_title, AppTextStyles::Kind::title);
    column->addWidget(_title);
    _subtitle = new widgets::TextLabel(QStringLiteral("Sign in to continue"), form);
    _subtitle->setAlignment(Qt::AlignCenter);
    AppTextStyles::bind(_subtitle, AppTextStyles::Kind::caption);
    column->addWidget(_subtitle);
    column->addSpacing(12);

    // Only the first colour of the two leading icons: _restyle() makes them anew from the theme
    // then in force.
    const QColor iconColor = AppTheme::current().onSurfaceVariant;
    _email = new QLineEdit(form);
    _email->setObjectName(QStringLiteral("EmailField"));
    _email->setAccessibleName(QStringLiteral("Email"));
    _email->setPlaceholderText(QStringLiteral("Email"));
    // Hints steer an on-screen keyboard and restrict nothing typed on a real one; _validate()
    // checks only that the field is not empty.
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    _email->setMinimumHeight(40);
    _emailIcon = _email->addAction(widgets::materialIcon(QStringLiteral("email"), iconColor), QLineEdit::LeadingPosition);
    _emailIcon->setText(QStringLiteral("Email"));
    column->addWidget(fieldLabel(QStringLiteral("Email"), _email, form));
    column->addWidget(_email);
    _emailError = fieldError(form);
    column->addWidget(_emailError);

    _password = new QLineEdit(form);
    _password->setObjectName(QStringLiteral("PasswordField"));
    _password->setAccessibleName(QStringLiteral("Password"));
    _password->setPlaceholderText(QStringLiteral("Password"));
    _password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    _password->setMinimumHeight(40);
    _lockIcon = _password->addAction(widgets::materialIcon(QStringLiteral("lock"), iconColor), QLineEdit::LeadingPosition);
    _lockIcon->setText(QStringLiteral("Password"));
    // Added without an icon: _setPasswordHidden() gives it icon, tool tip and text before the
    // constructor ends.
    _eye = _password->addAction(QIcon(), QLineEdit::TrailingPosition);
    column->addWidget(fieldLabel(QStringLiteral("Password"), _password, form));
    column->addWidget(_password);
    _passwordError = fieldError(form);
    column->addWidget(_passwordError);

    _banner = new widgets::TextLabel(form);
    _banner->setObjectName(QStringLiteral("LoginErrorBanner"));
    _banner->setAlignment(Qt::AlignCenter);
    _banner->setWordWrap(true);
    // Margins rather than style-sheet padding: a wrapped label counts them in its height.
    _banner->setContentsMargins(10, 10, 10, 10);
    _banner->setVisible(false);
    AppTextStyles::bind(_banner, AppTextStyles::Kind::error);
    widgets::markSpoken(_banner); // a refused sign-in is spoken as it shows
    column->addWidget(_banner);
    column->addSpacing(8);

    _button = new QPushButton(QStringLiteral("LOGIN"), form);
    _button->setObjectName(QStringLiteral("LoginButton"));
    _button->setAccessibleName(QStringLiteral("LOGIN"));
    _button->setFixedHeight(48);
    _button->setDefault(true);
    // The spinner sits in a layout inside the button, over the place of its text, so _render()
    // empties the text while the spinner shows. _render() and _restyle() find the spinner by its
    // object name, which must stay the same in all three places.
    auto* face = new QHBoxLayout(_button);
    face->setContentsMargins(0, 0, 0, 0);
    auto* busy = new Spinner(20, _button);
    busy->setObjectName(QStringLiteral("LoginSpinner"));
    busy->setVisible(false);
    face->addWidget(busy, 0, Qt::AlignCenter);
    column->addWidget(_button);

    _card = new widgets::AppCard(form, QMargins(24, 24, 24, 24));
    _card->setMaximumWidth(420);
    // Maximum keeps the card from growing past its content's height; the stretches above and below
    // it take the spare room and centre it.
    _card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    auto* centre = new QWidget;
    // This widget and the scroll area around it stay transparent so that the background painted by
    // paintEvent() shows behind the card.
    centre->setAttribute(Qt::WA_TranslucentBackground);
    centre->setAutoFillBackground(false);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(16, 16, 16, 16);
    centreLayout->addStretch();
    centreLayout->addWidget(_card, 0, Qt::AlignHCenter);
    centreLayout->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("LoginScroll"));
    // Lets the content fill the viewport, without which the stretches would have no room to centre
    // the card; a window too low for the card scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#LoginScroll, QScrollArea#LoginScroll > QWidget > QWidget "
                                         "{ background: transparent; }"));
    scroll->setWidget(centre);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(top);
    outer->addWidget(scroll, 1);

    // Each call starts from the widget the one before ended with, so the three make one chain:
    // e-mail, password, button, theme menu.
    setTabOrder(_email, _password);
    setTabOrder(_password, _button);
    setTabOrder(_button, _themeButton);

    // Enter in the e-mail field only moves on; Enter in the password field submits.
    connect(_email, &QLineEdit::returnPressed, _password, [this] { _password->setFocus(); });
    connect(_password, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    connect(_button, &QPushButton::clicked, this, &LoginScreen::submit);
    connect(_eye, &QAction::triggered, this, [this] { _setPasswordHidden(!_passwordHidden); });
    // The style sheets need rebuilding, and update() repaints the background, which is drawn by
    // hand from the theme.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, this, [this] {
        _restyle();
        update();
    });

    _setPasswordHidden(true);
    _auth = state::ProviderContainer::root().watch(authControllerProvider, this, [this] { _render(); });
    // A running logout is not part of AuthState, so watching the state alone would leave the
    // button's busy look out of date.
    connect(_auth.get(), &AuthController::logoutRunningChanged, this, [this] { _render(); });
    // From here the order matters: the widgets exist and _auth is set, and _render() reads _auth
    // without a check.
    _restyle();
    _render();
    // Put off until the event loop runs, when the screen has had the chance to be shown; with
    // _email as context the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, _email, [email = _email] { email->setFocus(); });

    // What the session controller had to tell the user (a backup kept after a failed logout
    // backup) shows when the login screen opens.
    const QStringList notices = _auth->takeNotices();
    // The snack bar waits for the event loop too, since the screen is still under construction
    // here. The texts are captured by value because the local list is gone by then.
    if (!notices.isEmpty())
        QTimer::singleShot(0, this, [this, notices] { widgets::showSnackBar(this, notices.join('\n')); });
}

// The one place that changes the password's visibility, keeping flag, echo mode and action in
// step. The icon shows the present state while the tool tip names what a click will do: a hidden
// password has the crossed-out eye and "Show password".
void LoginScreen::_setPasswordHidden(bool hidden) {
    _passwordHidden = hidden;
    _password->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    _eye->setIcon(widgets::materialIcon(hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                            AppTheme::current().onSurfaceVariant));
    _eye->setToolTip(hidden ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
    // The action's text repeats the tip, so it too changes with the state.
    _eye->setText(_eye->toolTip());
}

// Runs at construction and after each theme change, and rebuilds every style from the current
// theme, so calling it again does no harm.
void LoginScreen::_restyle() {
    const ThemeData& t = AppTheme::current();
    QColor tint = t.primary;
    tint.setAlpha(30);
    // HexArgb puts the alpha first: 30 of 255, about 12 percent, becomes "#1e" followed by the six
    // colour digits. Plain name() would drop the alpha and paint a solid badge in the colour of
    // its own icon.
    _iconBadge->setStyleSheet(QStringLiteral("QLabel#LoginIconBadge { background: %1; color: %2; border-radius: 16px; }")
                                  .arg(tint.name(QColor::HexArgb), t.primary.name()));
    QColor errorTint = t.error;
    errorTint.setAlpha(28);
    _banner->setStyleSheet(QStringLiteral("QLabel#LoginErrorBanner { background: %1; border-radius: 8px; }")
                               .arg(errorTint.name(QColor::HexArgb)));
    // The disabled rule is the busy look, as _render() disables the button while work runs;
    // lighter(140) makes the primary colour 40 percent brighter.
    _button->setStyleSheet(QStringLiteral("QPushButton#LoginButton { background: %1; color: %2; border: none; "
                                          "border-radius: 8px; font-weight: 600; letter-spacing: 1px; }"
                                          "QPushButton#LoginButton:disabled { background: %3; }")
                               .arg(t.primary.name(), t.onPrimary.name(), t.primary.lighter(140).name()));
    if (auto* spinner = _button->findChild<Spinner*>(QStringLiteral("LoginSpinner"))) spinner->setColor(t.onPrimary);
    _emailIcon->setIcon(widgets::materialIcon(QStringLiteral("email"), t.onSurfaceVariant));
    _lockIcon->setIcon(widgets::materialIcon(QStringLiteral("lock"), t.onSurfaceVariant));
    // Passes the value already held, only to have the eye icon drawn in the new colour.
    _setPasswordHidden(_passwordHidden);
}

QString LoginScreen::sessionExpiredText() { return QStringLiteral("Your session has expired. Please sign in again."); }

// The text is kept in a field because _render() runs at every state change and would otherwise
// lose it; _submit() clears it.
void LoginScreen::showNotice(const QString& text) {
    _notice = text;
    _render();
}

// Works everything out afresh and keeps nothing of its own, so it may be called at any time once
// _auth is set.
void LoginScreen::_render() {
    const AuthState& s = _auth->state();
    // An error in the state wins over the notice: after a refused login its error shows even if an
    // expired-session text is still held. With neither, the text is empty.
    const QString banner = s.error.value_or(_notice);
    // Rendered at every change of the state: spoken when it comes (a sign-in clears it).
    widgets::showSpoken(_banner, banner, widgets::Spoken::whenNew);
    _banner->setAccessibleName(banner);
    _fitBanner();
    // The session shows no loading while a chosen backup is restored after the login, nor
    // while a logout still backs the store up (this screen shows then after a 401); the button
    // stays busy through both all the same.
    const bool busy = s.isLoading || _signingIn || _auth->isLogoutRunning();
    _button->setEnabled(!busy);
    // The accessible name set in the constructor still says LOGIN while the visible text is empty.
    _button->setText(busy ? QString() : QStringLiteral("LOGIN"));
    if (auto* spinner = _button->findChild<Spinner*>(QStringLiteral("LoginSpinner"))) spinner->setVisible(busy);
}

// Both fields are checked before the result is formed, so two empty fields give two messages at
// once. A filled field is handed an empty message, which replaces one from an earlier attempt.
bool LoginScreen::_validate() {
    // The texts as typed: a field of blanks passes.
    const bool emailOk = !_email->text().isEmpty();
    const bool passwordOk = !_password->text().isEmpty();
    // Spoken as they come, and read with their fields.
    const QString emailError = emailOk ? QString() : QStringLiteral("Enter email");
    const QString passwordError = passwordOk ? QString() : QStringLiteral("Enter password");
    widgets::showFieldMessage(_emailError, _email, emailError);
    widgets::showFieldMessage(_passwordError, _password, passwordError);
    return emailOk && passwordOk;
}

// The returned task is dropped: a QCoro task starts at once and runs on without its handle. Nobody
// awaits it, so _submit() has to catch its exceptions itself.
void LoginScreen::submit() { _submit(); }

QCoro::Task<void> LoginScreen::_submit() {
    // Turns null if the screen is destroyed during the wait below; after it, no member may be
    // touched before this has been checked.
    QPointer<LoginScreen> self(this);
    try {
        if (!_validate()) co_return;
        // Enter while a login or a logout runs starts no login.
        if (_auth->isLoginRunning() || _auth->isLogoutRunning()) co_return;
        // Cleared ahead of the _render() below, so the old notice leaves the banner as the new
        // attempt starts.
        _notice.clear();
        // Takes the focus out of the fields for the time of the login; a failure gives it back to
        // the password.
        setFocus();
        // A copy of its own keeps the controller alive through the wait even if the screen, and
        // _auth with it, is destroyed.
        std::shared_ptr<AuthController> auth = _auth;
        // Set and rendered before the first suspension, so the button is already disabled when
        // control returns to the event loop.
        _signingIn = true;
        _render();
        // The e-mail without surrounding blanks; the password exactly as typed.
        co_await auth->login(QPointer<QWidget>(this), _email->text().trimmed(), _password->text());
        if (!self) co_return;
        // The button is freed before the outcome is handled, so a failed login can be tried again
        // straight away.
        _signingIn = false;
        _render();
        const QStringList notices = auth->takeNotices();
        if (!notices.isEmpty()) widgets::showSnackBar(this, notices.join('\n'));
        if (auth->state().error) {
            // A failed login keeps a user of an expired session in the state: stay, and let
            // the password be typed again at once.
            _password->setFocus(Qt::OtherFocusReason);
            _password->selectAll();
        } else if (auth->state().user && isVisible()) {
            // Reached only while this screen is visible, so a hidden one does not replace whatever
            // is showing in its stead. Without a navigator the screen stays as it is.
            if (auto* navigator = navigation::Navigator::of(this))
                navigator->pushReplacementNamed(QStringLiteral("/dashboard"));
        }
    } catch (const std::exception& e) {
        std::cout << "❌ LOGIN ERROR: " << e.what() << std::endl;
    } catch (...) {
        std::cout << "❌ LOGIN ERROR: unknown" << std::endl;
    }
    // True only if something threw after the flag was set, as when login() fails with an
    // exception: the normal path has cleared it already. Without this the button would stay busy
    // for good.
    if (self && _signingIn) {
        _signingIn = false;
        _render();
    }
}

// A dark theme gets one flat colour, any other a diagonal gradient from the primary colour to a
// darker one; darker(135) divides the brightness by 1.35, so 200 becomes about 148.
void LoginScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ThemeData& t = AppTheme::current();
    if (t.dark) {
        p.fillRect(rect(), QColor(0x12, 0x12, 0x16));
        return;
    }
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, t.primary);
    g.setColorAt(1, t.primary.darker(135));
    p.fillRect(rect(), g);
}

// Reached by presses the child widgets pass on, such as those on the empty background; moving the
// focus to the screen takes it out of the fields.
void LoginScreen::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void LoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At most 420 wide in a window of 600 or more, else at most 360; never wider than the screen.
    const int windowWidth = window() ? window()->width() : width();
    const int widest = windowWidth >= 600 ? 420 : 360;
    // The 32 are the 16 pixel margins on both sides of the card. A window and screen of 800 give
    // min(420, 768) = 420; of 340 give min(360, 308) = 308; of 210 give 178, which the floor
    // raises to 200.
    _card->setFixedWidth(qMax(200, qMin(widest, width() - 32)));
    // A new card width can change where the banner wraps, and with it the height it needs.
    _fitBanner();
}

void LoginScreen::_fitBanner() {
    // The card's scrolling column sizes its rows by their plain size hints: a banner that wraps
    // onto a second line asks for the height of its lines at its width once it is laid out.
    QTimer::singleShot(0, _banner, [banner = _banner] {
        // A hidden banner or one without a width has no useful height yet and is skipped; the next
        // _render() or resize plans another try.
        if (banner->isVisible() && banner->width() > 0) banner->setMinimumHeight(banner->heightForWidth(banner->width()));
    });
}
