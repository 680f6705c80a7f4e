/*
 * Turns each user operation into one request on the shared ApiClient and waits for it to finish.
 * The list call unpacks the answer, while the three writing calls discard it, so callers learn
 * nothing of the stored record from them.
 */
#include "features/users/user_service.h"

#include "core/api/api_client.h"

#include <QUrlQuery>

namespace {
// For id 7 this gives "/users/7".
QString userPath(qint64 id) { return QStringLiteral("/users/%1").arg(id); }
} // namespace

QCoro::Task<PaginatedUsers> UserService::fetchUsers(int page, QString search) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    // Sent also when empty ("search="), never left out.
    query.addQueryItem(QStringLiteral("search"), search.isNull() ? QStringLiteral("") : search);
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().get(QStringLiteral("/users"), query);
    const ApiClient::Json answer = co_await std::move(request);
    // The page sits under "data"; the pointer stays null when the answer is no object, so the
    // check below tests for null before it asks for the type.
    const jsonio::Json* data = answer.is_object() ? jsonio::member(answer, "data") : nullptr;
    if (!data || !data->is_object()) jsonio::fail("data", "an object", data);
    co_return PaginatedUsers::fromJson(*data);
}

QCoro::Task<void> UserService::createUser(jsonio::Json body) {
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().post(QStringLiteral("/users"), body);
    co_await std::move(request);
}

QCoro::Task<void> UserService::updateUser(qint64 id, jsonio::Json body) {
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().put(userPath(id), body);
    co_await std::move(request);
}

QCoro::Task<void> UserService::deleteUser(qint64 id) {
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().del(userPath(id));
    co_await std::move(request);
}
