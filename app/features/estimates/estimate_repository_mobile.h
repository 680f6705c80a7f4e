#pragma once
// The estimates' access to the local store: the live list newest first with a number search,
// create, update (lines replaced), soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/estimates/estimate_kind.h"
#include "features/estimates/paginated_estimates.h"

class EstimateRepository : public data::LocalRepository<EstimateKind> {
public:
    QCoro::Task<PaginatedEstimates> loadEstimates(QString search) { return loadPage(std::move(search)); }
    // The next number of the branch with that server id (see NumberIndex). Throws when the
    // store is not open.
    QString getNextEstimateNo(qint64 branchId) const { return EstimateKind::Numbers::next(branchId); }
};

// One repository for the program's life.
extern const state::Provider<EstimateRepository> estimateRepositoryProvider;
