/*
 * Builds the request bodies and paths for shops and sends them through the shared ApiClient.
 * Creating and updating start from the same detailsBody and differ in the password and the import
 * switches. Only fetchShops reads the answer; the changes just wait for the request to end, and a
 * failure reaches the caller as an exception.
 */
#include "features/shops/shop_service.h"

#include "core/api/api_client.h"

#include <QUrlQuery>

namespace {

using jsonio::Json;

// Holds the seven texts common to both bodies; a key added here goes out on create and on update
// alike.
Json detailsBody(const ShopDetails& d) {
    Json body = Json::object();
    body["name"] = jsonio::toJson(d.name);
    body["owner_name"] = jsonio::optToJson(d.ownerName);
    body["email"] = jsonio::optToJson(d.email);
    body["phone"] = jsonio::optToJson(d.phone);
    body["address"] = jsonio::optToJson(d.address);
    body["admin_name"] = jsonio::toJson(d.adminName);
    body["admin_email"] = jsonio::toJson(d.adminEmail);
    return body;
}

QString shopPath(qint64 id) { return QStringLiteral("/shops/%1").arg(id); }

} // namespace

Json ShopService::createBody(const ShopDetails& details, const ShopImports& imports) {
    Json body = detailsBody(details);
    body["admin_password"] = jsonio::optToJson(details.adminPassword);
    body["import_units"] = imports.units;
    body["import_categories"] = imports.categories;
    body["import_products"] = imports.products;
    return body;
}

Json ShopService::updateBody(const ShopDetails& details) {
    Json body = detailsBody(details);
    // The key is left out altogether, not sent as null, when there is no new password; that is how
    // the old one is kept.
    if (details.adminPassword && !details.adminPassword->isEmpty())
        body["admin_password"] = jsonio::toJson(*details.adminPassword);
    return body;
}

QCoro::Task<PaginatedShops> ShopService::fetchShops(int page, QString search) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    if (!search.isEmpty()) query.addQueryItem(QStringLiteral("search"), search);
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().get(QStringLiteral("/shops"), query);
    const ApiClient::Json answer = co_await std::move(request);
    const Json* data = answer.is_object() ? jsonio::member(answer, "data") : nullptr;
    // An answer that is no object, such as a bare list, ends here as well, because data is then
    // null. The call must not return, since the next line dereferences data.
    if (!data || !data->is_object()) jsonio::fail("data", "an object", data);
    co_return PaginatedShops::fromJson(*data);
}

QCoro::Task<void> ShopService::createShop(ShopDetails details, ShopImports imports) {
    // The body is a local of the coroutine, so it stays valid until the awaited request is done.
    const Json body = createBody(details, imports);
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().post(QStringLiteral("/shops"), body);
    co_await std::move(request);
}

QCoro::Task<void> ShopService::updateShopWithAdmin(qint64 id, ShopDetails details) {
    const Json body = updateBody(details);
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().put(shopPath(id), body);
    co_await std::move(request);
}

QCoro::Task<void> ShopService::deleteShop(qint64 id) {
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().del(shopPath(id));
    co_await std::move(request);
}

QCoro::Task<void> ShopService::toggleStatus(qint64 id) {
    // For id 7 the path is "/shops/7/status". No wanted status is sent, so repeating the call
    // would switch the shop back.
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().patch(shopPath(id) + QStringLiteral("/status"));
    co_await std::move(request);
}
