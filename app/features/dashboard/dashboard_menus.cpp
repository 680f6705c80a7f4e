/*
 * Holds the fixed menu tables and the rules that pick from them. buildMenus gives each item a
 * permission key, which visibleMenuItems tests later. dashboardCardsFor decides by role which
 * cards appear; a card with a menu route leads to a list that is filtered again by its items' own
 * keys, so the two decisions are separate. Colour and status are worked out from a card's title
 * and count, with no state kept between calls.
 */
#include "features/dashboard/dashboard_menus.h"

#include "core/theme/app_theme.h"

namespace {

// Material palette.
const QColor green(0x4C, 0xAF, 0x50);
const QColor teal(0x00, 0x96, 0x88);
const QColor indigo(0x3F, 0x51, 0xB5);
const QColor orange(0xFF, 0x98, 0x00);
const QColor deepOrange(0xFF, 0x57, 0x22);
const QColor blue(0x21, 0x96, 0xF3);
const QColor purple(0x9C, 0x27, 0xB0);
const QColor grey(0x9E, 0x9E, 0x9E);
const QColor red(0xF4, 0x43, 0x36);
const QColor pink(0xE9, 0x1E, 0x63);

// Some entries stand in two menus: Account Heads in Settings and Accounts, Payment Report and
// Receipt Report in Reports and Accounts. They are separate copies, so a changed route or
// permission key has to be changed in both places; only the colour of Account Heads differs, blue
// and orange.
QList<MenuDefinition> buildMenus() {
    return {
        {"/menu/transactions",
         "Transactions",
         {
             {"Billing POS", "point_of_sale", "/shop/billing", green, "sales.manage"},
             {"Sales", "receipt_long", "/shop/sales", green, "sales.manage"},
             {"Estimates", "request_quote", "/shop/estimates", orange, "estimates.manage"},
             {"Estimate POS", "request_quote", "/shop/estimate-pos", deepOrange, "estimates.manage"},
             {"Sales Return", "assignment_return", "/shop/sale-returns", green, "sale_returns.manage"},
             {"Purchases", "shopping_cart", "/shop/purchases", orange, "purchases.manage"},
             {"Purchase Return", "assignment_returned", "/shop/purchase_return", orange,
              "purchase_returns.manage"},
         }},
        {"/menu/reports",
         "Reports",
         {
             {"Sales Report", "bar_chart", "/shop/report/sales", teal, "reports.sales"},
             {"Payment Report", "arrow_upward", "/shop/report/payments", teal, "reports.payment"},
             {"Receipt Report", "arrow_downward", "/shop/report/receipts", teal, "reports.receipt"},
             {"Purchase Report", "inventory_2", "/shop/report/purchase", teal, "reports.purchase"},
             {"Profit", "trending_up", "/shop/report/profit", teal, "reports.stock"},
             {"Ledger", "account_balance", "/shop/report/ledger", teal, "reports.stock"},
             {"Summary", "summarize", "/shop/report/summary", teal, "reports.stock"},
             {"Day Book", "menu_book", "/shop/report/daybook", teal, "reports.stock"},
         }},
        {"/menu/masters",
         "Masters",
         {
             {"Products", "inventory", "/shop/products", indigo, "products.view"},
             {"Categories", "category", "/shop/categories", indigo, "categories.manage"},
             {"Customers", "person", "/pos/customers", indigo, "customers.manage"},
             {"Suppliers", "local_shipping", "/shop/suppliers", indigo, "suppliers.manage"},
             {"Units", "straighten", "/shop/units", indigo, "units.manage"},
             {"Stock", "inventory_2", "/shop/stocks", indigo, "reports.stock"},
         }},
        {"/menu/settings",
         "Settings",
         {
             {"Users", "people", "/shop/users", blue, "users.manage"},
             {"Permissions", "security", "/settings/permissions", blue, "permissions.manage"},
             {"Branches", "account_tree", "/shop/branches", blue, "branches.manage"},
             {"Account Heads", "account_balance", "/shop/accountheads", blue, "accountheads.manage"},
         }},
        {"/menu/accounts",
         "Accounts",
         {
             {"Payments", "payments", "/shop/payments", red, "payments.manage"},
             {"Receipts", "currency_rupee", "/shop/receipts", pink, "receipts.manage"},
             {"Account Heads", "account_balance", "/shop/accountheads", orange, "accountheads.manage"},
             {"Payment Report", "arrow_upward", "/shop/report/payments", teal, "reports.payment"},
             {"Receipt Report", "arrow_downward", "/shop/report/receipts", teal, "reports.receipt"},
         }},
    };
}

// The colour follows from the title, so renaming a card here without dashboardCardColor turns it
// grey. The defaults mean a card without a count, which is not the same as a count that failed.
DashboardCardInfo card(const QString& title, const QString& icon, const QString& route,
                       std::optional<int> value = std::nullopt, bool countFailed = false) {
    return {title, icon, route, dashboardCardColor(title), value, countFailed};
}

// Shared by branch admins and staff, so a key added here opens the Transactions card to both
// roles.
const QStringList transactionKeys = {"sales.manage", "purchases.manage", "sale_returns.manage",
                                     "purchase_returns.manage"};
// Also shared by both roles; the branch admin's test adds stock.manage to it.
const QStringList reportKeys = {"sales.manage", "payments.manage", "receipts.manage", "purchases.manage"};

}  // namespace

