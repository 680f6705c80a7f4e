/*
 * Shows a spinner until a session change arrives with the state initialized, then replaces itself
 * once, by the dashboard if there is a user and by the login otherwise.
 */
#include "features/auth/screens/splash_screen.h"

#include "core/navigation/navigator.h"
#include "features/auth/auth_controller.h"
#include "core/widgets/spinner.h"

#include <QVBoxLayout>

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SplashScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new Spinner(40, this), 0, Qt::AlignCenter);

    // Only changes count: the start-up restore always brings one.
    _auth = state::ProviderContainer::root().listen(authControllerProvider, this,
                                                     [this](const AuthState&, const AuthState& next) {
        if (!next.initialized || _navigated) return;
        auto* navigator = navigation::Navigator::of(this);
        if (!navigator) return;
        // Set only when a navigator was found, so a change without one leaves the next free to
        // try, and set before the push, so a change during it cannot navigate twice.
        _navigated = true;
        navigator->pushReplacementNamed(next.user ? QStringLiteral("/dashboard") : QStringLiteral("/login"));
    });
}
