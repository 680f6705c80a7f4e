/*
 * Both directions use EstimateDocument's table, so a new member needs an entry there.
 */
#include "features/estimates/estimate_model.h"

#include "features/estimates/estimate_kind.h"

Estimate Estimate::fromJson(const jsonio::Json& json) { return doc::readModel<EstimateDocument>(json); }

jsonio::Json Estimate::toJson() const { return doc::writeModel<EstimateDocument>(*this); }
