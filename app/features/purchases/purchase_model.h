#pragma once
// A purchase as screens, documents and requests see it: a supplier's invoice for goods taken
// into one branch, its lines, totals and the amount paid to the supplier. Amounts are kept as
// they were computed or received, never rounded.
#include "features/branches/branch_model.h"
#include "features/sales/document_line.h"
#include "features/supplier/supplier_model.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <optional>

// One purchased line: the document line shared with sales; its quantity travels as "qty".
using PurchaseItem = DocumentLine;

struct Purchase {
    std::optional<qint64> id; // the server's id; none until the server has stored the purchase
    QString uuid;
    std::optional<qint64> shopId;
    std::optional<Supplier> supplier;
    std::optional<Branch> branch;
    std::optional<QString> invoiceNo;
    QDateTime purchaseDate;
    double subtotal = 0;
    double discount = 0; // on the whole purchase, an amount of money
    double tax = 0;
    double total = 0;
    double paid = 0; // paid to the supplier
    std::optional<QString> notes;
    QList<PurchaseItem> items;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    // Throws jsonio::JsonFormatError for a value of the wrong kind (ids, texts, nested
    // objects); numbers, dates and the deleted flag never fail.
    static Purchase fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const Purchase&) const = default;
};

Q_DECLARE_METATYPE(Purchase)
