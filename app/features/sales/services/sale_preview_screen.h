#pragma once
// The preview of a sale: printed from its text layouts in English and from a capture of
// what it shows in other languages.
#include "core/documents/preview_screen.h"

class SalePreviewScreen : public documents::InvoicePreviewScreen {
    Q_OBJECT
public:
    explicit SalePreviewScreen(documents::InvoiceView sale, QWidget* parent = nullptr);
    static documents::InvoicePreviewMember member();
};
