#pragma once
// The preview of a payment voucher, printed from the voucher layouts.
#include "core/documents/preview_screen.h"

class PaymentPreviewScreen : public documents::VoucherPreviewScreen {
    Q_OBJECT
public:
    explicit PaymentPreviewScreen(documents::VoucherView payment, QWidget* parent = nullptr);
    static documents::VoucherPreviewMember member();
};
