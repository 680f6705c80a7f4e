// A synchronisation still running when its user logs out: the logout waits for it (or stops
// it after the cap), and nothing of it reaches the next user's session or store.
#include <QtTest>

#include "support/await_task.h"
#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_activity.h"
#include "features/auth/auth_controller.h"
#include "features/products/product_repository_mobile.h"
#include "features/products/product_sync_service_mobile.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

using testsupport::awaitTask;
using testsupport::FakeFault;
using testsupport::FakeRequest;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;

namespace {

Product named(const QString& uuid, const QString& name) {
    Product p;
    p.uuid = uuid;
    p.translations.insert("en", name);
    return p;
}

} // namespace

class TestSyncAcrossSessions : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment _env;
    testsupport::FakePluginRegistry _plugins;

private slots:
    void initTestCase() { awaitTask(ObjectBoxStore::init()); }
    void cleanup() { SyncActivity::instance().setCap(std::chrono::milliseconds(30000)); }

    void logoutAndLoginDuringASync_data() {
        QTest::addColumn<bool>("capReached");
        QTest::newRow("logout waits for the run") << false;
        QTest::newRow("logout stops the run at the cap") << true;
    }
    void logoutAndLoginDuringASync() {
        QFETCH(bool, capReached);
        state::Preferences::clear();
        _plugins.secureStorage().values().clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        FakeServer server;
        FakeSyncRoutes::install(server);
        QVERIFY(server.listen());
        ApiClient::instance().setBaseUrl(server.baseUrl());
        ApiClient::instance().setTimeout(std::chrono::milliseconds(5000));
        state::ProviderContainer container;
        auto auth = container.read(authControllerProvider);
        // The first user's record may still be unsent: the logout goes on all the same.
        auth->setLogoutQuestion([](QWidget*, std::optional<int>) -> QCoro::Task<bool> { co_return true; });
        QTRY_VERIFY(auth->state().initialized);
        ProductRepository repository;

        // The first user writes a product and starts a sync the server answers slowly.
        awaitTask(auth->login(nullptr, "admin@demo.test", "admin-pass-1"));
        QVERIFY(auth->state().user);
        const QString firstToken = _plugins.secureStorage().values().value("token");
        repository.createLocal(named("p-first", "First user's tea"));
        FakeFault slow;
        // Stopped at the cap, the run's answer must still be out when the second user writes.
        slow.delayMs = capReached ? 2000 : 300;
        slow.times = 1;
        server.setFault("POST", "/products-upsert", slow);
        ProductSyncServiceImpl firstSync(std::make_shared<ProductService>());
        const data::SyncProgress none;
        QCoro::Task<SyncOutcome> running = firstSync.sync(none);
        QTRY_COMPARE(server.requestsTo("POST", "/products-upsert").size(), 1);

        // Logout and a login as another user while the answer is still on its way.
        if (capReached) SyncActivity::instance().setCap(std::chrono::milliseconds(0));
        awaitTask(auth->logout());
        QCOMPARE(SyncActivity::instance().running(), capReached ? 1 : 0);
        awaitTask(auth->login(nullptr, "staff@demo.test", "staff-pass-1"));
        const QString secondToken = _plugins.secureStorage().values().value("token");
        QVERIFY(!secondToken.isEmpty() && secondToken != firstToken);
        repository.createLocal(named("p-second", "Second user's rice"));

        const SyncOutcome first = awaitTask(std::move(running));
        QCOMPARE(first.ok(), !capReached);
        // The first run's late answer did not land on the second user's record.
        QVERIFY(!ProductKind::findByUuid("p-second")->serverId);
        QVERIFY(!ProductKind::findByUuid("p-first"));
        QVERIFY(!data::pullMark(ProductKind::spec()));
        ProductSyncServiceImpl secondSync(std::make_shared<ProductService>());
        const SyncOutcome second = awaitTask(secondSync.sync(none));
        QVERIFY2(second.ok(), qPrintable(second.errors.join('\n')));

        // No request carries the second token for the first user's records.
        for (const FakeRequest& r : server.requests()) {
            if (r.bearerToken() != secondToken) continue;
            QVERIFY2(!r.body.contains("p-first"), r.body.constData());
        }
        // Each user's record has its own server id, and the second store holds only its own.
        const qint64 firstId = FakeSyncRoutes::find(server, "products", "p-first")["id"].get<qint64>();
        const qint64 secondId = FakeSyncRoutes::find(server, "products", "p-second")["id"].get<qint64>();
        QVERIFY(firstId != secondId);
        const auto mine = ProductKind::findByUuid("p-second");
        QVERIFY(mine && mine->synced);
        QCOMPARE(mine->serverId, std::optional<std::int64_t>(secondId));
        QVERIFY(!ProductKind::findByServerId(firstId) || ProductKind::findByServerId(firstId)->uuid == "p-first");
        // The second user's first pull starts from 0.
        QList<qint64> since;
        for (const FakeRequest& r : server.requestsTo("GET", "/products-changed"))
            if (r.bearerToken() == secondToken) since << r.query.queryItemValue("since").toLongLong();
        QCOMPARE(since.value(0, -1), 0);
    }
};

QTEST_MAIN(TestSyncAcrossSessions)
#include "tst_sync_across_sessions.moc"
