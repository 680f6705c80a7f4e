#pragma once
// Goods sent back to a supplier against one earlier purchase, and the refund received for
// them. The shape of a sale return, with the purchase embedded and the supplier as party.
#include "features/account_head/account_head_model.h"
#include "features/purchases/purchase_model.h"

using PurchaseReturnItem = DocumentLine;

struct PurchaseReturn {
    std::optional<qint64> id; // the server's id; none until the server has stored it
    QString uuid;
    std::optional<qint64> shopId;
    std::optional<Supplier> supplier;
    std::optional<Branch> branch;
    std::optional<AccountHead> accountHead; // none means cash
    std::optional<Purchase> purchase;       // the purchase returned against
    std::optional<QString> invoiceNo;       // the return's own number
    QDateTime returnDate;
    double paidAmount = 0; // the refund received
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    QList<PurchaseReturnItem> items;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    static PurchaseReturn fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const PurchaseReturn&) const = default;
};

Q_DECLARE_METATYPE(PurchaseReturn)
