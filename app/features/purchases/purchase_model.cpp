/*
 * Converts a purchase to and from JSON, handing both directions to the one PurchaseDocument.
 */
#include "features/purchases/purchase_model.h"

#include "features/purchases/purchase_kind.h"

Purchase Purchase::fromJson(const jsonio::Json& json) { return doc::readModel<PurchaseDocument>(json); }

jsonio::Json Purchase::toJson() const { return doc::writeModel<PurchaseDocument>(*this); }
