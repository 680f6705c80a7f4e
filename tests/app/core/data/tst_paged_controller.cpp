// The generic server-paged list controller on a kind whose answers the test hands out one by
// one, in any order: paging, failures, reloads after changes, and the rule that only the
// newest request's answer reaches the list.
#include <QtTest>
#include <QCoroSignal>

#include "core/data/paged_controller.h"
#include "core/data/server_page.h"
#include "support/await_task.h"

#include <deque>
#include <memory>
#include <stdexcept>

using testsupport::awaitTask;

namespace {

struct Row {
    QString name;
    static Row fromJson(const jsonio::Json& j) { return Row{jsonio::requireString(j, "name")}; }
    bool operator==(const Row&) const = default;
};
using Page = data::ServerPage<Row, data::PageNumbers::strict>;

} // namespace

// A request waiting for the test to answer it.
class PendingRequest : public QObject {
    Q_OBJECT
public:
    int page = 0;
    QString query;
    std::optional<Page> answer;
    QString failure;

    void succeed(QStringList names, int page, int lastPage) {
        Page p;
        for (const QString& n : names) p.items.append(Row{n});
        p.page = page;
        p.lastPage = lastPage;
        answer = p;
        settle();
    }
    void fail(const QString& message) {
        failure = message;
        settle();
    }

signals:
    void settled();

private:
    // The awaiting coroutine resumes through a queued call: deliver it before going on.
    void settle() {
        emit settled();
        QCoreApplication::sendPostedEvents();
    }
};

// Every request made, so that those a test leaves open are answered after it: a request
// left waiting would keep its coroutines alive to the end of the program.
static std::vector<std::weak_ptr<PendingRequest>>& unanswered() {
    static std::vector<std::weak_ptr<PendingRequest>> all;
    return all;
}

class TestKindController : public data::PagedController<Page> {
public:
    explicit TestKindController(bool ready = true) : _ready(ready) { startLoad(); }

    std::deque<std::shared_ptr<PendingRequest>> requests; // oldest first
    bool _ready;

    std::shared_ptr<PendingRequest> take() {
        if (requests.empty()) throw std::logic_error("no request is waiting");
        auto r = requests.front();
        requests.pop_front();
        return r;
    }
    void setReady() {
        _ready = true;
        startLoad(true);
    }
    QStringList names() const {
        QStringList out;
        for (const Row& r : state().value().items) out << r.name;
        return out;
    }
    // A change the test settles like a request.
    QCoro::Task<void> change(std::shared_ptr<PendingRequest> pending) {
        auto run = [](std::shared_ptr<PendingRequest> p) -> QCoro::Task<void> {
            co_await qCoro(p.get(), &PendingRequest::settled);
            if (!p->failure.isEmpty()) throw std::runtime_error(p->failure.toStdString());
        };
        QCoro::Task<void> task = run(pending);
        return reloadAfter(std::move(task));
    }

protected:
    bool canRequest() const override { return _ready; }
    QCoro::Task<Page> fetchPage(int page, QString query) override {
        auto pending = std::make_shared<PendingRequest>();
        unanswered().push_back(pending);
        pending->page = page;
        pending->query = query;
        requests.push_back(pending);
        co_await qCoro(pending.get(), &PendingRequest::settled);
        if (!pending->failure.isEmpty()) throw std::runtime_error(pending->failure.toStdString());
        co_return *pending->answer;
    }
};

class TestPagedController : public QObject {
    Q_OBJECT

private slots:
    // The controllers are gone by now: the answers reach no list.
    void cleanup() {
        for (const auto& weak : std::exchange(unanswered(), {}))
            if (auto pending = weak.lock(); pending && !pending->answer && pending->failure.isEmpty())
                pending->fail(QStringLiteral("test over"));
    }

    void pagesLoadAndAppendUntilTheLast() {
        TestKindController c;
        QVERIFY(c.state().isLoading());
        QCOMPARE(c.requests.size(), size_t(1));
        QCOMPARE(c.requests.front()->page, 1);
        c.take()->succeed({"a", "b"}, 1, 2);
        QCOMPARE(c.names(), QStringList({"a", "b"}));
        QVERIFY(c.hasMore());

        QCoro::Task<void> more = c.loadMore();
        QVERIFY(c.isLoadingMore());
        awaitTask(c.loadMore()); // a second call while one runs asks for nothing
        QCOMPARE(c.requests.size(), size_t(1));
        QCOMPARE(c.requests.front()->page, 2);
        c.take()->succeed({"c"}, 2, 2);
        awaitTask(std::move(more));
        QCOMPARE(c.names(), QStringList({"a", "b", "c"}));
        QCOMPARE(c.state().value().page, 2);
        QCOMPARE(c.page(), 2);
        QVERIFY(!c.hasMore());
        QVERIFY(!c.isLoadingMore());

        awaitTask(c.loadMore()); // on the last page
        QVERIFY(c.requests.empty());
    }

