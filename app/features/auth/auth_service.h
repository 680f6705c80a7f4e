#pragma once
// The two REST calls of the session: POST "/login" and GET "/me".
#include "features/auth/user_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// A login answer that is not a success ("status" other than true), or one of the wrong shape.
class LoginFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AuthService {
public:
    struct LoginResult {
        QString token;
        UserModel user;
    };

    // Sends {"email", "password"} exactly as given and checks the whole answer: "status" true,
    // a "data" object with a non-empty text "token", "user" an object (or absent) and
    // "permissions" a list of texts (or absent). Stores nothing: the caller saves token and
    // user once both are good. Throws ApiException or LoginFailure.
    QCoro::Task<LoginResult> login(QString email, QString password);

    // The signed-in user as the server knows it now; none on any failure or unexpected answer.
    QCoro::Task<std::optional<UserModel>> fetchMe();
};
