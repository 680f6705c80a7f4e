/*
 * Drives the sync console against a registry whose slots hold fakes, so that card texts, the badge
 * and a whole run can be checked without a server. A fake's counts and results are set by hand;
 * the screen reads them when it is built, when a list publishes, or while a run goes on. The
 * registry, the theme and the run are shared by the whole process, so each test puts back what it
 * changed and waits for its run to end. Indexes into the fakes and the cards are positions in the
 * run order: 0 is branches, 8 products, 13 estimates.
 */
#include "app/core/data/gadget_kind.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "core/widgets/snack_bar.h"
#include "fake_syncable_list.h"
#include "features/sync/screens/sync_screen.h"
#include "features/sync/sync_all_runner.h"
#include "support/await_task.h"
#include "support/contrast_audit.h"
#include "support/test_environment.h"

#include <QAccessible>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

using testsupport::awaitTask;

namespace {

// Fills every slot of the registry with a fake (or leaves it empty) and restores the real
// factories afterwards.
class FakeRegistry {
public:
    // The empty slots are positions in the run order, not SyncKind values. A fake is made even for
    // an empty slot, so that an index means the same kind in every test. The fakes write to the
    // log during a run, so it has to outlive the run.
    explicit FakeRegistry(QStringList* log, QList<int> emptySlots = {}) {
        for (std::size_t i = 0; i < kSyncKindCount; ++i) {
            const SyncKind kind = kSyncRunOrder[i];
            auto fake = std::make_shared<FakeSyncableList>(kind, log);
            fake->result = FakeSyncableList::success();
            fakes.push_back(fake);
            SyncRegistry::Factory previous;
            if (emptySlots.contains(int(i))) {
                // The factory is read before the kind is unregistered, so that the destructor can
                // put it back.
                previous = SyncRegistry::instance().factory(kind);
                SyncRegistry::instance().unregisterKind(kind);
            } else {
                // The factory holds its own reference to the fake, so the fake lives on while
                // registered even if the test drops it from its list.
                SyncRegistry::instance().registerKind(kind, [fake] { return fake; }, &previous);
            }
            _previous.push_back(previous);
        }
    }
    ~FakeRegistry() {
        for (std::size_t i = 0; i < kSyncKindCount; ++i) {
            // An empty factory means that the kind had none before the test, so the slot is
            // emptied again rather than filled.
            if (_previous[i])
                SyncRegistry::instance().registerKind(kSyncRunOrder[i], _previous[i]);
            else
                SyncRegistry::instance().unregisterKind(kSyncRunOrder[i]);
        }
    }
    std::vector<std::shared_ptr<FakeSyncableList>> fakes;

private:
    std::vector<SyncRegistry::Factory> _previous;
};

// A missing or hidden bar reads as an empty string, so a test can poll this until the message
// shows.
QString snackText(QWidget* w) {
    QLabel* bar = widgets::currentSnackBar(w);
    return bar && bar->isVisible() ? bar->text() : QString();
}

}  // namespace

class TestSyncScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    void init() { _env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { _env.reset(); }

    void cardsInRunOrderWithTheirState() {
        QStringList log;
        FakeRegistry registry(&log, {13});  // estimates not available yet
        registry.fakes[8]->unsynced = 3;    // products
        registry.fakes[8]->lastText = "7/3/2026 09:05";
        SyncScreen screen;
        screen.show();

        QStringList titles;
        for (auto* card : screen.syncCards()) titles << card->accessibleName();
        QCOMPARE(titles, (QStringList{"Branches", "Account Heads", "Suppliers", "Customers", "Payments", "Receipts",
                                      "Units", "Categories", "Products", "Purchases", "Purchase Retrun", "Sales",
                                      "Sale Returns", "Estimates"}));
        QCOMPARE(screen.syncCards()[0]->lastSyncLine(), QString("Last sync: Never synced"));
        QCOMPARE(screen.syncCards()[0]->pendingLine(), QString("Pending changes: 0"));
        QCOMPARE(screen.syncCards()[8]->lastSyncLine(), QString("Last sync: 7/3/2026 09:05"));
        QCOMPARE(screen.syncCards()[8]->pendingLine(), QString("Pending changes: 3"));
        QVERIFY(!screen.syncCards()[13]->isAvailable());
        QCOMPARE(screen.syncCards()[13]->lastSyncLine(), QString("Not yet available"));
        QCOMPARE(screen.badgeText(), QString("3"));

        // A published state redraws: the badge follows the counts.
        registry.fakes[0]->unsynced = 97;
        // 97 and the 3 of products make 100, more than two digits, which the badge shows as 99+.
        registry.fakes[0]->publish();
        QCOMPARE(screen.badgeText(), QString("99+"));
        registry.fakes[0]->unsynced = 0;
        registry.fakes[8]->unsynced = 0;
        // Only products publishes, yet the badge must also take up the zero set on branches: it
        // adds up all counts anew, and a total of 0 leaves it empty.
        registry.fakes[8]->publish();
        QCOMPARE(screen.badgeText(), QString());
    }

