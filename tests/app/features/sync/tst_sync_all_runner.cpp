/*
 * Runs SyncAllRunner over fake lists, one for each kind in kSyncRunOrder, and compares the order
 * of their calls and the final report with what each row expects. The fakes share one log, which
 * they write to as a run reaches them, so the log shows the order in which kinds were tried. Since
 * the fakes are built in run order, a number in a test row is a position in that order. The runner
 * is a single shared instance, so each test must leave it idle for the next one.
 */
#include "fake_syncable_list.h"
#include "features/sync/sync_all_runner.h"
#include "support/test_environment.h"

#include <QtTest>

namespace {

using Lists = std::vector<std::shared_ptr<FakeSyncableList>>;

// Every fake starts out successful, and a test then spoils the ones it needs. The fakes keep the
// pointer to the log, so the log must outlive them.
Lists makeFakes(QStringList* log) {
    Lists lists;
    for (SyncKind kind : kSyncRunOrder) {
        auto list = std::make_shared<FakeSyncableList>(kind, log);
        list->result = FakeSyncableList::success();
        lists.push_back(list);
    }
    return lists;
}

// The new vector shares ownership of the same fakes. Emptying a slot in it leaves the fake itself
// alive in the caller's Lists.
std::vector<std::shared_ptr<SyncableList>> asSyncable(const Lists& fakes) {
    return {fakes.begin(), fakes.end()};
}

QStringList allTitles() {
    QStringList titles;
    for (SyncKind kind : kSyncRunOrder) titles.append(syncKindTitle(kind));
    return titles;
}

}  // namespace

class TestSyncAllRunner : public QObject {
    Q_OBJECT
private slots:
    void runsEveryKindInOrderAndReportsFailures_data();
    void runsEveryKindInOrderAndReportsFailures();
    void secondRunWhileOneIsUnderWayIsIgnored();

private:
    testsupport::TestEnvironment _env;
};

// Each row sets up some kinds to fail in different ways; every kind is still tried in
// the run order and the message names exactly the kinds that did not fully synchronise.
void TestSyncAllRunner::runsEveryKindInOrderAndReportsFailures_data() {
    QTest::addColumn<QList<int>>("pushFailed");   // indexes in the run order
    QTest::addColumn<QList<int>>("pullFailed");
    QTest::addColumn<QList<int>>("throwing");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QList<int>>("waitForCustomers"); // one record each
    QTest::addColumn<QString>("message");

    QTest::newRow("all succeed") << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{}
                                 << "All data synced successfully";
    // Position 8 in the run order is Products. Its pull succeeds, so a failed push alone is enough
    // to name the kind.
    QTest::newRow("push of one product failed") << QList<int>{8} << QList<int>{} << QList<int>{} << QList<int>{}
                                                << QList<int>{} << "Sync failed: Products";
    QTest::newRow("first and last fail") << QList<int>{0} << QList<int>{13} << QList<int>{} << QList<int>{}
                                         << QList<int>{} << "Sync failed: Branches, Estimates";
    // Units, at 6, throws and Sales, at 11, fails its pull. Sales can only be named if the run
    // went on past the exception.
    QTest::newRow("a kind throws, the run goes on")
        << QList<int>{} << QList<int>{11} << QList<int>{6} << QList<int>{} << QList<int>{}
        << "Sync failed: Units, Sales";
    QTest::newRow("empty slots are skipped, not failures")
        << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{2, 9} << QList<int>{}
        << "All data synced successfully";
    // Records that wait for their customers are named, also where nothing else failed.
    QTest::newRow("a sale and a receipt wait for their customers")
        << QList<int>{3} << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{5, 11}
        << "Sync failed: Customers. Receipts: 1 waits for Customers. Sales: 1 waits for Customers";
    // Waiting alone already replaces the success message, and the test then expects ok() to be
    // false although no kind failed.
    QTest::newRow("a sale waits, nothing failed")
        << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{11}
        << "Sales: 1 waits for Customers";
}

