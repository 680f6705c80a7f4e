/*
 * Sets how the stock objects are made and how long they live: the controller goes with its last
 * watcher, while the repository and the chosen language stay.
 */
#include "features/stocks/stock_provider.h"

#include "core/listkit/language_menu_button.h"

const state::Provider<StockRepository> stockRepositoryProvider = state::Provider<StockRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<StockRepository>(std::make_shared<StockService>()); },
    "stockRepositoryProvider");

const state::Provider<StockController> stockProvider = state::Provider<StockController>::autoDispose(
    [](state::ProviderContainer& container) {
        // Reading from the container gives a controller made on a later visit the same repository
        // as before.
        return std::make_shared<StockController>(container.read(stockRepositoryProvider));
    },
    "stockProvider");

const state::Provider<listkit::SelectedLanguage> stockSelectedLanguageProvider =
    state::Provider<listkit::SelectedLanguage>::keepAlive(
        [](state::ProviderContainer&) { return std::make_shared<listkit::SelectedLanguage>(); },
        "stockSelectedLanguageProvider");
