#include "features/stocks/stock_provider.h"

const state::Provider<StockRepository> stockRepositoryProvider = state::Provider<StockRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<StockRepository>(std::make_shared<StockService>()); },
    "stockRepositoryProvider");

const state::Provider<StockController> stockProvider = state::Provider<StockController>::autoDispose(
    [](state::ProviderContainer& container) {
        return std::make_shared<StockController>(container.read(stockRepositoryProvider));
    },
    "stockProvider");
