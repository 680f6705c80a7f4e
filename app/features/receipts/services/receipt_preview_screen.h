#pragma once
// The preview of a receipt voucher, printed from the voucher layouts.
#include "core/documents/preview_screen.h"

class ReceiptPreviewScreen : public documents::VoucherPreviewScreen {
    Q_OBJECT
public:
    explicit ReceiptPreviewScreen(documents::VoucherView receipt, QWidget* parent = nullptr);
    static documents::VoucherPreviewMember member();
};
