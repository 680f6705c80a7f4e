#pragma once
// The suppliers' access to the local store: the live list newest first with a search,
// create, update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/supplier/paginated_suppliers.h"
#include "features/supplier/supplier_kind.h"

class SupplierRepository : public data::LocalRepository<SupplierKind> {
public:
    QCoro::Task<PaginatedSuppliers> loadSuppliers(QString search) { return loadPage(std::move(search)); }
};

// One repository for the program's life.
extern const state::Provider<SupplierRepository> supplierRepositoryProvider;
