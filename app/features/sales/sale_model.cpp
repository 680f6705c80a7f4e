/*
 * Turns a sale into JSON and back through the SaleDocument description.
 */
#include "features/sales/sale_model.h"

#include "features/sales/sale_kind.h"

Sale Sale::fromJson(const jsonio::Json& json) { return doc::readModel<SaleDocument>(json); }

jsonio::Json Sale::toJson() const { return doc::writeModel<SaleDocument>(*this); }
