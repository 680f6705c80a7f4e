#include "features/vouchers/voucher_screen_traits.h"

#include <stdexcept>

VoucherFormTexts VoucherScreenTraits<ReceiptTraits>::formTexts() {
    return {QStringLiteral("Add Receipt"), QStringLiteral("Edit Receipt"), QStringLiteral("After Receipt: ₹ "), 1};
}

VoucherFormTexts VoucherScreenTraits<PaymentTraits>::formTexts() {
    return {QStringLiteral("Add Payment"), QStringLiteral("Edit Payment"), QStringLiteral("After Payment: ₹ "), -1};
}

const VoucherListTexts& VoucherScreenTraits<ReceiptTraits>::listTexts() {
    static const VoucherListTexts texts{
        QStringLiteral("Receipts"),        QStringLiteral("Search receipt"), QStringLiteral(" receipts"),
        QStringLiteral("No receipts found"), QStringLiteral("Failed to load receipts"), QStringLiteral("Add Receipt"),
        QStringLiteral("arrow_downward"),  QColor(0x4C, 0xAF, 0x50),         QStringLiteral("Receipt"),
        true,                              QStringLiteral("receipt_"),       QStringLiteral("Delete Receipt")};
    return texts;
}

const VoucherListTexts& VoucherScreenTraits<PaymentTraits>::listTexts() {
    static const VoucherListTexts texts{
        QStringLiteral("Payments"),        QStringLiteral("Search payment"), QStringLiteral(" payments"),
        QStringLiteral("No payments found"), QStringLiteral("Failed to load payments"), QStringLiteral("Add Payment"),
        QStringLiteral("payments"),        QColor(0x25, 0x63, 0xEB),         QStringLiteral("Payment"),
        false,                             QStringLiteral("payment_"),       QStringLiteral("Delete Payment")};
    return texts;
}

std::function<void(QWidget*)> VoucherScreenTraits<ReceiptTraits>::previewOpener(const Receipt&) { return {}; }
std::function<void(QWidget*)> VoucherScreenTraits<PaymentTraits>::previewOpener(const Payment&) { return {}; }

QCoro::Task<QByteArray> VoucherScreenTraits<ReceiptTraits>::pdf(Receipt) {
    throw std::runtime_error("The receipt document is not available");
    co_return QByteArray();
}
QCoro::Task<QByteArray> VoucherScreenTraits<PaymentTraits>::pdf(Payment) {
    throw std::runtime_error("The payment document is not available");
    co_return QByteArray();
}
