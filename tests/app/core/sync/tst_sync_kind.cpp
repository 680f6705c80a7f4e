/*
 * Pins the table of synchronisation kinds, the text made from a last-sync time and the registry's
 * answer for a kind without a factory. The first two work on plain values, while the registry is
 * one shared instance, so the test that empties a slot puts the earlier factory back.
 */
#include "core/sync/sync_kind.h"
#include "core/sync/sync_registry.h"
#include "support/test_environment.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

class TestSyncKind : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    // The run order with each kind's console title and last-sync preference key.
    void runOrderTitlesAndKeys() {
        const QStringList expected = {
            "Branches|branches_last_sync",           "Account Heads|account_heads_last_sync",
            "Suppliers|suppliers_last_sync",         "Customers|customers_last_sync",
            "Payments|payments_last_sync",           "Receipts|receipts_last_sync",
            "Units|units_last_sync",                 "Categories|categories_last_sync",
            "Products|products_last_sync",           "Purchases|purchases_last_sync",
            "Purchase Retrun|purchase_returns_last_sync", "Sales|sales_last_sync",
            "Sale Returns|sale_returns_last_sync",   "Estimates|estimates_last_sync",
        };
        QStringList got;
        for (std::size_t i = 0; i < kSyncRunOrder.size(); ++i) {
            const SyncKind kind = kSyncRunOrder[i];
            // The run order doubles as the index order: a kind's index is its place in
            // kSyncRunOrder.
            QCOMPARE(syncKindIndex(kind), i);
            got << syncKindTitle(kind) + "|" + lastSyncKey(kind);
        }
        QCOMPARE(got, expected);
    }

    void lastSyncText_data() {
        QTest::addColumn<QDateTime>("time");  // invalid: never synchronised
        QTest::addColumn<QString>("text");
        // The times are built in the system's zone, so the expected local text holds on any
        // machine.
        const QTimeZone local = QTimeZone::systemTimeZone();
        QTest::newRow("never") << QDateTime() << "Never synced";
        QTest::newRow("no leading zeros in day and month")
            << QDateTime(QDate(2026, 3, 7), QTime(9, 5), local) << "7/3/2026 09:05";
        // Seconds are cut off, not rounded: 23:59:58 gives 23:59.
        QTest::newRow("two-digit day and month") << QDateTime(QDate(2026, 12, 14), QTime(23, 59, 58), local)
                                                 << "14/12/2026 23:59";
    }
    void lastSyncText() {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        // An invalid time has no milliseconds to pass on, so it becomes an empty optional, the
        // input for "Never synced".
        const std::optional<qint64> ms = time.isValid() ? std::optional<qint64>(time.toMSecsSinceEpoch()) : std::nullopt;
        QCOMPARE(formatLastSyncText(ms), text);
    }

    void emptySlotsGiveNoController() {
        SyncRegistry::Factory previous;
        // A null factory empties the slot, and the factory it replaces comes back through
        // previous.
        SyncRegistry::instance().registerKind(SyncKind::estimates, nullptr, &previous);
        QVERIFY(!SyncRegistry::instance().isAvailable(SyncKind::estimates));
        QVERIFY(!SyncRegistry::instance().obtain(SyncKind::estimates));
        // An empty slot still takes its place in the list. Estimates is last in the run order, so
        // back() is its null entry.
        QCOMPARE(SyncRegistry::instance().obtainAll().size(), kSyncKindCount);
        QVERIFY(!SyncRegistry::instance().obtainAll().back());
        if (previous) SyncRegistry::instance().registerKind(SyncKind::estimates, previous);
    }
};

QTEST_MAIN(TestSyncKind)
#include "tst_sync_kind.moc"
