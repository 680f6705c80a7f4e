/*
 * Ties each route name to a permission key and a screen builder, in one table that MondrelApp's
 * constructor hands to its navigator. Pages are then opened by name, as in pushNamed with "/", so
 * the name is the only link between a row and the code that opens it. The compiler checks the
 * builders but not the strings: a mistyped name or key still compiles. Renaming or removing a
 * route therefore also means searching for the places that use its name.
 */
#include "main/route_table.h"

#include "features/account_head/screens/account_head_list_screen.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/screens/splash_screen.h"
#include "features/branches/screens/branch_list_screen.h"
#include "features/categories/screens/category_list_screen.h"
#include "features/customers/screens/customer_list_screen.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/estimates/screens/estimate_pos_screen.h"
#include "features/dashboard/screens/menu_screen.h"
#include "features/estimates/screens/estimate_list_screen.h"
#include "features/products/screens/product_list_screen.h"
#include "features/reports/screens/report_screens.h"
#include "features/sales/screens/sale_pos_screen.h"
#include "features/purchase_return/screens/purchase_return_list_screen.h"
#include "features/purchases/screens/purchase_list_screen.h"
#include "features/sales/screens/sale_list_screen.h"
#include "features/sales_return/screens/sale_return_list_screen.h"
#include "features/settings/screens/permission_settings_screen.h"
#include "features/shops/screens/shop_list_screen.h"
#include "features/stocks/screens/stock_list_screen.h"
#include "features/supplier/screens/supplier_list_screen.h"
#include "features/users/screens/user_list_screen.h"
#include "features/sync/screens/sync_screen.h"
#include "features/units/screens/unit_list_screen.h"
#include "features/vouchers/screens/voucher_list_screen.h"

// One row per route: name, permission key (nullptr when unguarded), screen builder.
// A screen joins by replacing `notAvailable` with `screen<TheScreen>` (or a builder function
// of its own, e.g. for a menu) and including its header above.

namespace appmain {

using navigation::notAvailable;
using navigation::screen;

// The vector is a function-local static: the first call fills it, and later calls return the same
// one. C++ guarantees that this happens once even if threads meet here. The rows hold builders, so
// filling the table creates no screen. MondrelApp asks for the table while it is being
// constructed, which startUp does after the store and device steps. Nothing here checks a
// permission; the table only carries the key along with the route.
const std::vector<navigation::RouteDefinition>& routeTable() {
    // Two names are also written out elsewhere: MondrelApp opens "/", and the session-expiry
    // handler in start_up.cpp opens "/login" and shows its notice only if the page is a
    // LoginScreen. Keys cannot be derived from paths: "/shop/report/receipts" has
    // "reports.receipt", and "/shop/stocks" shares "reports.stock" with the ledger, profit,
    // summary and day book reports. Changing a shared key in one row separates that screen from
    // the others. The document lists use one builder template, whose argument is the address of a
    // kind object, so that object needs static storage.
    static const std::vector<navigation::RouteDefinition> routes = {
        {"/",                      nullptr,                   screen<SplashScreen>},
        {"/login",                 nullptr,                   screen<LoginScreen>},
        {"/dashboard",             nullptr,                   screen<DashboardScreen>},
        {"/menu/transactions",     nullptr,                   menus::transactions},
        {"/menu/reports",          nullptr,                   menus::reports},
        {"/menu/masters",          nullptr,                   menus::masters},
        {"/menu/settings",         nullptr,                   menus::settings},
        {"/menu/accounts",         nullptr,                   menus::accounts},
        {"/settings/permissions",  "permissions.manage",      screen<PermissionSettingsScreen>},
        {"/sync",                  nullptr,                   screen<SyncScreen>},
        {"/shop/products",         "products.view",           screen<ProductListScreen>},
        {"/shop/sales",            "sales.manage",            documentListScreen<&saleListKind>},
        {"/shop/estimates",        "estimates.manage",        documentListScreen<&estimateListKind>},
        {"/shop/estimate-pos",     "estimates.manage",        screen<EstimatePosScreen>},
        {"/shop/billing",          "sales.manage",            screen<SalePosScreen>},
        {"/shop/report/sales",     "reports.sales",           screen<SalesReportScreen>},
        {"/shop/sale-returns",     "sale_returns.manage",     documentListScreen<&saleReturnListKind>},
        {"/pos/customers",         "customers.manage",        screen<CustomerListScreen>},
        {"/shops",                 "shops.manage",            screen<ShopListScreen>},
        {"/shop/branches",         "branches.manage",         screen<BranchListScreen>},
        {"/shop/accountheads",     "accountheads.manage",     screen<AccountHeadListScreen>},
        {"/shop/payments",         "payments.manage",         screen<PaymentListScreen>},
        {"/shop/receipts",         "receipts.manage",         screen<ReceiptListScreen>},
        {"/shop/users",            "users.manage",            screen<UserListScreen>},
        {"/shop/categories",       "categories.manage",       screen<CategoryListScreen>},
        {"/shop/units",            "units.manage",            screen<UnitListScreen>},
        {"/shop/suppliers",        "suppliers.manage",        screen<SupplierListScreen>},
        {"/shop/purchases",        "purchases.manage",        documentListScreen<&purchaseListKind>},
        {"/shop/purchase_return",  "purchase_returns.manage", documentListScreen<&purchaseReturnListKind>},
        {"/shop/report/receipts",  "reports.receipt",         screen<ReceiptReportScreen>},
        {"/shop/report/payments",  "reports.payment",         screen<PaymentReportScreen>},
        {"/shop/report/purchase",  "reports.purchase",        screen<PurchaseReportScreen>},
        {"/shop/report/ledger",    "reports.stock",           screen<LedgerScreen>},
        {"/shop/report/profit",    "reports.stock",           screen<ProfitReportScreen>},
        {"/shop/report/summary",   "reports.stock",           screen<SummaryScreen>},
        {"/shop/report/daybook",   "reports.stock",           screen<DayBookScreen>},
        {"/shop/stocks",           "reports.stock",           screen<StockListScreen>},
    };
    // Returned by reference, so the caller gets the one table and not a copy; it is const and
    // keeps its address until static objects are destroyed at exit.
    return routes;
}

} // namespace appmain
