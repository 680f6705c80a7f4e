/*
 * Checks which dashboard cards and menu items a role sees with a given list of permission keys,
 * and how a pending count becomes a status text, a colour and a badge. The rules are called as
 * plain functions, with no screen built. Each row's role text and keys become one Permission,
 * which goes both to the card rules and to the item filter, because the two decide separately and
 * may differ. Titles are compared as lists, so their order counts too.
 */
#include "core/format/formats.h"
#include "features/dashboard/dashboard_menus.h"
#include "support/test_environment.h"

#include <QtTest>

using MenuTitles = QMap<QString, QStringList>;

namespace {

QStringList titlesOf(const QList<DashboardCardInfo>& cards) {
    QStringList t;
    for (const auto& c : cards) t << c.title;
    return t;
}

QStringList allItemTitles(const QString& route) {
    QStringList t;
    for (const auto& i : menuDefinition(route)->items) t << i.title;
    return t;
}

// A staff member holding all of these must see what a shop admin sees without keys. A new key that
// guards an item therefore has to be added here, or the row for every key fails.
const QStringList everyKey = {"products.view",    "categories.manage",   "customers.manage",
                              "suppliers.manage", "units.manage",        "sales.manage",
                              "estimates.manage", "sale_returns.manage", "purchases.manage",
                              "purchase_returns.manage", "payments.manage", "receipts.manage",
                              "accountheads.manage", "branches.manage", "users.manage",
                              "permissions.manage", "shops.manage",    "reports.sales",
                              "reports.payment",  "reports.receipt",     "reports.purchase",
                              "reports.stock",    "stock.manage"};

}  // namespace

class TestDashboardMenus : public QObject {
    Q_OBJECT
private slots:
    void cardsAndMenuItemsPerRole_data();
    void cardsAndMenuItemsPerRole();
    void cardStatusAndBadge_data();
    void cardStatusAndBadge();
    void onlySyncCardCarriesThePendingTotal();

private:
    testsupport::TestEnvironment _env;
};

// For each role and key list: exactly the dashboard's cards, and exactly the items each of
// the five menus shows (a menu left out of `menus` must show no item).
void TestDashboardMenus::cardsAndMenuItemsPerRole_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<MenuTitles>("menus");

    MenuTitles everything;
    for (const auto& m : menuDefinitions()) everything[m.route] = allItemTitles(m.route);

    QTest::newRow("shop admin without keys sees everything")
        << "shop_admin" << QStringList{}
        << QStringList{"Transactions", "Reports", "Masters", "Accounts", "Settings", "Sync"} << everything;
    QTest::newRow("super admin: four platform cards, no Sync")
        << "super_admin" << QStringList{}
        << QStringList{"Shops", "Subscriptions", "System Users", "Reports"} << everything;
    // Cards need a known role, while items go by the held keys: an unknown role gets no card, yet
    // units.manage still makes Units visible.
    QTest::newRow("role text in other case is unknown: no cards, only held keys")
        << "Shop_Admin" << QStringList{"units.manage"} << QStringList{}
        << MenuTitles{{"/menu/masters", {"Units"}}};
    // sales.manage brings the Reports card but no report item, so /menu/reports is missing from
    // the expected menus.
    QTest::newRow("staff with sales only")
        << "staff" << QStringList{"sales.manage"} << QStringList{"Transactions", "Reports", "Sync"}
        << MenuTitles{{"/menu/transactions", {"Billing POS", "Sales"}}};
    QTest::newRow("staff with permissions.manage only")
        << "staff" << QStringList{"permissions.manage"} << QStringList{"Sync"}
        << MenuTitles{{"/menu/settings", {"Permissions"}}};
    // The reverse of the sales row: four report items are visible although the Reports card is
    // not, and the one key also brings the Masters card with Stock.
    QTest::newRow("staff with stock reports")
        << "staff" << QStringList{"reports.stock"} << QStringList{"Masters", "Sync"}
        << MenuTitles{{"/menu/masters", {"Stock"}},
                      {"/menu/reports", {"Profit", "Ledger", "Summary", "Day Book"}}};
    QTest::newRow("staff with account heads and branches")
        << "staff" << QStringList{"accountheads.manage", "branches.manage"}
        << QStringList{"Accounts", "Settings", "Sync"}
        << MenuTitles{{"/menu/settings", {"Branches", "Account Heads"}}, {"/menu/accounts", {"Account Heads"}}};
    QTest::newRow("staff with every key")
        << "staff" << everyKey
        << QStringList{"Transactions", "Reports", "Masters", "Accounts", "Settings", "Sync"} << everything;
    // The items are not cut along with the cards: each menu still shows everything, though a Stock
    // card stands where staff with the same keys have Masters.
    QTest::newRow("branch admin never gets Masters, Accounts or Settings")
        << "branch_admin" << everyKey << QStringList{"Transactions", "Reports", "Stock", "Sync"} << everything;
    // The Reports card comes without a single visible item behind it; the empty map expects every
    // menu to be empty.
    QTest::newRow("branch admin: stock.manage opens Reports")
        << "branch_admin" << QStringList{"stock.manage"} << QStringList{"Reports", "Sync"} << MenuTitles{};
    QTest::newRow("staff: stock.manage alone opens nothing")
        << "staff" << QStringList{"stock.manage"} << QStringList{"Sync"} << MenuTitles{};
}

