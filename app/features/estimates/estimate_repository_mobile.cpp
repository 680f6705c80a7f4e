/*
 * Supplies the estimates repository through a keep-alive provider, whose factory needs nothing
 * from the container.
 */
#include "features/estimates/estimate_repository_mobile.h"

const state::Provider<EstimateRepository> estimateRepositoryProvider = state::Provider<EstimateRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<EstimateRepository>(); }, "estimateRepositoryProvider");
