#pragma once
// The category list's state: the whole list of categories as an asynchronous value, paging
// flags, synchronisation progress, the unsynced count and the last synchronisation. It keeps
// no search: a screen searches the list with a Search of its own.
//
// Unlike the other lists, a failed delete keeps the list as it is: the failure is logged
// ("Delete error: ...") and handed back to the caller, which shows it.
#include "core/data/list_controller.h"
#include "features/categories/category_repository_mobile.h"
#include "features/categories/category_sync_service.h"

struct CategoryListTraits {
    using Model = Category;
    using Repository = CategoryRepository;
    using SyncService = CategorySyncService;
    static SyncKind kind() { return SyncKind::categories; }
};

class CategoryController : public data::ListController<CategoryListTraits> {
public:
    CategoryController(std::shared_ptr<CategoryRepository> repository, std::shared_ptr<CategorySyncService> sync)
        : ListController(repository, std::move(sync)), _categories(std::move(repository)) {}

    // Soft-deletes, recounts and reloads. A failure leaves the published list as it was and
    // gives the error text (also logged); none on success.
    QCoro::Task<std::optional<QString>> del(const QString& uuid) {
        const QString copy = uuid; // coroutines take named values only (see ListController)
        return _delKeepingList(copy);
    }

private:
    QCoro::Task<std::optional<QString>> _delKeepingList(QString uuid);

    std::shared_ptr<CategoryRepository> _categories;
};
