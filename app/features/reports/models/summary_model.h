#pragma once
// The account summary report's rows and totals as the server sends them under
// GET "/reports/summary": "data" holds one row per party account, "summary" the totals.
// Amounts are read leniently (absent 0, numeric text its number); ids and texts strictly.
#include "core/json/json_readers.h"

#include <QString>
#include <optional>

struct SummaryItemModel {
    std::optional<qint64> accountId; // the server id of the customer or supplier
    QString accountName;
    std::optional<QString> type;     // "customer" or "supplier"
    double opening = 0;
    double credit = 0;
    double debit = 0;
    double closing = 0;

    // Throws jsonio::JsonFormatError when "account_id" is no integer, or "account_name" or
    // "type" no text.
    static SummaryItemModel fromJson(const jsonio::Json& json);
    bool operator==(const SummaryItemModel&) const = default;
};

struct SummaryTotalModel {
    double totalOpening = 0;
    double totalCredit = 0;
    double totalDebit = 0;
    double totalClosing = 0;

    static SummaryTotalModel fromJson(const jsonio::Json& json);
    bool operator==(const SummaryTotalModel&) const = default;
};
