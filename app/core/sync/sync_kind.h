#pragma once
// The fourteen synchronised record kinds, in the order in which "Sync All" runs them:
// every kind comes after the kinds its records refer to (branches, account heads,
// suppliers and customers before any document; units and categories before products;
// products before the documents; purchases before purchase returns; sales before sale
// returns).
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

enum class SyncKind {
    branches,
    accountHeads,
    suppliers,
    customers,
    payments,
    receipts,
    units,
    categories,
    products,
    purchases,
    purchaseReturns,
    sales,
    saleReturns,
    estimates,
};

inline constexpr std::size_t kSyncKindCount = 14;

// The run order of "Sync All"; it is also the order of the console's cards.
inline constexpr std::array<SyncKind, kSyncKindCount> kSyncRunOrder = {
    SyncKind::branches,  SyncKind::accountHeads, SyncKind::suppliers,
    SyncKind::customers, SyncKind::payments,     SyncKind::receipts,
    SyncKind::units,     SyncKind::categories,   SyncKind::products,
    SyncKind::purchases, SyncKind::purchaseReturns, SyncKind::sales,
    SyncKind::saleReturns, SyncKind::estimates,
};

// Position of a kind in kSyncRunOrder (0..13).
std::size_t syncKindIndex(SyncKind kind);

// The console card's title of a kind ("Branches", "Account Heads", ...).
QString syncKindTitle(SyncKind kind);

// The preference key under which a kind keeps the time of its last successful
// synchronisation, in milliseconds since the epoch ("products_last_sync", ...).
QString lastSyncKey(SyncKind kind);

// "Never synced" when no time is known, else the time in local time as
// day/month/year hour:minute, day and month without leading zeros, hour and minute in two
// digits ("7/3/2026 09:05"). Every list controller's lastSyncText() uses this.
QString formatLastSyncText(std::optional<qint64> lastSyncMs);