// Built at the first call and kept until the program ends. The list is never changed afterwards,
// which is what keeps the pointers handed out by menuDefinition valid.
const QList<MenuDefinition>& menuDefinitions() {
    static const QList<MenuDefinition> menus = buildMenus();
    return menus;
}

// Compares the whole route, case included. The result points into the shared list, so the caller
// must not delete it.
const MenuDefinition* menuDefinition(const QString& route) {
    for (const MenuDefinition& m : menuDefinitions()) {
        if (m.route == route) return &m;
    }
    return nullptr;
}

QList<MenuItem> visibleMenuItems(const QList<MenuItem>& items, const Permission& permission) {
    QList<MenuItem> visible;
    for (const MenuItem& item : items) {
        // An empty key passes before the permission is asked. The items in buildMenus all carry a
        // key, so for them the permission decides.
        if (item.permission.isEmpty() || permission.has(item.permission)) visible.append(item);
    }
    return visible;
}

// Prepares the shared cards first, then lets the role choose among them. The order of the appends
// is the order on the screen.
QList<DashboardCardInfo> dashboardCardsFor(UserRole role, const Permission& p, std::optional<int> pendingTotal) {
    const auto transactions = card("Transactions", "swap_horiz", "/menu/transactions");
    const auto reports = card("Reports", "bar_chart", "/menu/reports");
    const auto masters = card("Masters", "inventory", "/menu/masters");
    const auto accounts = card("Accounts", "account_balance", "/menu/accounts");
    const auto settings = card("Settings", "settings", "/menu/settings");
    const auto stock = card("Stock", "inventory_2", "/shop/stocks");
    // The test is for a missing total, not for zero: with 0 the card gets the value 0 and reads
    // "All synced", and with no total it is marked as failed.
    const auto sync = card("Sync", "sync", "/sync", pendingTotal, !pendingTotal);

    QList<DashboardCardInfo> cards;
    switch (role) {
    // The platform cards replace the shop's cards entirely. There is no Sync card here, and
    // Reports opens the platform's route instead of the reports menu.
    case UserRole::superAdmin:
        cards = {card("Shops", "storefront", "/shops"),
                 card("Subscriptions", "workspace_premium", "/platform/subscriptions"),
                 card("System Users", "admin_panel_settings", "/platform/users"),
                 card("Reports", "bar_chart", "/platform/reports")};
        break;
    case UserRole::shopAdmin:
        // No permission is asked for a shop admin's cards; the menus behind them still filter
        // their items.
        cards = {transactions, reports, masters, accounts, settings, sync};
        break;
    case UserRole::branchAdmin:
        if (p.hasAny(transactionKeys)) cards.append(transactions);
        // stock.manage counts for this role only: staff holding just that key get no Reports card.
        if (p.hasAny(reportKeys + QStringList{"stock.manage"})) cards.append(reports);
        // A branch admin has no Masters card, so Stock, otherwise an item of that menu, is offered
        // directly.
        if (p.has("reports.stock")) cards.append(stock);
        // Added without a condition, here and for staff, so neither role ever ends with an empty
        // dashboard.
        cards.append(sync);
        break;
    case UserRole::staff:
        if (p.hasAny(transactionKeys)) cards.append(transactions);
        if (p.hasAny(reportKeys)) cards.append(reports);
        if (p.hasAny({"products.view", "categories.manage", "customers.manage", "suppliers.manage", "units.manage",
                      "reports.stock"}))
            cards.append(masters);
        if (p.hasAny({"payments.manage", "receipts.manage", "accountheads.manage"})) cards.append(accounts);
        if (p.hasAny({"users.manage", "branches.manage"})) cards.append(settings);
        cards.append(sync);
        break;
    // A role that was not recognised gets no cards, and the dashboard then says that no
    // permissions are assigned.
    case UserRole::unknown:
        break;
    }
    return cards;
}

// Only dashboard cards come here; menu items bring their own colour. "Settings" is lowered to
// "settings" and gives blue, while titles without a rule, such as "Sync" or "Shops", end at grey.
QColor dashboardCardColor(const QString& title) {
    const QString t = title.toLower();
    if (t == "transactions") return green;
    if (t == "reports") return teal;
    if (t == "masters") return indigo;
    if (t == "accounts") return orange;
    if (t == "settings") return blue;
    if (t == "stock") return purple;
    return grey;
}

// The order of the tests matters. A failed count also comes without a value, so testing the value
// first would show "Manage Sync" in place of the failure.
CardStatus dashboardCardStatus(const QString& title, std::optional<int> value, bool countFailed) {
    // The cards are white in both themes: the failure texts' colour of the theme for white.
    if (countFailed) return {QStringLiteral("Count failed"), AppTheme::forGround(Qt::white).errorText, true};
    if (!value) return {QStringLiteral("Manage ") + title, QColor(0x75, 0x75, 0x75), false};
    // The value may be read from here on, as the line above has returned when there is none.
    if (*value == 0) return {QStringLiteral("All synced"), green, false};
    return {QString::number(*value) + QStringLiteral(" pending"), *value <= 20 ? orange : red, true};
}
