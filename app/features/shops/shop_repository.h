#pragma once
// Reads the shop pages through the shop service.
#include "features/shops/shop_service.h"

#include <memory>

class ShopRepository {
public:
    explicit ShopRepository(std::shared_ptr<ShopService> service) : _service(std::move(service)) {}

    QCoro::Task<PaginatedShops> loadShops(int page, QString search) {
        return _service->fetchShops(page, std::move(search));
    }

private:
    std::shared_ptr<ShopService> _service;
};