    void aFailedPageStepsBackAndIsAskedAgain() {
        TestKindController c;
        c.take()->succeed({"a"}, 1, 3);
        QCoro::Task<void> more = c.loadMore();
        c.take()->fail("boom");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(more)));
        QCOMPARE(c.page(), 1);
        QVERIFY(!c.isLoadingMore());
        QCOMPARE(c.names(), QStringList({"a"}));
        QVERIFY(c.state().isData());

        c.requestMore(); // the failure of a started request is only logged
        QCOMPARE(c.requests.front()->page, 2);
        c.take()->fail("again");
        QCOMPARE(c.page(), 1);
    }

    void aFailedLoadShowsTheErrorUntilALoadSucceeds() {
        TestKindController c;
        c.take()->succeed({"a"}, 1, 3);
        c.search("x");
        QCOMPARE(c.names(), QStringList({"a"})); // kept while the new search runs
        c.take()->fail("offline");
        QVERIFY(c.state().hasError());
        QVERIFY(!c.state().hasValue());
        QCOMPARE(c.state().errorMessage(), QString("offline"));
        QCOMPARE(c.page(), 1);
        QVERIFY(c.hasMore());

        // Rows of a next page that arrive while the list shows an error are dropped.
        QCoro::Task<void> more = c.loadMore();
        c.take()->succeed({"x2"}, 2, 3);
        awaitTask(std::move(more));
        QVERIFY(c.state().hasError());
        QCOMPARE(c.page(), 2);

        c.search("y");
        c.take()->succeed({"y1"}, 1, 1);
        QCOMPARE(c.names(), QStringList({"y1"}));
        QCOMPARE(c.query(), QString("y"));
    }

    // Only the newest load's answer reaches the list, whatever the order of the answers.
    void olderAnswersAreDropped_data() {
        QTest::addColumn<bool>("newerAnswersFirst");
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("older answers last") << true << false;
        QTest::newRow("older answers first") << false << false;
        QTest::newRow("older fails last") << true << true;
    }
    void olderAnswersAreDropped() {
        QFETCH(bool, newerAnswersFirst);
        QFETCH(bool, olderFails);
        TestKindController c;
        c.take()->succeed({"first"}, 1, 1);
        c.search("r");
        c.search("ri");
        auto older = c.take();
        auto newer = c.take();
        QCOMPARE(older->query, QString("r"));
        QCOMPARE(newer->query, QString("ri"));
        auto answerOlder = [&] { olderFails ? older->fail("slow") : older->succeed({"r1", "r2"}, 1, 3); };
        if (newerAnswersFirst) {
            newer->succeed({"ri1"}, 1, 1);
            answerOlder();
        } else {
            answerOlder();
            QCOMPARE(c.names(), QStringList({"first"})); // the older answer is not shown meanwhile
            newer->succeed({"ri1"}, 1, 1);
        }
        QVERIFY(c.state().isData());
        QCOMPARE(c.names(), QStringList({"ri1"}));
        QVERIFY(!c.hasMore());
    }

    void aNextPageOfAnOlderListIsDropped() {
        TestKindController c;
        c.take()->succeed({"a"}, 1, 3);
        QCoro::Task<void> more = c.loadMore();
        c.search("b"); // reloads page 1 while page 2 of the old list is on its way
        auto oldNext = c.take();
        auto fresh = c.take();
        QCOMPARE(c.page(), 1);
        oldNext->succeed({"a2"}, 2, 3);
        awaitTask(std::move(more));
        QVERIFY(!c.isLoadingMore());
        fresh->succeed({"b1"}, 1, 2);
        QCOMPARE(c.names(), QStringList({"b1"}));
        QCOMPARE(c.page(), 1);

        // A failure of the dropped request is not passed on and leaves the page alone.
        QCoro::Task<void> more2 = c.loadMore();
        c.search("c");
        c.take()->fail("late");
        awaitTask(std::move(more2));
        QCOMPARE(c.page(), 1);
        c.take()->succeed({"c1"}, 1, 2);
        QCOMPARE(c.names(), QStringList({"c1"}));
    }

    void noNextPageWhileTheNewestLoadRuns() {
        TestKindController c;
        c.take()->succeed({"a"}, 1, 3);
        c.search("b");
        awaitTask(c.loadMore());
        QCOMPARE(c.requests.size(), size_t(1)); // only the search
        c.take()->succeed({"b1"}, 1, 3);
        c.requestMore();
        QCOMPARE(c.take()->page, 2);
    }

    void aChangeReloadsPageOneOrFailsWithoutReloading() {
        TestKindController c;
        c.take()->succeed({"a"}, 1, 3);
        QCoro::Task<void> more = c.loadMore();
        c.take()->succeed({"b"}, 2, 3);
        awaitTask(std::move(more));

        auto failing = std::make_shared<PendingRequest>();
        QCoro::Task<void> refused = c.change(failing);
        failing->fail("422");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(refused)));
        QVERIFY(c.requests.empty());
        QCOMPARE(c.page(), 2);

        auto accepted = std::make_shared<PendingRequest>();
        QCoro::Task<void> done = c.change(accepted);
        accepted->succeed({}, 1, 1);
        QCOMPARE(c.requests.front()->page, 1);
        c.take()->succeed({"a'"}, 1, 3);
        awaitTask(std::move(done));
        QCOMPARE(c.names(), QStringList({"a'"}));
        QCOMPARE(c.page(), 1);
    }

    void nothingIsAskedUntilTheKindCanAsk() {
        TestKindController c(false);
        QVERIFY(c.requests.empty());
        c.search("x");
        awaitTask(c.loadMore());
        QVERIFY(c.requests.empty());
        QVERIFY(c.state().isLoading());
        c.setReady();
        QCOMPARE(c.take()->query, QString("x"));
    }

    void anAnswerAfterTheControllerIsGoneIsIgnored() {
        auto c = std::make_shared<TestKindController>();
        auto pending = c->take();
        QCoro::Task<void> more = c->loadMore(); // refused: the first load has not answered
        c.reset();
        pending->succeed({"late"}, 1, 1);
        awaitTask(std::move(more));
    }
};

QTEST_MAIN(TestPagedController)
#include "tst_paged_controller.moc"
