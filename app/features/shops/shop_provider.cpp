/*
 * Wires the shop list together: the kept repository has its own service, and each new controller
 * reads that repository but makes a separate service for its changes.
 */
#include "features/shops/shop_provider.h"

const state::Provider<ShopRepository> shopRepositoryProvider = state::Provider<ShopRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<ShopRepository>(std::make_shared<ShopService>()); },
    "shopRepositoryProvider");

const state::Provider<ShopController> shopProvider = state::Provider<ShopController>::autoDispose(
    [](state::ProviderContainer& container) {
        return std::make_shared<ShopController>(container.read(shopRepositoryProvider));
    },
    "shopProvider");
