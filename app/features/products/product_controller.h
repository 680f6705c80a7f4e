#pragma once
// The product list's state: the whole list of products as an asynchronous value, paging flags,
// synchronisation progress, the unsynced count and the last synchronisation. It keeps no
// search: a screen searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/products/product_repository_mobile.h"
#include "features/products/product_sync_service.h"

struct ProductListTraits {
    using Model = Product;
    using Repository = ProductRepository;
    using SyncService = ProductSyncService;
    static SyncKind kind() { return SyncKind::products; }
};

class ProductController : public data::ListController<ProductListTraits> {
public:
    using ListController::ListController;
};
