#pragma once
// The shop list of the platform administrator: the server's pages of shops, searched by
// name, e-mail or phone. Every change goes to the server at once through the controller's
// own service and then reloads page 1; a failed change is thrown and nothing reloads.
#include "core/data/paged_controller.h"
#include "features/shops/shop_repository.h"

#include <memory>

class ShopController : public data::PagedController<PaginatedShops> {
public:
    explicit ShopController(std::shared_ptr<ShopRepository> repository,
                            std::shared_ptr<ShopService> service = std::make_shared<ShopService>());

    QCoro::Task<void> createShop(ShopDetails details, ShopImports imports);
    QCoro::Task<void> updateShopWithAdmin(qint64 id, ShopDetails details);
    QCoro::Task<void> del(qint64 id);
    QCoro::Task<void> toggleStatus(qint64 id);

protected:
    QCoro::Task<PaginatedShops> fetchPage(int page, QString query) override;

private:
    std::shared_ptr<ShopRepository> _repository;
    std::shared_ptr<ShopService> _service;
};
