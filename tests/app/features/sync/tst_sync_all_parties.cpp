// "Sync All" with the real branch, account-head, supplier and customer controllers in their
// registry slots, against the fake server: they run first, in that order; the pending count
// the dashboard adds up falls to 0; a supplier the server holds in a shape the reader refuses
// fails the suppliers alone while the others arrive.
#include <QtTest>

#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/account_head/account_head_provider.h"
#include "features/branches/branch_provider.h"
#include "features/customers/customer_provider.h"
#include "features/supplier/supplier_provider.h"
#include "features/sync/sync_all_runner.h"
#include "support/await_task.h"
#include "support/fake_sync_routes.h"
#include "support/server_fixture.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeSyncRoutes;

namespace {

std::optional<int> pendingTotal() { return ::pendingTotal(SyncRegistry::instance().obtainAll()); }

} // namespace

class TestSyncAllParties : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;

private slots:
    void initTestCase() {
        _world = std::make_unique<testsupport::ServerFixture>();
        awaitTask(ObjectBoxStore::init());
    }
    void cleanupTestCase() {
        state::ProviderContainer::root().clear();
        _world.reset();
    }

    void partiesRunFirstAndTheirFailureIsNamed() {
        // The controllers live while something watches them, as the console's cards do.
        QObject console;
        auto& container = state::ProviderContainer::root();
        auto branches = container.watch(branchProvider, &console);
        auto heads = container.watch(accountHeadProvider, &console);
        auto suppliers = container.watch(supplierProvider, &console);
        auto customers = container.watch(customerProvider, &console);
        Customer asha;
        asha.name = "Asha";
        asha.phone = "98450";
        customers->createLocal(asha);
        Supplier kaveri;
        kaveri.name = "Kaveri";
        suppliers->createLocal(kaveri);
        Branch north;
        north.name = "North";
        branches->createLocal(north);
        AccountHead rent;
        rent.name = "Rent";
        rent.type = "expense";
        heads->createLocal(rent);
        QCOMPARE(pendingTotal(), 4);

        // One supplier on the server with "status": 1, one the reader accepts.
        FakeSyncRoutes::putRaw(_world->server, "suppliers",
                               Json::parse(R"({"uuid": "s-bad", "name": "Bad", "status": 1, "updated_at": 5})"), 5);
        FakeSyncRoutes::put(_world->server, "suppliers",
                            Json::parse(R"({"uuid": "s-good", "name": "Good", "updated_at": 6})"));

        const std::optional<SyncAllReport> report = awaitTask(SyncAllRunner::instance().runAllRegistered());
        QVERIFY(report);
        QStringList upserts;
        for (const auto& request : _world->server.requests())
            if (request.method == "POST") upserts << request.path;
        QCOMPARE(upserts.mid(0, 4), QStringList({"/branches-upsert", "/account-heads-upsert", "/suppliers-upsert",
                                                 "/customers-upsert"}));
        QCOMPARE(report->outcomes.at(0).kind, SyncKind::branches);
        QCOMPARE(report->outcomes.at(3).kind, SyncKind::customers);
        QVERIFY(report->failedKinds.contains("Suppliers"));
        QVERIFY(!report->failedKinds.contains("Branches"));
        QVERIFY(!report->failedKinds.contains("Account Heads"));
        QVERIFY(!report->failedKinds.contains("Customers"));
        QCOMPARE(pendingTotal(), 0);
        QCOMPARE(suppliers->state().value().items.size(), 2); // Kaveri and the good one
        QVERIFY(state::Preferences::getInt64("customers_last_sync"));
        QVERIFY(!state::Preferences::getInt64("suppliers_last_sync"));
    }
};

QTEST_MAIN(TestSyncAllParties)
#include "tst_sync_all_parties.moc"
