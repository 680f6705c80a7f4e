#pragma once
// The screen of "/login": e-mail and password, validated when submitted, signing in through
// the session controller and opening "/dashboard" once a user is signed in.
#include <QCoroTask>
#include <QWidget>

#include <memory>

class AuthController;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class ThemeMenuButton;
class QFrame;

namespace widgets { class AppCard; }

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

    QLineEdit* emailField() const { return _email; }
    QLineEdit* passwordField() const { return _password; }
    QLabel* emailError() const { return _emailError; }
    QLabel* passwordError() const { return _passwordError; }
    QLabel* errorBanner() const { return _banner; }
    QPushButton* loginButton() const { return _button; }
    QAction* passwordToggle() const { return _eye; }
    ThemeMenuButton* themeButton() const { return _themeButton; }
    bool passwordHidden() const { return _passwordHidden; }

    // Why the screen shows, in its banner until the next sign-in attempt: the text a 401
    // brings ("Your session has expired. Please sign in again.").
    void showNotice(const QString& text);
    static QString sessionExpiredText();

public slots:
    // The login button and the Enter key of the password field. The button stays busy until
    // the sign-in has ended, with any restore of a backup it brought; a submit meanwhile is
    // ignored.
    void submit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> _submit();
    bool _validate();
    void _render();
    void _restyle();
    void _setPasswordHidden(bool hidden);
    void _fitBanner();

    std::shared_ptr<AuthController> _auth;
    QLineEdit* _email = nullptr;
    QLineEdit* _password = nullptr;
    QLabel* _emailError = nullptr;
    QLabel* _passwordError = nullptr;
    QLabel* _banner = nullptr;
    QLabel* _iconBadge = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QPushButton* _button = nullptr;
    QStackedLayout* _buttonFace = nullptr;
    QAction* _eye = nullptr;
    QAction* _emailIcon = nullptr;
    QAction* _lockIcon = nullptr;
    ThemeMenuButton* _themeButton = nullptr;
    widgets::AppCard* _card = nullptr;
    bool _passwordHidden = true;
    QString _notice;
    // A sign-in started here runs: the login, the backup dialog and the restore of a chosen
    // backup (which may take a while with a large store).
    bool _signingIn = false;
};
