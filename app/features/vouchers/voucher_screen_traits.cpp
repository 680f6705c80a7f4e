/*
 * Supplies the receipt and payment rows that the shared voucher screens are built from: texts,
 * preview and PDF. For both kinds a record first goes through voucherDocumentView, and the
 * resulting view feeds either the preview screen or the PDF service. The list texts are kept in
 * function statics because cards ask for them on every paint.
 */
#include "features/vouchers/voucher_screen_traits.h"

#include "core/navigation/navigator.h"
#include "features/payments/services/payment_pdf_service.h"
#include "features/payments/services/payment_preview_screen.h"
#include "features/receipts/services/receipt_pdf_service.h"
#include "features/receipts/services/receipt_preview_screen.h"
#include "features/vouchers/services/voucher_document_view.h"

namespace {
// Pushes the preview on `where` (a navigator, or any page inside one).
template <class Preview>
std::function<void(QWidget*)> opener(documents::VoucherView view) {
    // The closure owns the view and is not mutable, so a call leaves the view as it was and the
    // opener can be run again.
    return [view = std::move(view)](QWidget* where) {
        auto* nav = qobject_cast<navigation::Navigator*>(where);
        // The cast gives null for an ordinary page, and the navigator around that page is then
        // looked up. If there is none either, the call does nothing.
        if (!nav) nav = navigation::Navigator::of(where);
        if (nav) nav->push(new Preview(view));
    };
}
} // namespace

VoucherFormTexts VoucherScreenTraits<ReceiptTraits>::formTexts() {
    return {QStringLiteral("Add Receipt"), QStringLiteral("Edit Receipt"), QStringLiteral("After Receipt: ₹ "), 1};
}

VoucherFormTexts VoucherScreenTraits<PaymentTraits>::formTexts() {
    return {QStringLiteral("Add Payment"), QStringLiteral("Edit Payment"), QStringLiteral("After Payment: ₹ "), -1};
}

const VoucherListTexts& VoucherScreenTraits<ReceiptTraits>::listTexts() {
    // The values follow the field order of VoucherListTexts; most are strings, so two swapped ones
    // would still compile.
    static const VoucherListTexts texts{
        QStringLiteral("Receipts"),        QStringLiteral("Search receipt"), QStringLiteral(" receipts"),
        QStringLiteral("No receipts found"), QStringLiteral("Failed to load receipts"), QStringLiteral("Add Receipt"),
        QStringLiteral("arrow_downward"),  QColor(0x4C, 0xAF, 0x50),         QStringLiteral("Receipt"),
        true,                              QStringLiteral("receipt_"),       QStringLiteral("Delete Receipt")};
    return texts;
}

const VoucherListTexts& VoucherScreenTraits<PaymentTraits>::listTexts() {
    // With headInTitle false, a payment that has both a customer and an account head is titled by
    // the customer, and the head gets its own line on the card. With only a head, the title is
    // "Payment". Server id 12 gives the file name "payment_12.pdf".
    static const VoucherListTexts texts{
        QStringLiteral("Payments"),        QStringLiteral("Search payment"), QStringLiteral(" payments"),
        QStringLiteral("No payments found"), QStringLiteral("Failed to load payments"), QStringLiteral("Add Payment"),
        QStringLiteral("payments"),        QColor(0x25, 0x63, 0xEB),         QStringLiteral("Payment"),
        false,                             QStringLiteral("payment_"),       QStringLiteral("Delete Payment")};
    return texts;
}

// The view is made now, so the returned function does not refer to the record.
std::function<void(QWidget*)> VoucherScreenTraits<ReceiptTraits>::previewOpener(const Receipt& record) {
    return opener<ReceiptPreviewScreen>(voucherDocumentView(record));
}
std::function<void(QWidget*)> VoucherScreenTraits<PaymentTraits>::previewOpener(const Payment& record) {
    return opener<PaymentPreviewScreen>(voucherDocumentView(record));
}

// The record is taken by value so that it lives in the coroutine's frame while the task is
// suspended.
QCoro::Task<QByteArray> VoucherScreenTraits<ReceiptTraits>::pdf(Receipt record) {
    QCoro::Task<QByteArray> making = ReceiptPdfService::generate(voucherDocumentView(record));
    co_return co_await std::move(making);
}
QCoro::Task<QByteArray> VoucherScreenTraits<PaymentTraits>::pdf(Payment record) {
    // QCoro tasks start at once, so generation begins here; a failure comes out of the co_await
    // below.
    QCoro::Task<QByteArray> making = PaymentPdfService::generate(voucherDocumentView(record));
    co_return co_await std::move(making);
}
