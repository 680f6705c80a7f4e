// The state layer: providers made at first use, auto-dispose after the last watcher,
// keep-alive for the container's life, change and listen callbacks, async values.
#include "core/state/async_value.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "support/test_environment.h"

#include <QObject>
#include <QTest>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

namespace {

// Follows objects made by providers through their life by counting how many were made and
// destroyed. Counter raises these two totals, and init() sets them back before each test, so the
// numbers checked belong to one test alone. Plain QObjects stand in for screens: destroying one
// ends its watch, and the counts then show whether the container let the object go. Two short
// coroutines supply a result and a failure for the async value test.
int g_made = 0;
int g_destroyed = 0;

class Counter : public state::StateNotifier<int> {
public:
    Counter() : StateNotifier(0) { ++g_made; }
    ~Counter() override { ++g_destroyed; }
    // Goes through setState, which is what sets off the watch and listen callbacks tested below.
    void increment() { setState(state() + 1); }
};

// The constants hold only the recipe; the object belongs to a container, so each test's own
// container makes its own Counter.
const state::Provider<Counter> autoCounter = state::Provider<Counter>::autoDispose(
    [](state::ProviderContainer&) { return std::make_shared<Counter>(); });
const state::Provider<Counter> keptCounter = state::Provider<Counter>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<Counter>(); });

// A provider whose object depends on another one and keeps it alive.
struct Doubler {
    // This pointer is all that keeps the auto-dispose counter alive, since the factory below reads
    // it without a watcher.
    std::shared_ptr<Counter> source;
    int value() const { return source->state() * 2; }
};
const state::Provider<Doubler> doubler = state::Provider<Doubler>::autoDispose(
    [](state::ProviderContainer& c) { return std::make_shared<Doubler>(Doubler{c.read(autoCounter)}); });

QCoro::Task<int> succeedLater() {
    // Even a wait of 0 ms suspends, so guard is given a task that is not finished yet and resumes
    // from the event loop.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return 7;
}
QCoro::Task<int> failLater() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    throw std::runtime_error("Failed to load products");
}

} // namespace

class TestProvider : public QObject {
    Q_OBJECT
private slots:
    void init() {
        g_made = g_destroyed = 0;
    }

    void madeAtFirstUseAndShared() {
        testsupport::TestEnvironment env;
        state::ProviderContainer c;
        QCOMPARE(g_made, 0);
        QVERIFY(!c.exists(keptCounter));
        auto a = c.read(keptCounter);
        auto b = c.read(keptCounter);
        QCOMPARE(g_made, 1);
        QCOMPARE(a.get(), b.get());
        QVERIFY(c.exists(keptCounter));
    }

    void keepAliveSurvivesWithoutHoldersUntilClear() {
        state::ProviderContainer c;
        Counter* first = nullptr;
        {
            QObject screen;
            auto counter = c.watch(keptCounter, &screen);
            counter->increment();
            // A raw pointer, so that the test itself does not keep the object alive.
            first = counter.get();
        }
        QCOMPARE(g_destroyed, 0);
        QCOMPARE(c.read(keptCounter).get(), first);
        QCOMPARE(c.read(keptCounter)->state(), 1);
        // The shared pointers returned by the reads above are already gone, so clear() drops the
        // last one and the destructor runs at once.
        c.clear();
        QCOMPARE(g_destroyed, 1);
    }

    void autoDisposeDroppedAfterLastWatcher() {
        state::ProviderContainer c;
        // On the heap, so that the test decides when each watcher goes and in which order.
        auto* first = new QObject;
        auto* second = new QObject;
        // The returned pointer lasts only for this statement; from then on the watchers alone keep
        // the counter.
        c.watch(autoCounter, first)->increment();
        c.watch(autoCounter, second);
        QCOMPARE(g_made, 1);
        delete first;
        QCOMPARE(g_destroyed, 0);  // still watched by the second
        QCOMPARE(c.read(autoCounter)->state(), 1);
        delete second;
        QCOMPARE(g_destroyed, 1);
        QVERIFY(!c.exists(autoCounter));
        // The next use makes a fresh one.
        QObject third;
        // State 0 instead of the earlier 1 shows a new object.
        QCOMPARE(c.watch(autoCounter, &third)->state(), 0);
        QCOMPARE(g_made, 2);
    }

