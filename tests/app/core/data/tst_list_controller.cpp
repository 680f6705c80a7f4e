// The generic list controller on the tiny in-memory kind: loading, search, local writes,
// deletion and syncOnly with its outcome, last-sync time, single run and lifetime; and a count
// that meets a damaged store, on that kind and on a kind of the real store.
#include <QtTest>

#include "support/await_task.h"
using testsupport::awaitTask;
#include "app/core/data/gadget_kind.h"
#include "core/api/api_client.h"
#include "core/data/let_go.h"
#include "core/listkit/list_binding.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/kind_test_support.h"
#include <QRandomGenerator>
#include "support/test_environment.h"
#include "features/account_head/account_head_provider.h"
#include "features/branches/branch_provider.h"
#include "features/categories/category_provider.h"
#include "features/customers/customer_provider.h"
#include "features/customers/customer_repository_mobile.h"
#include "features/products/product_provider.h"
#include "features/supplier/supplier_provider.h"
#include "features/units/unit_provider.h"

using testsupport::FakeFault;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;

namespace {
void addLocal(const QString& uuid, const QString& name, qint64 updatedAt, bool synced = false) {
    GadgetEntity e;
    e.uuid = uuid;
    e.name = name;
    e.updatedAt = updatedAt;
    e.synced = synced;
    e.serverId = synced ? std::optional<qint64>(updatedAt) : std::nullopt;
    GadgetKind::put(e);
}
// The names a controller or a screen's search of it shows.
template <class List>
QStringList names(const List& list) {
    QStringList out;
    for (const Gadget& g : list.state().value().items) out << g.name;
    return out;
}

// A screen's search of a kind's shared list (the kind's provider, as every screen obtains it):
// it narrows that screen alone, follows the list's writes, and goes with the screen.
template <class Controller>
void searchIsItsScreensOwn(const state::Provider<Controller>& provider, const QList<typename Controller::Model>& records,
                           const QString& oneOf) {
    using Model = typename Controller::Model;
    const auto name = [](const Model& m, const QString&) -> QString {
        if constexpr (requires { m.name(); }) return m.name();
        else return m.name;
    };
    const auto shown = [](const auto& list) { return list.state().isData() ? int(list.state().value().items.size()) : -1; };
    auto& root = state::ProviderContainer::root();
    QObject offering; // a screen that offers the records: a picker, a drop-down, the counter
    auto shared = root.watch(provider, &offering);
    for (const Model& m : records) shared->createLocal(m);
    awaitTask(shared->refresh());
    QCOMPARE(shown(*shared), 2);

    auto listScreen = std::make_unique<QObject>();
    auto binding = std::make_unique<listkit::ControllerBinding<Controller>>(root.watch(provider, listScreen.get()), name);
    binding->watch(listScreen.get(), {});
    binding->search(QStringLiteral("zzz"));
    QTRY_COMPARE(binding->count(), 0);
    QCOMPARE(shown(*shared), 2);
    QObject openedMeanwhile;
    QCOMPARE(shown(*root.watch(provider, &openedMeanwhile)), 2);

    binding->search(oneOf);
    QTRY_COMPARE(binding->count(), 1);
    Model again = records.first(); // written elsewhere: the search reads its hits again
    again.uuid.clear();
    shared->createLocal(again);
    awaitTask(shared->refresh());
    QTRY_COMPARE(binding->count(), 2);
    QCOMPARE(shown(*shared), 3);

    binding.reset();
    listScreen.reset();
    QObject openedAfter;
    auto next = std::make_unique<listkit::ControllerBinding<Controller>>(root.watch(provider, &openedAfter), name);
    QCOMPARE(next->count(), 3);
    QCOMPARE(shown(*shared), 3);
}

// The customers of the real store (their lists are read in steps), with a count that can be
// made to meet damage.
class CountFailingCustomers : public data::LocalRepository<CustomerKind> {
public:
    static inline bool damaged = false;
    int getUnsyncedCount() const {
        if (damaged) throw objectstore::StoreException(objectstore::StoreError::Damaged, GadgetKind::damage);
        return LocalRepository::getUnsyncedCount();
    }
};
struct NoSync {
    QCoro::Task<SyncOutcome> sync(data::SyncProgress) { co_return SyncOutcome{}; }
};
struct CountFailingCustomerTraits {
    using Model = Customer;
    using Repository = CountFailingCustomers;
    using SyncService = NoSync;
    static SyncKind kind() { return SyncKind::customers; }
};
} // namespace

