#pragma once
// The preview of a purchase: printed, saved and shared from a capture of what it shows.
#include "core/documents/preview_screen.h"

class PurchasePreviewScreen : public documents::InvoicePreviewScreen {
    Q_OBJECT
public:
    explicit PurchasePreviewScreen(documents::InvoiceView purchase, QWidget* parent = nullptr);
    static documents::InvoicePreviewMember member();
};
