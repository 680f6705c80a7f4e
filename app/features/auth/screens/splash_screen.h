#pragma once
// The screen of "/": a spinner until the session controller has looked at the stored session,
// then "/login" (nobody signed in) or "/dashboard" in its place.
#include <QWidget>

#include <memory>

class AuthController;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

private:
    std::shared_ptr<AuthController> _auth;
    bool _navigated = false;
};
