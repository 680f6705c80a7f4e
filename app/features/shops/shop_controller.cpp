/*
 * Turns each change into a service request followed by a reload. The arguments are captured by
 * value, withService runs the request, and the inherited reloadAfter receives the running task.
 * Pages are read through the repository instead.
 */
#include "features/shops/shop_controller.h"

namespace {
// Keeps the service alive for as long as its request runs.
template <class F>
QCoro::Task<void> withService(std::shared_ptr<ShopService> service, F call) {
    // Both `service` and `call` are parameters by value, so they live in this coroutine until the
    // request ends, even if the controller is dropped first.
    QCoro::Task<void> request = call(*service);
    co_await std::move(request);
}
} // namespace

ShopController::ShopController(std::shared_ptr<ShopRepository> repository, std::shared_ptr<ShopService> service)
    : _repository(std::move(repository)), _service(std::move(service)) {
    // Started here and not in the base class: only now are the members set and virtual calls reach
    // this fetchPage.
    startLoad();
}

QCoro::Task<PaginatedShops> ShopController::fetchPage(int page, QString query) {
    return _repository->loadShops(page, std::move(query));
}

QCoro::Task<void> ShopController::createShop(ShopDetails details, ShopImports imports) {
    auto call = [details, imports](ShopService& s) { return s.createShop(details, imports); };
    QCoro::Task<void> change = withService(_service, call);
    return reloadAfter(std::move(change));
}

QCoro::Task<void> ShopController::updateShopWithAdmin(qint64 id, ShopDetails details) {
    auto call = [id, details](ShopService& s) { return s.updateShopWithAdmin(id, details); };
    QCoro::Task<void> change = withService(_service, call);
    return reloadAfter(std::move(change));
}

QCoro::Task<void> ShopController::del(qint64 id) {
    auto call = [id](ShopService& s) { return s.deleteShop(id); };
    QCoro::Task<void> change = withService(_service, call);
    return reloadAfter(std::move(change));
}

QCoro::Task<void> ShopController::toggleStatus(qint64 id) {
    auto call = [id](ShopService& s) { return s.toggleStatus(id); };
    QCoro::Task<void> change = withService(_service, call);
    return reloadAfter(std::move(change));
}
