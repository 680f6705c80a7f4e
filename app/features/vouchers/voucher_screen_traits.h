#pragma once
// What the receipt and payment screens show differently: one row per kind of the screens'
// table (titles, texts, the kind's colour and icon, the card's title rule, the file name of
// its document, the form's second balance line) and the kind's preview and PDF.
#include "features/vouchers/screens/voucher_form_screen.h"
#include "features/vouchers/voucher_model.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

struct VoucherListTexts {
    QString title;          // "Receipts"
    QString searchHint;     // "Search receipt"
    QString progressNoun;   // " receipts"
    QString emptyText;      // "No receipts found"
    QString errorText;      // "Failed to load receipts"
    QString addLabel;       // "Add Receipt"
    QString icon;           // Material icon name of the add button, badge and card
    QColor colour;          // the kind's colour
    QString fallbackTitle;  // "Receipt": the card's title without any party
    bool headInTitle = true; // receipts title by the account head first; payments show it below
    QString filePrefix;     // "receipt_"
    QString deleteTitle;    // "Delete Receipt"
};

template <class T>
struct VoucherScreenTraits;

template <>
struct VoucherScreenTraits<ReceiptTraits> {
    static VoucherFormTexts formTexts();
    static const VoucherListTexts& listTexts();
    // Opens ReceiptPreviewScreen with the record on the given navigator's page.
    static std::function<void(QWidget*)> previewOpener(const Receipt& record);
    // The receipt's A4 document.
    static QCoro::Task<QByteArray> pdf(Receipt record);
};

template <>
struct VoucherScreenTraits<PaymentTraits> {
    static VoucherFormTexts formTexts();
    static const VoucherListTexts& listTexts();
    static std::function<void(QWidget*)> previewOpener(const Payment& record);
    static QCoro::Task<QByteArray> pdf(Payment record);
};

// The title of a card or tile, also the name in the delete question: receipts the account
// head's, else the customer's, else the supplier's name, else "Receipt"; payments skip the
// account head.
template <class T>
QString voucherTitle(const MoneyVoucher<T>& v) {
    const VoucherListTexts& texts = VoucherScreenTraits<T>::listTexts();
    if (texts.headInTitle && v.accountHead) return v.accountHead->name;
    if (v.customer) return v.customer->name;
    if (v.supplier) return v.supplier->name;
    return texts.fallbackTitle;
}

// "receipt_" + the server id, or "-" while the server has none, + ".pdf".
template <class T>
QString voucherFileName(const MoneyVoucher<T>& v) {
    return VoucherScreenTraits<T>::listTexts().filePrefix + (v.id ? QString::number(*v.id) : QStringLiteral("-")) +
           QStringLiteral(".pdf");
}
