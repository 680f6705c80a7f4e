/*
 * Builds the product list controller from the kept repository and a fresh synchronisation service,
 * and registers a function through which the synchronisation registry can reach it. Registration
 * runs at static initialisation, but the controller is read only when that function is called.
 */
#include "features/products/product_provider.h"

#include "core/sync/sync_registry.h"
#include "features/products/product_sync_service_mobile.h"

const state::Provider<ProductController> productProvider = state::Provider<ProductController>::autoDispose(
    [](state::ProviderContainer& container) {
        // Read, not made: each new controller works with the one repository that is kept alive.
        auto repository = container.read(productRepositoryProvider);
        auto sync = std::make_shared<ProductSyncServiceImpl>(std::make_shared<ProductService>());
        return std::make_shared<ProductController>(std::move(repository), std::move(sync));
    },
    "productProvider");

// The synchronisation console and the dashboard reach the product list through its slot.
[[maybe_unused]] static const bool productSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::products,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(productProvider)); });

const state::Provider<listkit::SelectedLanguage> productSelectedLanguageProvider =
    state::Provider<listkit::SelectedLanguage>::keepAlive(
        [](state::ProviderContainer&) { return std::make_shared<listkit::SelectedLanguage>(); },
        "productSelectedLanguageProvider");
