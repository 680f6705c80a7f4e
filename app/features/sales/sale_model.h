#pragma once
// A sale as screens, documents and requests see it: its parties, number, date, amounts and
// lines. Amounts are kept as they were computed or received, never rounded.
#include "features/account_head/account_head_model.h"
#include "features/branches/branch_model.h"
#include "features/customers/customer_model.h"
#include "features/sales/document_line.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <optional>

struct Sale {
    std::optional<qint64> id; // the server's id; none until the server has accepted the sale
    QString uuid;             // empty on a new sale until the repository gives one
    std::optional<qint64> shopId;
    std::optional<Customer> customer;
    std::optional<Branch> branch;
    std::optional<AccountHead> accountHead;
    std::optional<QString> invoiceNo;
    QDateTime saleDate;
    double paidAmount = 0;
    double subtotal = 0;
    double discount = 0; // bill discount, an amount of money
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    QList<SaleItem> items;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    // Throws jsonio::JsonFormatError for a value of the wrong kind (ids, texts, nested
    // objects); numbers, dates and the deleted flag never fail.
    static Sale fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const Sale&) const = default;
};

Q_DECLARE_METATYPE(Sale)