void TestDashboardMenus::cardsAndMenuItemsPerRole() {
    QFETCH(QString, role);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, cards);
    QFETCH(MenuTitles, menus);

    const Permission permission(userRoleFromText(role), keys);
    QCOMPARE(titlesOf(dashboardCardsFor(permission.role(), permission, 0)), cards);
    for (const auto& m : menuDefinitions()) {
        QStringList shown;
        for (const auto& i : visibleMenuItems(m.items, permission)) shown << i.title;
        // value() gives an empty list for a route that the row leaves out, which is how such a
        // menu is held to showing nothing.
        QCOMPARE(shown, menus.value(m.route));
    }
}

void TestDashboardMenus::cardStatusAndBadge_data() {
    QTest::addColumn<int>("pending");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("badge");

    // The rows lie on both sides of each limit. 20 is still orange and 21 is red; 99 is written
    // out in the badge and 100 becomes "99+", while the status text goes on giving the full
    // number.
    QTest::newRow("0") << 0 << "All synced" << QColor(0x4C, 0xAF, 0x50) << "";
    QTest::newRow("20") << 20 << "20 pending" << QColor(0xFF, 0x98, 0x00) << "20";
    QTest::newRow("21") << 21 << "21 pending" << QColor(0xF4, 0x43, 0x36) << "21";
    QTest::newRow("99") << 99 << "99 pending" << QColor(0xF4, 0x43, 0x36) << "99";
    QTest::newRow("100") << 100 << "100 pending" << QColor(0xF4, 0x43, 0x36) << "99+";
}

void TestDashboardMenus::cardStatusAndBadge() {
    QFETCH(int, pending);
    QFETCH(QString, status);
    QFETCH(QColor, color);
    QFETCH(QString, badge);

    const CardStatus s = dashboardCardStatus("Sync", pending);
    QCOMPARE(s.text, status);
    QCOMPARE(s.color, color);
    QCOMPARE(formats::countBadgeText(pending), badge);
}

// The shop admin gets all six of its cards without a key, so one list holds the Sync card and the
// cards that must stay without a number.
void TestDashboardMenus::onlySyncCardCarriesThePendingTotal() {
    const Permission admin(UserRole::shopAdmin, {});
    for (const auto& c : dashboardCardsFor(UserRole::shopAdmin, admin, 7)) {
        if (c.title == "Sync") {
            QCOMPARE(c.value, std::optional<int>(7));
        } else {
            QVERIFY(!c.value);
            QCOMPARE(dashboardCardStatus(c.title, c.value).text, "Manage " + c.title);
        }
    }
    // A total that could not be counted: the Sync card says so, the others are as they were.
    for (const auto& c : dashboardCardsFor(UserRole::shopAdmin, admin, std::nullopt)) {
        // An absent value cannot tell a failed count from a card that never has one, because the
        // other cards have none either. The countFailed flag makes that difference, and without it
        // a card reads "Manage" and its title.
        QCOMPARE(c.countFailed, c.title == "Sync");
        QCOMPARE(dashboardCardStatus(c.title, c.value, c.countFailed).text,
                 c.title == "Sync" ? QString("Count failed") : "Manage " + c.title);
    }
    // No card list of the shop admin holds Stock, so its colour is asked for by title. Sync's card
    // colour is a fixed grey, apart from the status colour that follows the count.
    QCOMPARE(dashboardCardColor("Stock"), QColor(0x9C, 0x27, 0xB0));
    QCOMPARE(dashboardCardColor("Sync"), QColor(0x9E, 0x9E, 0x9E));
}

QTEST_MAIN(TestDashboardMenus)
#include "tst_dashboard_menus.moc"