void TestSyncAllRunner::runsEveryKindInOrderAndReportsFailures() {
    QFETCH(QList<int>, pushFailed);
    QFETCH(QList<int>, pullFailed);
    QFETCH(QList<int>, throwing);
    QFETCH(QList<int>, missing);
    QFETCH(QList<int>, waitForCustomers);
    QFETCH(QString, message);

    QStringList log;
    Lists fakes = makeFakes(&log);
    for (int i : pushFailed) {
        fakes[i]->result.pushed = 2;
        fakes[i]->result.pushFailed = 1;
        fakes[i]->result.errors << "HTTP 500";
    }
    for (int i : pullFailed) {
        fakes[i]->result.pullOk = false;
        fakes[i]->result.errors << "timeout";
    }
    for (int i : throwing) fakes[i]->throwInstead = true;
    for (int i : waitForCustomers) fakes[i]->result.addWaiting(SyncKind::customers);
    auto lists = asSyncable(fakes);
    QStringList expectedOrder = allTitles();
    QStringList expectedMissing;
    // Titles are looked up by position while expectedOrder is still whole, and removed only
    // afterwards. With slots 2 and 9 empty, removing 2 at once would shift the list and make 9
    // name the wrong kind.
    for (int i : missing) {
        lists[i] = nullptr;
        expectedMissing << expectedOrder[i];
    }
    for (const QString& t : expectedMissing) expectedOrder.removeOne(t);

    // An empty slot cannot tell its own kind, so the kinds are passed alongside the lists for the
    // report to name it.
    std::vector<SyncKind> kinds(kSyncRunOrder.begin(), kSyncRunOrder.end());
    auto report = QCoro::waitFor(SyncAllRunner::instance().runAll(lists, kinds));

    QVERIFY(report.has_value());
    // A fake logs its title before it throws, so a throwing kind belongs in the expected order
    // too; only the empty slots are absent.
    QCOMPARE(log, expectedOrder);
    QCOMPARE(report->message(), message);
    QCOMPARE(report->ok(), message == "All data synced successfully");
    QCOMPARE(report->unavailableKinds, expectedMissing);
    // Each kind that was tried has an outcome, including one that threw. With two of the 14 slots
    // empty, 12 outcomes remain.
    QCOMPARE(int(report->outcomes.size()), expectedOrder.size());
    QVERIFY(!SyncAllRunner::instance().isRunning());
}

void TestSyncAllRunner::secondRunWhileOneIsUnderWayIsIgnored() {
    QStringList log;
    Lists fakes = makeFakes(&log);
    SyncGate gate;
    // The gate is a raw pointer in the fake, so this local object has to stay alive until the
    // first run has passed it.
    fakes[3]->gate = &gate;  // customers hold the first run

    auto lists = asSyncable(fakes);
    // The call itself runs up to the closed gate, without an event loop. Positions 0 to 3 have
    // logged by then, as customers log before they wait, hence the 4 below.
    auto first = SyncAllRunner::instance().runAll(lists);
    QVERIFY(SyncAllRunner::instance().isRunning());
    QCOMPARE(log.size(), 4);

    // The second call must return an empty result at once. If it queued behind the first, this
    // wait would never end, because the gate is opened only further down.
    auto second = QCoro::waitFor(SyncAllRunner::instance().runAll(lists));
    QVERIFY(!second.has_value());
    QCOMPARE(log.size(), 4);  // nothing of the second run started

    // The first run holds its controllers: dropping ours does not end them.
    fakes.clear();
    // Both vectors own the fakes, so both must be emptied before the running task is the only
    // owner left.
    lists.clear();
    // Opening the gate resumes the held run directly from this call.
    gate.release();
    auto report = QCoro::waitFor(first);
    QVERIFY(report.has_value());
    QVERIFY(report->ok());
    // Each title appears exactly once, so the first run finished and the ignored one added
    // nothing.
    QCOMPARE(log, allTitles());
    QVERIFY(!SyncAllRunner::instance().isRunning());
}

QTEST_MAIN(TestSyncAllRunner)
#include "tst_sync_all_runner.moc"
