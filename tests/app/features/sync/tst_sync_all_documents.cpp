// The console with the real sale, sale-return and estimate controllers in their slots, as a
// new user meets it: the three cards read "Never synced"; "Sync All" against a server holding
// one of each stores them and renews the three times; with the sales pull failing, the report
// names sales alone while returns and estimates still arrive.
#include <QtTest>

#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/estimates/estimate_provider.h"
#include "features/sales/sale_provider.h"
#include "features/sales_return/sale_return_provider.h"
#include "features/sync/screens/sync_screen.h"
#include "features/sync/sync_all_runner.h"
#include "support/await_task.h"
#include "support/fake_sync_routes.h"
#include "support/server_fixture.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeSyncRoutes;

class TestSyncAllDocuments : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;

    void seedServer(const QString& tag, qint64 at) {
        FakeSyncRoutes::put(_world->server, "sales",
                            Json::parse(QStringLiteral(R"({"uuid": "s-%1", "invoice_no": "INV-B3-00001", "updated_at": %2,
                                "items": [{"quantity": 1, "price": 5}]})").arg(tag).arg(at).toStdString()));
        FakeSyncRoutes::put(_world->server, "sale-returns",
                            Json::parse(QStringLiteral(R"({"uuid": "r-%1", "updated_at": %2, "sale": {"uuid": "s-%1",
                                "updated_at": %2}})").arg(tag).arg(at).toStdString()));
        FakeSyncRoutes::put(_world->server, "estimates",
                            Json::parse(QStringLiteral(R"({"uuid": "e-%1", "estimate_no": "EST-B3-00001",
                                "updated_at": %2})").arg(tag).arg(at).toStdString()));
    }

private slots:
    void initTestCase() {
        _world = std::make_unique<testsupport::ServerFixture>();
        awaitTask(ObjectBoxStore::init());
    }
    void cleanupTestCase() {
        state::ProviderContainer::root().clear();
        _world.reset();
    }

    void consoleAndSyncAll() {
        SyncScreen screen;
        screen.resize(1280, 720);
        screen.show();
        const auto cards = screen.syncCards();
        QCOMPARE(cards.size(), 14);
        for (int i : {11, 12, 13}) {
            QVERIFY(cards[i]->isAvailable());
            QCOMPARE(cards[i]->lastSyncLine(), QString("Last sync: Never synced"));
        }
        QCOMPARE(cards[11]->accessibleName(), QString("Sales"));
        QCOMPARE(cards[12]->accessibleName(), QString("Sale Returns"));
        QCOMPARE(cards[13]->accessibleName(), QString("Estimates"));

        seedServer("one", 10);
        const std::optional<SyncAllReport> clean = awaitTask(SyncAllRunner::instance().runAllRegistered());
        QVERIFY(clean);
        QVERIFY(!clean->failedKinds.contains("Sales"));
        QVERIFY(SaleKind::findByUuid("s-one"));
        QVERIFY(SaleReturnKind::findByUuid("r-one"));
        QVERIFY(EstimateKind::findByUuid("e-one"));
        const auto salesTime = state::Preferences::getInt64("sales_last_sync");
        QVERIFY(salesTime);
        QVERIFY(state::Preferences::getInt64("sale_returns_last_sync"));
        QVERIFY(state::Preferences::getInt64("estimates_last_sync"));
        QTRY_VERIFY(cards[11]->lastSyncLine() != QString("Last sync: Never synced"));

        // The sales pull fails: sales are named, keep their time, and the others still come.
        seedServer("two", 20);
        testsupport::FakeFault fault;
        fault.status = 500;
        _world->server.setFault("GET", "/sales-changed", fault);
        QTest::qWait(5); // the next time stamp differs from the first
        const std::optional<SyncAllReport> failing = awaitTask(SyncAllRunner::instance().runAllRegistered());
        _world->server.clearFaults();
        QVERIFY(failing);
        QVERIFY(failing->failedKinds.contains("Sales"));
        QVERIFY(!failing->failedKinds.contains("Sale Returns"));
        QVERIFY(!failing->failedKinds.contains("Estimates"));
        QVERIFY(SaleReturnKind::findByUuid("r-two"));
        QVERIFY(EstimateKind::findByUuid("e-two"));
        QCOMPARE(state::Preferences::getInt64("sales_last_sync"), salesTime);
    }
};

QTEST_MAIN(TestSyncAllDocuments)
#include "tst_sync_all_documents.moc"
