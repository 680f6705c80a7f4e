#pragma once
// The two REST calls of the session: POST "/login" and GET "/me".
#include "features/auth/user_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// The server refused the login: its answer says "status" false.
class LoginFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A login answer of the wrong shape: no refusal, but no usable session either.
class LoginAnswerError : public std::runtime_error {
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
    // user once both are good. Throws ApiException, LoginFailure or LoginAnswerError.
    QCoro::Task<LoginResult> login(QString email, QString password);

    // The signed-in user as the server knows it now; none on any failure or unexpected answer.
    QCoro::Task<std::optional<UserModel>> fetchMe();
};
