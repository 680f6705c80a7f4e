#pragma once
// Purchases and purchase returns as the printed layouts and previews read them.
#include "core/documents/document_views.h"
#include "features/purchase_return/purchase_return_model.h"
#include "features/purchases/purchase_model.h"

// The supplier as party; no account head is printed for a purchase.
documents::InvoiceView toInvoiceView(const Purchase& purchase);
// The supplier as party, the refund's account head when it has one.
documents::InvoiceView toInvoiceView(const PurchaseReturn& purchaseReturn);
