#pragma once
// A quotation for a customer: the shape of a sale without account head and paid amount,
// with its own number and date, and the conversion marks the server keeps.
#include "features/branches/branch_model.h"
#include "features/customers/customer_model.h"
#include "features/sales/document_line.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <optional>

using EstimateItem = DocumentLine;

struct Estimate {
    std::optional<qint64> id;
    QString uuid;
    std::optional<qint64> shopId;
    std::optional<Customer> customer;
    std::optional<Branch> branch;
    std::optional<QString> estimateNo;
    QDateTime estimateDate;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    QList<EstimateItem> items;
    bool isConverted = false;
    std::optional<qint64> convertedSaleId; // the server id of the sale made from it
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    static Estimate fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const Estimate&) const = default;
};

Q_DECLARE_METATYPE(Estimate)
