#pragma once
// The preview of a sales return: printed, saved and shared from a capture of what it shows.
#include "core/documents/preview_screen.h"

class SaleReturnPreviewScreen : public documents::InvoicePreviewScreen {
    Q_OBJECT
public:
    explicit SaleReturnPreviewScreen(documents::InvoiceView saleReturn, QWidget* parent = nullptr);
    static documents::InvoicePreviewMember member();
};
