#pragma once
// Goods a customer brings back against one earlier sale, and the money refunded for them.
// The shape of a sale, with the returned sale embedded and the return date in place of the
// sale date.
#include "features/sales/sale_model.h"
#include "features/sales_return/sale_return_item_model.h"

struct SaleReturn {
    std::optional<qint64> id; // the server's id; none until the server has stored it
    QString uuid;
    std::optional<qint64> shopId;
    std::optional<Customer> customer;
    std::optional<Branch> branch;
    std::optional<AccountHead> accountHead; // shown as "Cash" when absent
    std::optional<Sale> sale;               // the sale returned against
    std::optional<QString> invoiceNo;       // the return's own number
    QDateTime returnDate;
    double paidAmount = 0; // refunded
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    QList<SaleReturnItem> items;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    static SaleReturn fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const SaleReturn&) const = default;
};

Q_DECLARE_METATYPE(SaleReturn)
