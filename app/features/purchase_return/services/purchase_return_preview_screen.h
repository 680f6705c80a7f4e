#pragma once
// The preview of a purchase return: printed, saved and shared from a capture of what it shows.
#include "core/documents/preview_screen.h"

class PurchaseReturnPreviewScreen : public documents::InvoicePreviewScreen {
    Q_OBJECT
public:
    explicit PurchaseReturnPreviewScreen(documents::InvoiceView purchaseReturn, QWidget* parent = nullptr);
    static documents::InvoicePreviewMember member();
};
