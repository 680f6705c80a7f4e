/*
 * Wires up the category list. One provider builds the controller from the shared repository and a
 * new synchronisation service, and another holds the language chosen for the list. The
 * registration passes a function, so the controller is created when that function is called and
 * not at start-up.
 */
#include "features/categories/category_provider.h"

#include "core/sync/sync_registry.h"
#include "features/categories/category_sync_service_mobile.h"

const state::Provider<CategoryController> categoryProvider = state::Provider<CategoryController>::autoDispose(
    [](state::ProviderContainer& container) {
        auto repository = container.read(categoryRepositoryProvider);
        auto sync = std::make_shared<CategorySyncServiceImpl>(std::make_shared<CategoryService>());
        return std::make_shared<CategoryController>(std::move(repository), std::move(sync));
    },
    "categoryProvider");

// The synchronisation console and the dashboard reach the category list through its slot.
[[maybe_unused]] static const bool categorySlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::categories,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(categoryProvider)); });

// Kept alive, unlike the controller, so the chosen language is still there when the list is opened
// again.
const state::Provider<listkit::SelectedLanguage> categorySelectedLanguageProvider =
    state::Provider<listkit::SelectedLanguage>::keepAlive(
        [](state::ProviderContainer&) { return std::make_shared<listkit::SelectedLanguage>(); },
        "categorySelectedLanguageProvider");