    // A kind whose count met a damaged store says that it could not be counted, in the colour
    // of the lists' failure texts, to the eye and to a screen reader; the console adds up no
    // total it could not make. Once the store counts again, so does the card.
    void aCountThatFailedIsSaidSo_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aCountThatFailedIsSaidSo() {
        QFETCH(bool, dark);
        QStringList log;
        FakeRegistry registry(&log);
        registry.fakes[8]->unsynced = 3; // products
        GadgetKind::reset();
        // Set before the screen is built, so that the first count it shows is already the failed
        // one.
        GadgetKind::countMeetsDamage = true;
        // The real controller in the first slot (the gadgets travel as branches).
        auto damaged = std::make_shared<GadgetController>(std::make_shared<data::LocalRepository<GadgetKind>>(),
                                                          std::make_shared<GadgetSyncService>());
        // Takes the place of the fake in slot 0. The registry fixture kept the factory from before
        // its fake, so its destructor still restores the right one.
        SyncRegistry::instance().registerKind(SyncKind::branches, [damaged] { return damaged; });
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        // A failed check returns from the test at once, so the theme is put back by a guard. It is
        // declared before the screen and so runs after the screen is gone.
        const auto lightAgain = qScopeGuard([] { AppTheme::apply(AppTheme::lightTheme()); });
        SyncScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        SyncCard* card = screen.syncCards()[0];
        const QString failed = QStringLiteral("Pending changes: could not be counted");
        QCOMPARE(card->pendingLine(), failed);
        auto* line = card->findChild<QLabel*>(QStringLiteral("SyncCardPending"));
        QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), failed);
        QCOMPARE(line->palette().color(line->foregroundRole()), AppTheme::current().errorText);
        QCOMPARE(screen.syncCards()[8]->pendingLine(), QString("Pending changes: 3"));
        QCOMPARE(screen.pendingTotal(), std::nullopt);
        QCOMPARE(screen.badgeText(), QString()); // no total: one kind is not counted
        const testsupport::ContrastAudit audit = testsupport::contrastAudit(card);
        QVERIFY2(audit.faults.isEmpty(), qPrintable(audit.faults.join(QLatin1Char('\n'))));

        GadgetKind::countMeetsDamage = false;
        // The damage is over, but the card changes only with a new count; the total is then 0 for
        // branches and 3 for products.
        awaitTask(damaged->refresh());
        QCOMPARE(card->pendingLine(), QString("Pending changes: 0"));
        QCOMPARE(screen.badgeText(), QString("3"));
    }

    void progressLineWhileAKindSynchronises() {
        QStringList log;
        FakeRegistry registry(&log);
        SyncGate gate;
        auto customers = registry.fakes[3];
        customers->gate = &gate;
        SyncScreen screen;
        screen.show();
        auto run = screen.syncAll();
        // Checked without waiting: the run has already passed the three kinds before customers and
        // stands at the gate when syncAll returns.
        QVERIFY(customers->isSyncing());
        customers->current = 2;
        customers->total = 5;  // a progress report: nothing is published
        // Polled, because no publish tells the card of the new numbers.
        QTRY_COMPARE(screen.syncCards()[3]->progressLine(), QString("Syncing 2 of 5"));
        gate.release();
        QTRY_VERIFY(!SyncAllRunner::instance().isRunning());
        QCOMPARE(screen.syncCards()[3]->progressLine(), QString());
    }

    void syncAllEndsWithItsMessage_data() {
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("all succeed") << QList<int>{} << "All data synced successfully";
        QTest::newRow("two kinds fail, all are tried") << QList<int>{8, 12} << "Sync failed: Products, Sale Returns";
    }
    void syncAllEndsWithItsMessage() {
        QFETCH(QList<int>, failing);
        QFETCH(QString, message);
        QStringList log;
        FakeRegistry registry(&log);
        for (int i : failing) {
            registry.fakes[i]->result.pushFailed = 1;
            registry.fakes[i]->result.errors << "HTTP 500";
        }
        SyncScreen screen;
        screen.show();
        screen.syncAllButton()->click();
        QTRY_COMPARE(snackText(&screen), message);
        // One entry for each kind, so the failures at 8 and 12 did not stop the run before
        // estimates.
        QCOMPARE(log.size(), 14);
        QCOMPARE(log.first(), QString("Branches"));
        QCOMPARE(log.last(), QString("Estimates"));
    }

    void secondPressIsIgnoredAndClosingTheConsoleIsSafe() {
        QStringList log;
        FakeRegistry registry(&log);
        SyncGate gate;
        registry.fakes[5]->gate = &gate;  // receipts hold the run
        auto* screen = new SyncScreen;
        screen->show();
        screen->syncAllButton()->click();
        // Branches to receipts, slots 0 to 5, have each logged their start; receipts logs before
        // it stops at the gate.
        QCOMPARE(log.size(), 6);
        screen->syncAllButton()->click();
        QCOMPARE(log.size(), 6);  // the second press started nothing

        delete screen;  // the console closes mid-run
        // Drops the test's own references too, so the rest of the run has to live on what the
        // registry and the runner hold.
        registry.fakes.clear();
        gate.release();
        // The gate and the log are locals of this test, so the run must be over before it returns.
        QTRY_VERIFY(!SyncAllRunner::instance().isRunning());
        // The eight kinds after receipts still ran, with no screen left.
        QCOMPARE(log.size(), 14);
    }
};

QTEST_MAIN(TestSyncScreen)
#include "tst_sync_screen.moc"