class TestListController : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<FakeServer> _server;

    static std::shared_ptr<GadgetController> makeUnwatched() {
        return std::make_shared<GadgetController>(std::make_shared<data::LocalRepository<GadgetKind>>(),
                                                  std::make_shared<GadgetSyncService>());
    }
    // A controller whose list a screen shows.
    static std::shared_ptr<GadgetController> make() {
        auto c = makeUnwatched();
        c->setWatched(true);
        return c;
    }
    std::optional<qint64> storedLastSync() { return state::Preferences::getInt64(QStringLiteral("branches_last_sync")); }

private slots:
    void init() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        // The store keeps where a kind's pull starts, also for the in-memory kind.
        awaitTask(ObjectBoxStore::init());
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        _server = std::make_unique<FakeServer>();
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        ApiClient::instance().setTimeout(std::chrono::milliseconds(3000));
        GadgetKind::reset();
    }
    void cleanup() {
        CountFailingCustomers::damaged = false;
        state::ProviderContainer::root().clear();
        if (ObjectBoxStore::isOpen()) ObjectBoxStore::close();
        _server.reset();
        _plugins.reset();
        _env.reset();
    }

    void loadsNewestFirstAndSearchesAsTyped() {
        addLocal("a", "Green Apple", 100, true);
        addLocal("b", "Apple", 300);
        addLocal("c", "Pear", 200);
        auto c = make();
        QVERIFY(c->state().isData()); // the store answers at once
        QCOMPARE(names(*c), QStringList({"Apple", "Pear", "Green Apple"}));
        QCOMPARE(c->unsyncedCount(), 2);
        QVERIFY(!c->hasMore());
        awaitTask(c->loadMore());
        QCOMPARE(c->state().value().items.size(), 3);
        QCOMPARE(c->page(), 1);

        GadgetController::Search search(c);
        search.search(" apple"); // the blank takes part: only the word after another word
        QCOMPARE(names(search), QStringList({"Green Apple"}));
        QCOMPARE(names(*c).size(), 3);
        search.search("   ");
        QCOMPARE(names(search).size(), 3);
    }

    // The console, the dashboard and a synchronisation obtain a controller for its count: it
    // reads its list only while a screen watches it and lets the rows go when none does.
    void readsItsListOnlyWhileWatched() {
        addLocal("a", "A", 100, true);
        addLocal("b", "B", 200);
        addLocal("c", "C", 300);
        state::ProviderContainer container;
        const auto provider = state::Provider<GadgetController>::autoDispose(
            [](state::ProviderContainer&) { return makeUnwatched(); });
        auto counted = container.read(provider);
        QCOMPARE(counted->unsyncedCount(), 2);
        QVERIFY(counted->state().isLoading());
        QVERIFY(awaitTask(counted->syncOnly()).ok());
        QCOMPARE(counted->unsyncedCount(), 0);
        QCOMPARE(GadgetKind::listReads, 0);

        auto screen = std::make_unique<QObject>();
        QCOMPARE(container.watch(provider, screen.get()), counted); // the same controller
        QVERIFY(counted->state().isData());
        QCOMPARE(names(*counted), QStringList({"C", "B", "A"}));
        auto second = std::make_unique<QObject>();
        container.watch(provider, second.get());
        QCOMPARE(GadgetKind::listReads, 1);
        screen.reset();
        QCoreApplication::processEvents();
        QVERIFY(counted->state().isData()); // another screen still shows it
        second.reset();
        QTRY_VERIFY(counted->state().isLoading());
        QVERIFY(!counted->isWatched());
        addLocal("d", "D", 400);
        awaitTask(counted->refresh());
        QCOMPARE(GadgetKind::listReads, 1);
        QCOMPARE(counted->unsyncedCount(), 1);
    }

    void localWritesCountAtOnceAndDeleteReloads() {
        auto c = make();
        QSignalSpy changed(c.get(), &state::StateNotifierBase::stateChanged);
        c->createLocal(Gadget{std::nullopt, QString(), "New", 0, false, std::nullopt});
        QCOMPARE(c->unsyncedCount(), 1);
        QCOMPARE(changed.count(), 0);
        QVERIFY(c->state().value().items.isEmpty()); // the caller refreshes
        const GadgetEntity stored = GadgetKind::records.begin()->second;
        QCOMPARE(QUuid(stored.uuid).version(), QUuid::Random);
        QCOMPARE(stored.deviceId, QString("unknown-device"));
        awaitTask(c->refresh());
        QCOMPARE(names(*c), QStringList({"New"}));

        addLocal("s", "Synced", 1, true);
        awaitTask(c->refresh());
        QCOMPARE(c->unsyncedCount(), 1);
        QCOMPARE(awaitTask(c->del("s")), std::nullopt);
        QCOMPARE(names(*c), QStringList({"New"}));
        QCOMPARE(c->unsyncedCount(), 2);
        QVERIFY(GadgetKind::findByUuid("s")->deleted);

        // A failed delete says why and leaves the list as it was.
        QCOMPARE(awaitTask(c->del("never-stored")), std::optional<QString>("the record is no longer stored"));
        GadgetKind::storeClosed = true;
        QCOMPARE(awaitTask(c->del("s")), std::optional<QString>("ObjectBoxStore not initialized"));
        // The store that refused the delete cannot count either: the count is none, not the last.
        QCOMPARE(c->unsyncedCount(), std::nullopt);
        QVERIFY(c->state().isData());
        QCOMPARE(names(*c), QStringList({"New"}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, c->createLocal(Gadget{}));
    }

    // A count that meets a damaged store is none, never 0, wherever it is made (a new
    // controller, a list read, a local write, a delete), and the store's message is logged; the
    // list read and the writes beside it succeed. The next count that can be made is taken.
    void aCountThatMeetsDamageIsNone() {
        addLocal("a", "A", 100, true);
        GadgetKind::countMeetsDamage = true;
        testsupport::CapturedOutput log;
        auto c = make();
        QCOMPARE(c->unsyncedCount(), std::nullopt);
        QCOMPARE(names(*c), QStringList({"A"}));
        c->createLocal(Gadget{std::nullopt, QString(), "New", 0, false, std::nullopt});
        QCOMPARE(c->unsyncedCount(), std::nullopt);
        QCOMPARE(awaitTask(c->del("a")), std::nullopt);
        QCOMPARE(c->unsyncedCount(), std::nullopt);
        QCOMPARE(names(*c), QStringList({"New"}));
        const QStringList lines = log.lines();
        QVERIFY(!lines.isEmpty());
        for (const QString& line : lines)
            QCOMPARE(line, "❌ Count failed (Branches): " + QString::fromStdString(GadgetKind::damage));

        GadgetKind::countMeetsDamage = false;
        awaitTask(c->refresh());
        QCOMPARE(c->unsyncedCount(), 2); // the new one and the deleted one
    }

    // A list read in steps counts again only after a write; a count that failed is made again
    // at the next read, written to or not.
    void aFailedCountIsMadeAgainAtTheNextRead() {
        awaitTask(ObjectBoxStore::init());
        CustomerEntity kept;
        kept.uuid = "kept";
        kept.name = "Meena Stores";
        kept.updatedAt = 1;
        CustomerKind::put(kept);
        CountFailingCustomers::damaged = true;
        auto c = std::make_shared<data::ListController<CountFailingCustomerTraits>>(
            std::make_shared<CountFailingCustomers>(), std::make_shared<NoSync>());
        c->setWatched(true);
        QTRY_VERIFY(c->state().isData());
        QCOMPARE(c->state().value().items.size(), 1);
        QCOMPARE(c->unsyncedCount(), std::nullopt);
        CountFailingCustomers::damaged = false;
        awaitTask(c->refresh());
        QCOMPARE(c->unsyncedCount(), 1);
    }

    // A uuid names one record: creating with a stored uuid updates that record.
    void createWithAStoredUuidUpdatesIt() {
        addLocal("twin", "Before", 1, true);
        auto c = make();
        c->createLocal(Gadget{std::nullopt, "twin", "After", 0, false, std::nullopt});
        QCOMPARE(GadgetKind::records.size(), std::size_t(1));
        const GadgetEntity& e = GadgetKind::records.begin()->second;
        QCOMPARE(e.name, QString("After"));
        QCOMPARE(e.serverId, std::optional<std::int64_t>(1)); // the server still knows it by its id
        QVERIFY(!e.synced);
    }

    // A search's list is shown at once, and the long list it replaces is let go in later
    // turns, by its last holder alone (a screen's list model shares it; it is never copied).
    // Searches typed while it is let go show their own lists; the controller's whole list is
    // never narrowed; nothing is left behind, also when the screen goes.
    void replacedLongListIsLetGoInSteps() {
        for (int i = 0; i < 3000; ++i) addLocal(QStringLiteral("g%1").arg(i), i % 1000 == 7 ? "Bolt" : "Nut", i + 1);
        auto c = make();
        auto screen = std::make_unique<listkit::ControllerBinding<GadgetController>>(
            c, [](const Gadget& g, const QString&) { return g.name; });
        auto watcher = std::make_unique<QObject>();
        screen->watch(watcher.get(), {});
        QCOMPARE(screen->count(), 3000);

        screen->search("nut");
        QCOMPARE(screen->count(), 2997);
        QCOMPARE(data::elementsBeingLetGo(), 0); // the controller still shows the whole list
        screen->search("bolt");
        QCOMPARE(screen->count(), 3);
        QCOMPARE(data::elementsBeingLetGo(), 2997);
        screen->search("nut");
        QCOMPARE(screen->count(), 2997);
        screen->search("bo");
        QCOMPARE(screen->count(), 3);
        QCOMPARE(names(*c).size(), 3000);
        QVERIFY(data::elementsBeingLetGo() <= 2 * 2997);
        QTRY_COMPARE(data::elementsBeingLetGo(), 0);

        screen->search("");
        QCOMPARE(screen->count(), 3000);
        watcher.reset(); // the screen goes first, then the controller's rows
        screen.reset();
        c->setWatched(false);
        QTRY_VERIFY(c->state().isLoading());
        QTRY_COMPARE(data::elementsBeingLetGo(), 0);
    }

    // Every kind with a searchable list: one screen's search never narrows what another
    // screen reads of the shared list, nor outlives its screen.
    void aSearchIsItsScreensOwn_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"customer", "supplier", "branch", "account head", "product", "category", "unit"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aSearchIsItsScreensOwn() {
        QFETCH(QString, kind);
        awaitTask(ObjectBoxStore::init());
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        const QString alpha = QStringLiteral("Alpha One"), beta = QStringLiteral("Beta Two");
        const auto named = [](auto model, const QString& name) {
            if constexpr (requires { model.translations; }) model.translations = jsonio::Translations{{"en", name}};
            else model.name = name;
            return model;
        };
        if (kind == "customer") {
            Customer c;
            c.phone = "98450";
            searchIsItsScreensOwn(customerProvider, {named(c, alpha), named(c, beta)}, "alpha");
        } else if (kind == "supplier") {
            searchIsItsScreensOwn(supplierProvider, {named(Supplier{}, alpha), named(Supplier{}, beta)}, "alpha");
        } else if (kind == "branch") {
            searchIsItsScreensOwn(branchProvider, {named(Branch{}, alpha), named(Branch{}, beta)}, "alpha");
        } else if (kind == "account head") {
            AccountHead h;
            h.type = "income";
            searchIsItsScreensOwn(accountHeadProvider, {named(h, alpha), named(h, beta)}, "alpha");
        } else if (kind == "product") {
            searchIsItsScreensOwn(productProvider, {named(Product{}, alpha), named(Product{}, beta)}, "alpha");
        } else if (kind == "category") {
            searchIsItsScreensOwn(categoryProvider, {named(Category{}, alpha), named(Category{}, beta)}, "alpha");
        } else {
            Unit u;
            u.code = "U";
            searchIsItsScreensOwn(unitProvider, {named(u, alpha), named(u, beta)}, "alpha");
        }
    }

    // A seeded walk of what screens do with one kind's shared list (customers of the real
    // store, long enough to be read in steps), checked against a model of the live records:
    // screens open and close and search as typed, records are written and deleted elsewhere
    // and the list refreshed, with a few turns of the event loop between. A screen without a
    // search always shows the shared list; once the reads end, the shared list holds every
    // live record and each screen the records its own search matches.
    void screensSearchingAgainstAModel_data() {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {1u, 61u, 2026u}) QTest::addRow("seed %u", seed) << seed;
    }
    void screensSearchingAgainstAModel() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        awaitTask(ObjectBoxStore::init());
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        using Binding = listkit::ControllerBinding<CustomerController>;
        const QStringList syllables{"ka", "ve", "ri", "ma", "ta"};
        const auto word = [&] {
            QString w;
            for (int n = 1 + random.bounded(3); n > 0; --n) w += syllables[random.bounded(syllables.size())];
            return w;
        };
        QMap<QString, QString> live; // uuid -> name
        int made = 0;
        const auto add = [&](CustomerController& list) {
            Customer c;
            c.uuid = QStringLiteral("c-%1").arg(++made);
            c.name = word() + QLatin1Char(' ') + word();
            c.phone = QString::number(9845000 + made);
            list.createLocal(c);
            live.insert(c.uuid, c.name);
        };
        auto& root = state::ProviderContainer::root();
        QObject dashboard;
        auto shared = root.watch(customerProvider, &dashboard);
        for (int i = 0; i < 240; ++i) add(*shared);
        awaitTask(shared->refresh());

        struct Screen {
            std::unique_ptr<QObject> watcher = std::make_unique<QObject>();
            std::unique_ptr<Binding> binding;
            QString query;
        };
        std::vector<Screen> screens;
        const auto uuids = [](const auto& rows) {
            QStringList out;
            for (const Customer& c : rows) out << c.uuid;
            out.sort();
            return out;
        };
        const auto matching = [&](const QString& query) {
            QStringList out;
            for (auto it = live.cbegin(); it != live.cend(); ++it)
                if (query.trimmed().isEmpty() || it.value().toLower().contains(query.toLower())) out << it.key();
            out.sort();
            return out;
        };
        const auto rowsOf = [](Binding& b) { return static_cast<Binding&>(b).itemModel().items(); };
        const auto settled = [&] {
            if (!shared->state().isData() || uuids(shared->state().value().items) != matching(QString())) return false;
            for (Screen& screen : screens)
                if (uuids(rowsOf(*screen.binding)) != matching(screen.query)) return false;
            return true;
        };
        for (int step = 0; step < 300; ++step) {
            const QString where = QStringLiteral("seed %1, step %2").arg(seed).arg(step);
            switch (random.bounded(7)) {
            case 0: { // a list screen or a picker opens
                Screen screen;
                screen.binding = std::make_unique<Binding>(root.watch(customerProvider, screen.watcher.get()),
                                                           [](const Customer& c, const QString&) { return c.name; });
                screen.binding->watch(screen.watcher.get(), {});
                screens.push_back(std::move(screen));
                break;
            }
            case 1: // one closes
                if (!screens.empty()) screens.erase(screens.begin() + random.bounded(int(screens.size())));
                break;
            case 2:
            case 3: { // one searches as typed: a part of a name, nothing, a blank, a word after a blank
                if (screens.empty()) break;
                Screen& screen = screens[random.bounded(int(screens.size()))];
                const int choice = random.bounded(5);
                screen.query = choice == 0 ? QString() : choice == 1 ? QStringLiteral("zzz")
                             : choice == 2 ? QStringLiteral("   ") : choice == 3 ? QLatin1Char(' ') + word() : word();
                screen.binding->search(screen.query);
                break;
            }
            case 4: { // a record written elsewhere, the list refreshed
                add(*shared);
                QCoro::Task<void> refreshing = shared->refresh();
                Q_UNUSED(refreshing);
                break;
            }
            case 5: { // one deleted
                if (live.isEmpty()) break;
                const QString uuid = live.keys().at(random.bounded(int(live.size())));
                live.remove(uuid);
                QCoro::Task<std::optional<QString>> deleting = shared->del(uuid);
                Q_UNUSED(deleting);
                break;
            }
            default: // a few turns of the event loop
                for (int turn = random.bounded(4); turn > 0; --turn) QCoreApplication::processEvents();
            }
            for (Screen& screen : screens)
                if (screen.query.trimmed().isEmpty() && shared->state().isData())
                    QVERIFY2(rowsOf(*screen.binding) == shared->state().value().items, qPrintable(where));
            if (step % 25 == 24) {
                for (int turn = 0; turn < 100 && !settled(); ++turn) QCoreApplication::processEvents();
                QVERIFY2(settled(), qPrintable(where));
            }
        }
    }

    void cleanSyncRenewsTheLastSyncTime() {
        addLocal("a", "A", 100);
        auto c = make();
        QCOMPARE(c->lastSyncText(), QString("Never synced"));
        QList<bool> loadingSeen;
        QObject context;
        c->onStateChanged(&context, [&] { loadingSeen << c->state().isLoading(); });
        const SyncOutcome outcome = awaitTask(c->syncOnly());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errors.join('\n')));
        QCOMPARE(outcome.kind, SyncKind::branches);
        QCOMPARE(loadingSeen, (QList<bool>{true, false}));
        QVERIFY(c->state().isData());
        QVERIFY(!c->isSyncing());
        QCOMPARE(c->syncCurrent(), 1);
        QCOMPARE(c->syncTotal(), 1);
        QCOMPARE(c->unsyncedCount(), 0);
        QVERIFY(c->lastSync());
        QCOMPARE(storedLastSync(), c->lastSync());
        QVERIFY(c->lastSyncText() != "Never synced");
        // A new controller reads the stored time.
        QCOMPARE(make()->lastSync(), c->lastSync());
    }

    void failedSyncKeepsTheOldTimeAndReportsWhatFailed_data() {
        QTest::addColumn<QString>("failing"); // "push", "pull" or "unreachable"
        QTest::newRow("push") << "push";
        QTest::newRow("pull") << "pull";
        QTest::newRow("unreachable") << "unreachable";
    }
    void failedSyncKeepsTheOldTimeAndReportsWhatFailed() {
        QFETCH(QString, failing);
        state::Preferences::setInt64("branches_last_sync", 1234);
        addLocal("a", "A", 100);
        FakeFault fault;
        fault.status = 500;
        if (failing == "push") _server->setFault("POST", "/branches-upsert", fault);
        if (failing == "pull") _server->setFault("GET", "/branches-changed", fault);
        if (failing == "unreachable") ApiClient::instance().setBaseUrl(QUrl("http://127.0.0.1:1"));
        auto c = make();
        const SyncOutcome outcome = awaitTask(c->syncOnly());
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.pushFailed, failing == "pull" ? 0 : 1);
        QCOMPARE(outcome.pullOk, failing == "push");
        QVERIFY(c->state().isData());
        QCOMPARE(c->lastSync(), 1234);
        QCOMPARE(storedLastSync(), 1234);
        QCOMPARE(c->unsyncedCount(), failing == "pull" ? 0 : 1);
    }

    void closedStoreBecomesTheErrorState() {
        auto c = make();
        ObjectBoxStore::close();
        GadgetKind::storeClosed = true;
        const SyncOutcome outcome = awaitTask(c->syncOnly());
        QVERIFY(!outcome.ok());
        QVERIFY(outcome.errors.first().contains("ObjectBoxStore not initialized"));
        QVERIFY(c->state().hasError());
        QVERIFY(!c->isSyncing());
        QVERIFY(!c->lastSync());
        QVERIFY(_server->requests().isEmpty());
    }

    void secondSyncWhileRunningReturnsAtOnce() {
        addLocal("a", "A", 100);
        FakeFault slow;
        slow.delayMs = 200;
        _server->setFault("POST", "/branches-upsert", slow);
        auto c = make();
        QCoro::Task<SyncOutcome> first = c->syncOnly();
        QVERIFY(c->isSyncing());
        const SyncOutcome second = awaitTask(c->syncOnly());
        QVERIFY(second.alreadyRunning);
        QVERIFY(!second.ok());
        QVERIFY(awaitTask(std::move(first)).ok());
        QCOMPARE(_server->requestsTo("POST", "/branches-upsert").size(), 1);
    }

    void controllerDroppedDuringSyncLetsTheRunFinish() {
        addLocal("a", "A", 100);
        FakeFault slow;
        slow.delayMs = 100;
        _server->setFault("POST", "/branches-upsert", slow);
        auto c = make();
        QCoro::Task<SyncOutcome> running = c->syncOnly();
        c.reset();
        const SyncOutcome outcome = awaitTask(std::move(running));
        QVERIFY(outcome.ok());
        QVERIFY(GadgetKind::findByUuid("a")->synced);
    }
};

QTEST_GUILESS_MAIN(TestListController)
#include "tst_list_controller.moc"
