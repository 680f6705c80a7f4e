/*
 * Converts a return to and from JSON through the generic document code, driven by the field table
 * in PurchaseReturnDocument.
 */
#include "features/purchase_return/purchase_return_model.h"

#include "features/purchase_return/purchase_return_kind.h"

PurchaseReturn PurchaseReturn::fromJson(const jsonio::Json& json) { return doc::readModel<PurchaseReturnDocument>(json); }

jsonio::Json PurchaseReturn::toJson() const { return doc::writeModel<PurchaseReturnDocument>(*this); }