    void autoDisposeKeptWhileSomeoneHoldsIt() {
        state::ProviderContainer c;
        std::shared_ptr<Counter> heldByTask;
        {
            QObject screen;
            heldByTask = c.watch(autoCounter, &screen);
        }
        QCOMPARE(g_destroyed, 0);
        // The container still finds an object whose watchers are gone as long as somebody holds
        // it, and makes no second one beside it.
        QCOMPARE(c.read(autoCounter).get(), heldByTask.get());  // same object while it lives
        heldByTask.reset();
        QCOMPARE(g_destroyed, 1);
        // Read without a watcher: only the caller keeps it.
        c.read(autoCounter);
        // The pointer returned by the read dies with its statement, which raises the count from 1
        // to 2.
        QCOMPARE(g_destroyed, 2);
    }

    void dependencyKeptByDependent() {
        state::ProviderContainer c;
        QObject screen;
        auto d = c.watch(doubler, &screen);
        // The read finds the counter that the Doubler holds, so one increment gives 1 * 2 = 2 and
        // only one Counter was ever made.
        c.read(autoCounter)->increment();
        QCOMPARE(d->value(), 2);
        QCOMPARE(g_made, 1);
    }

    void watchCallbackFollowsWatcher() {
        state::ProviderContainer c;
        int calls = 0;
        auto counter = c.read(keptCounter);
        {
            QObject screen;
            c.watch(keptCounter, &screen, [&calls] { ++calls; });
            counter->increment();
            counter->increment();
            QCOMPARE(calls, 2);
        }
        counter->increment();
        QCOMPARE(calls, 2);  // the watcher is gone, so is its callback
    }

    void listenGetsPreviousAndNext() {
        state::ProviderContainer c;
        QObject screen;
        QList<QPair<int, int>> seen;
        auto counter = c.listen(keptCounter, &screen, [&seen](const int& prev, const int& next) {
            seen.append({prev, next});
            // Throws at the second change, after noting it. The third pair, {2, 3}, shows that
            // neither the notifier nor the listener stops because of it.
            if (next == 2) throw std::runtime_error("listener failure stays inside");
        });
        counter->increment();
        counter->increment();
        counter->increment();
        QCOMPARE(seen, (QList<QPair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
    }

    void overrideReplacesFactory() {
        state::ProviderContainer c;
        // Makes the real object first, so the override must also replace one that already exists.
        c.read(keptCounter);
        c.overrideWith(keptCounter, [](state::ProviderContainer&) {
            auto fake = std::make_shared<Counter>();
            // Sets the fake apart: it reads 1 where a plain Counter would read 0.
            fake->increment();
            return fake;
        });
        QCOMPARE(c.read(keptCounter)->state(), 1);
    }

    void asyncValueGuard() {
        auto ok = QCoro::waitFor(state::AsyncValue<int>::guard([] { return succeedLater(); }));
        QVERIFY(ok.isData());
        QCOMPARE(ok.value(), 7);
        // The exception ends up inside the value, so waitFor returns normally here.
        auto failed = QCoro::waitFor(state::AsyncValue<int>::guard([] { return failLater(); }));
        QVERIFY(failed.hasError());
        QVERIFY(!failed.hasValue());
        QCOMPARE(failed.errorMessage(), QStringLiteral("Failed to load products"));
        // Asking a failed value for its data throws a logic_error, not the runtime_error that the
        // task threw.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, failed.value());
        // A refresh keeps the list that was shown.
        auto refreshing = state::AsyncValue<int>::loading().withPrevious(ok);
        QVERIFY(refreshing.isLoading());
        // Still loading, yet the earlier 7 can be read.
        QCOMPARE(*refreshing.valueOrNull(), 7);
    }
};

QTEST_MAIN(TestProvider)
#include "tst_provider.moc"
