/*
 * Sends the sign-in and profile requests and turns their JSON answers into UserModel. login()
 * checks the answer step by step and throws LoginFailure for a refusal or LoginAnswerError for a
 * malformed answer, while errors of the request itself pass through to the caller. fetchMe() ends
 * its failures in an empty optional instead, so a background refresh can simply leave the current
 * user alone.
 */
#include "features/auth/auth_service.h"

#include "core/api/api_client.h"

namespace {

using Json = nlohmann::ordered_json;

bool isTrue(const Json& answer) {
    // Only a JSON boolean counts: 1 or "true" is not accepted. The type is tested first because
    // get<bool>() throws on a text.
    return answer.is_object() && answer.contains("status") && answer["status"].is_boolean() &&
           answer["status"].get<bool>();
}

} // namespace

QCoro::Task<AuthService::LoginResult> AuthService::login(QString email, QString password) {
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    const Json answer = co_await ApiClient::instance().post(QStringLiteral("/login"), std::move(body));
    const bool refused = answer.is_object() && answer.contains("status") && answer["status"].is_boolean() &&
                         !answer["status"].get<bool>();
    // Three outcomes: true goes on, false is a refusal, and anything else is malformed. Past both
    // throws the answer is known to be an object.
    if (!refused && !isTrue(answer)) throw LoginAnswerError("login answer has no boolean status");
    if (refused) {
        std::string message = "Login failed";
        if (answer.is_object() && answer.contains("message") && answer["message"].is_string() &&
            !answer["message"].get<std::string>().empty())
            message = answer["message"].get<std::string>();
        throw LoginFailure(message);
    }
    // The answer is const, and operator[] on a const object must not be given a missing key, so
    // contains() has to come first here and below.
    if (!answer.contains("data") || !answer["data"].is_object()) throw LoginAnswerError("login answer has no data object");
    const Json& data = answer["data"];

    Json user = Json::object();
    if (data.contains("user") && !data["user"].is_null()) {
        if (!data["user"].is_object()) throw LoginAnswerError("login answer's user is not an object");
        user = data["user"];
    }
    Json permissions = Json::array();
    if (data.contains("permissions") && !data["permissions"].is_null()) {
        if (!data["permissions"].is_array()) throw LoginAnswerError("login answer's permissions are not a list");
        for (const Json& p : data["permissions"]) {
            if (!p.is_string()) throw LoginAnswerError("login answer holds a permission that is not a text");
            permissions.push_back(p);
        }
    }
    if (!data.contains("token") || !data["token"].is_string() || data["token"].get<std::string>().empty())
        throw LoginAnswerError("login answer has no token");

    // The list beside the user replaces any inside it; an absent or null one becomes an empty
    // list.
    user["permissions"] = permissions;
    std::optional<UserModel> model;
    try {
        model = UserModel::fromJson(user);
    } catch (const std::exception& e) {
        // Rethrown as LoginAnswerError so that AuthController::login reports a server problem; its
        // general handler would blame the email or password.
        throw LoginAnswerError(std::string("login answer's user is unreadable: ") + e.what());
    }
    LoginResult result{QString::fromStdString(data["token"].get<std::string>()), *model};
    co_return result;
}

QCoro::Task<std::optional<UserModel>> AuthService::fetchMe() {
    try {
        const Json answer = co_await ApiClient::instance().get(QStringLiteral("/me"));
        if (!isTrue(answer)) co_return std::nullopt;
        Json data = Json::object();
        if (answer.contains("data") && !answer["data"].is_null()) {
            if (!answer["data"].is_object()) co_return std::nullopt;
            data = answer["data"];
        }
        if (!data.contains("permissions") || data["permissions"].is_null()) data["permissions"] = Json::array();
        co_return UserModel::fromJson(data);
    } catch (...) {
    }
    co_return std::nullopt;
}
