/*
 * Hands both directions of the JSON conversion to the shared document code, with
 * SaleReturnDocument as the field description.
 */
#include "features/sales_return/sale_return_model.h"

#include "features/sales_return/sale_return_kind.h"

SaleReturn SaleReturn::fromJson(const jsonio::Json& json) { return doc::readModel<SaleReturnDocument>(json); }

jsonio::Json SaleReturn::toJson() const { return doc::writeModel<SaleReturnDocument>(*this); }
