#pragma once
// The lines of a return being written against one sale: the shared return lines (see
// features/sales/return_lines.h) over a sale and its returns.
#include "features/sales/return_lines.h"
#include "features/sales/sale_model.h"
#include "features/sales_return/sale_return_model.h"

using SaleReturnItemUI = ReturnItemUI;

// The uuid of the sale a return was written against ("" without one).
inline QString returnedDocumentUuid(const SaleReturn& r) { return r.sale ? r.sale->uuid : QString(); }

// One editable line per sale line, in order, with nothing returned yet.
inline QList<SaleReturnItemUI> returnLinesForSale(const Sale& sale, const ReturnedBefore& before) {
    return returnLinesFor(sale.items, before);
}
// The lines of a stored return being edited: each may be lowered, never raised.
inline QList<SaleReturnItemUI> returnLinesForEdit(const SaleReturn& stored) { return returnLinesForEdit(stored.items); }
