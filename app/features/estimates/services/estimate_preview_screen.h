#pragma once
// The preview of an estimate: printed from its text layouts in English and from a capture of
// what it shows in other languages.
#include "core/documents/preview_screen.h"

class EstimatePreviewScreen : public documents::InvoicePreviewScreen {
    Q_OBJECT
public:
    explicit EstimatePreviewScreen(documents::InvoiceView estimate, QWidget* parent = nullptr);
    static documents::InvoicePreviewMember member();
};
