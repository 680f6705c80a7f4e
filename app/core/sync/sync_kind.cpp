/*
 * Maps a SyncKind to its place in the run order, its card title and its last-sync key, and turns a
 * last-sync time into display text. The switches have no default, so a compiler that warns about
 * unhandled enum values can point out a new kind without a text.
 */
#include "core/sync/sync_kind.h"

#include "core/format/formats.h"

#include <QDateTime>

// Searches the run order, so the index follows that array and not the enum's numeric values:
// products is found at i = 8 and estimates at 13. A value that is not in the array gives 0, the
// index of branches, so a new kind must be added to the array as well.
std::size_t syncKindIndex(SyncKind kind) {
    for (std::size_t i = 0; i < kSyncRunOrder.size(); ++i) {
        if (kSyncRunOrder[i] == kind) return i;
    }
    return 0;
}

QString syncKindTitle(SyncKind kind) {
    switch (kind) {
    case SyncKind::branches: return QStringLiteral("Branches");
    case SyncKind::accountHeads: return QStringLiteral("Account Heads");
    case SyncKind::suppliers: return QStringLiteral("Suppliers");
    case SyncKind::customers: return QStringLiteral("Customers");
    case SyncKind::payments: return QStringLiteral("Payments");
    case SyncKind::receipts: return QStringLiteral("Receipts");
    case SyncKind::units: return QStringLiteral("Units");
    case SyncKind::categories: return QStringLiteral("Categories");
    case SyncKind::products: return QStringLiteral("Products");
    case SyncKind::purchases: return QStringLiteral("Purchases");
    // The console's card has always been titled this way; users know it by this text.
    case SyncKind::purchaseReturns: return QStringLiteral("Purchase Retrun");
    case SyncKind::sales: return QStringLiteral("Sales");
    case SyncKind::saleReturns: return QStringLiteral("Sale Returns");
    case SyncKind::estimates: return QStringLiteral("Estimates");
    }
    return {};
}

// Times already stored are found by these exact strings; after a changed spelling the kind's
// earlier time would no longer be found.
QString lastSyncKey(SyncKind kind) {
    switch (kind) {
    case SyncKind::branches: return QStringLiteral("branches_last_sync");
    case SyncKind::accountHeads: return QStringLiteral("account_heads_last_sync");
    case SyncKind::suppliers: return QStringLiteral("suppliers_last_sync");
    case SyncKind::customers: return QStringLiteral("customers_last_sync");
    case SyncKind::payments: return QStringLiteral("payments_last_sync");
    case SyncKind::receipts: return QStringLiteral("receipts_last_sync");
    case SyncKind::units: return QStringLiteral("units_last_sync");
    case SyncKind::categories: return QStringLiteral("categories_last_sync");
    case SyncKind::products: return QStringLiteral("products_last_sync");
    case SyncKind::purchases: return QStringLiteral("purchases_last_sync");
    case SyncKind::purchaseReturns: return QStringLiteral("purchase_returns_last_sync");
    case SyncKind::sales: return QStringLiteral("sales_last_sync");
    case SyncKind::saleReturns: return QStringLiteral("sale_returns_last_sync");
    case SyncKind::estimates: return QStringLiteral("estimates_last_sync");
    }
    return {};
}

QString formatLastSyncText(std::optional<qint64> lastSyncMs) {
    // Only an absent time reads as never synced; a stored 0 is a real time and is formatted as the
    // epoch in local time.
    if (!lastSyncMs) return QStringLiteral("Never synced");
    return formats::dayMonthYearTime(QDateTime::fromMSecsSinceEpoch(*lastSyncMs));
}

