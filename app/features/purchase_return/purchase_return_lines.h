#pragma once
// The lines of a return being written against one purchase: the shared return lines (see
// features/sales/return_lines.h) over a purchase and its returns.
#include "features/purchase_return/purchase_return_model.h"
#include "features/sales/return_lines.h"

using PurchaseReturnItemUI = ReturnItemUI;

// The uuid of the purchase a return was written against ("" without one).
inline QString returnedDocumentUuid(const PurchaseReturn& r) { return r.purchase ? r.purchase->uuid : QString(); }
