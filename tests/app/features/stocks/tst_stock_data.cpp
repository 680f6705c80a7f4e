// Stock data: the lenient row and page readers, the "/stocks" request, and the stock list
// against the fake server: no request before the branch is known, paging without a branch,
// and a slow earlier search that must not replace the newer one.
#include <QtTest>

#include "features/stocks/stock_controller.h"
#include "features/stocks/stock_provider.h"
#include "support/await_task.h"
#include "support/fake_paged_routes.h"
#include "support/server_fixture.h"

using testsupport::awaitTask;
using testsupport::FakeFault;
using testsupport::Json;

namespace {

QStringList names(const StockController& c) {
    QStringList out;
    for (const StockModel& s : c.state().value().items) out << s.productName;
    return out;
}

// Unlike a controller that loads on creation, this one stays in its loading state until setBranch
// is called, so there is nothing to wait for here. A test that needs rows has to set a branch
// first, or explicitly none.
std::shared_ptr<StockController> makeController() {
    return std::make_shared<StockController>(std::make_shared<StockRepository>(std::make_shared<StockService>()));
}

} // namespace

// The reader tests need just JSON, while the others go through the service or the controller and
// check the server's log of "/stocks" requests. The log is counted as well as read, since a
// superfluous request is a fault even when the list looks right.
class TestStockData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;

    testsupport::FakeServer& server() { return _world->server; }
    QList<testsupport::FakeRequest> stockRequests() { return server().requestsTo("GET", "/stocks"); }

private slots:
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _world->signInAs("admin@demo.test");
    }
    // The provider container is not cleared here. The one test that uses it does so itself.
    void cleanup() { _world.reset(); }

    // Where a row has a key of its own, that value wins over the nested product, and null counts
    // as missing. In the rows that fail, the columns after "fails" are placeholders.
    void readsRows_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("category");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("nameMl");

        QTest::newRow("flat row") << QByteArray(R"({"product_id": 7, "branch_id": 2, "product_name": "Rice",
            "sku": "R1", "category_name": "Grain", "stock": 4.5})")
                                  << false << "Rice" << "R1" << "Grain" << 4.5 << "Rice";
        // Name, SKU and category all come from the nested product, and a quantity given as numeric
        // text is read as a number.
        QTest::newRow("nested product and category") << QByteArray(R"({"product": {"name": "Tea", "sku": "T9",
            "category": {"name": "Drinks"}}, "stock": "12.25"})")
                                                     << false << "Tea" << "T9" << "Drinks" << 12.25 << "Tea";
        // Text that is no number gives a stock of 0 and does not reject the row. Missing names
        // become empty strings.
        QTest::newRow("nothing named") << QByteArray(R"({"stock": "lots"})") << false << "" << "" << "" << 0.0 << "";
        QTest::newRow("own key wins, null falls back") << QByteArray(R"({"product_name": null, "sku": "S",
            "product": {"name": "Salt", "sku": "ignored"}, "stock": null})")
                                                       << false << "Salt" << "S" << "" << 0.0 << "Salt";
        // A translation of blanks counts as missing, and the English translation is tried before
        // the product's own name: the result is "Milk EN" and not "Milk".
        QTest::newRow("blank Malayalam name gives English") << QByteArray(R"({"product_name": "Milk",
            "translations": [{"lang": "en", "name": "Milk EN"}, {"lang": "ml", "name": "  "}]})")
                                                            << false << "Milk" << "" << "" << 0.0 << "Milk EN";
        // The second "ml" entry replaces the first, and its number 5 is read as the text "5". The
        // entry with a null language is skipped without an error.
        QTest::newRow("later code replaces, incomplete skipped") << QByteArray(R"({"product_name": "Oil",
            "translations": [{"lang": "ml", "name": "a"}, {"lang": "ml", "name": 5}, {"lang": null, "name": "x"}]})")
                                                                 << false << "Oil" << "" << "" << 0.0 << "5";
        QTest::newRow("names keyed by code are no list") << QByteArray(R"({"product_name": "Soap",
            "translations": {"ml": "സോപ്പ്"}})")
                                                         << false << "Soap" << "" << "" << 0.0 << "Soap";
        QTest::newRow("translation without blank English gives the name")
            << QByteArray(R"({"product_name": "Dal", "translations": [{"lang": "ml", "name": ""}]})") << false << "Dal"
            << "" << "" << 0.0 << "Dal";
        // From here on the rows must be refused. The leniency covers missing values, quantities
        // and translated texts, but not an id or a product name of the wrong type.
        QTest::newRow("product id as text") << QByteArray(R"({"product_id": "7"})") << true << "" << "" << "" << 0.0 << "";
        QTest::newRow("name as a number") << QByteArray(R"({"product_name": 5})") << true << "" << "" << "" << 0.0 << "";
        // The product is looked at because the row has no name of its own, and then it has to be
        // an object.
        QTest::newRow("consulted product not an object") << QByteArray(R"({"product": "Rice"})") << true << "" << ""
                                                         << "" << 0.0 << "";
        QTest::newRow("name list element not an object") << QByteArray(R"({"translations": ["ml"]})") << true << ""
                                                          << "" << "" << 0.0 << "";
        QTest::newRow("row not an object") << QByteArray("[1]") << true << "" << "" << "" << 0.0 << "";
    }
    void readsRows() {
        QFETCH(QByteArray, row);
        QFETCH(bool, fails);
        const Json json = jsonio::parse(row);
        if (fails) {
            // The JSON is parsed outside this check, so the exception can only come from the row
            // reader.
            QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, StockModel::fromJson(json));
            return;
        }
        const StockModel s = StockModel::fromJson(json);
        QTEST(s.productName, "name");
        QTEST(s.sku, "sku");
        QTEST(s.categoryName, "category");
        QTEST(s.stock, "stock");
        QTEST(s.getName("ml"), "nameMl");
    }

    void readsTimesAndCategoryNames() {
        // An unreadable time falls back to the current one, which has no fixed value to compare
        // with. The clock read before and after gives the range it must lie in.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const StockModel missing = StockModel::fromJson(jsonio::parse(QByteArray(R"({"updated_at": "not a date"})")));
        QVERIFY(missing.updatedAt >= before && missing.updatedAt <= QDateTime::currentMSecsSinceEpoch());
        const StockModel text = StockModel::fromJson(jsonio::parse(QByteArray(R"({"updated_at": "2024-01-02T03:04:05.6789Z"})")));
        // The fraction .6789 is cut to 678 milliseconds, where rounding would give 679. The "Z"
        // makes the time UTC, whatever the time zone of the machine.
        QCOMPARE(text.updatedAt, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC).toMSecsSinceEpoch());
        const StockModel ms = StockModel::fromJson(jsonio::parse(QByteArray(R"({"updated_at": 1700000000000,
            "category_name": "Grain", "category_translations": [{"lang": "ml", "name": "ധാന്യം"}]})")));
        QCOMPARE(ms.updatedAt, qint64(1700000000000));
        QCOMPARE(ms.getCategoryName("ml"), QString("ധാന്യം"));
        // There is neither a "kn" nor an English translation, so the plain category name is the
        // last resort.
        QCOMPARE(ms.getCategoryName("kn"), QString("Grain"));
        // Writing is not the reverse of reading: names and translations are left out, and the ids
        // that were missing come out as 0.
        QCOMPARE(ms.toJson().dump(), std::string(R"({"product_id":0,"branch_id":0,"stock":0.0,"updated_at":1700000000000})"));
    }

    // A page number may be an integer or a whole number as text, even with blanks around it.
    // Anything else gives 1, including the real 2.0, and rows that are not a list give an empty
    // page.
    void readsPageNumbersLeniently_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("rows");
        QTest::newRow("integers") << QByteArray(R"({"data": [{}], "current_page": 2, "last_page": 3})") << 2 << 3 << 1;
        QTest::newRow("whole number as text") << QByteArray(R"({"data": [], "current_page": "3", "last_page": " 4 "})")
                                              << 3 << 4 << 0;
        QTest::newRow("a real is not whole") << QByteArray(R"({"current_page": 2.0, "last_page": "x"})") << 1 << 1 << 0;
        QTest::newRow("rows not a list") << QByteArray(R"({"data": {"a": 1}, "current_page": null})") << 1 << 1 << 0;
    }
    void readsPageNumbersLeniently() {
        QFETCH(QByteArray, page);
        const PaginatedStocks p = PaginatedStocks::fromJson(jsonio::parse(page));
        QTEST(p.page, "current");
        QTEST(p.lastPage, "last");
        QTEST(int(p.items.size()), "rows");
    }

    // The branch column is a QVariant because a table cell needs a registered type: an invalid one
    // stands for no branch and becomes an empty optional in the test.
    void sendsPageSearchAndBranchInOrder_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QVariant>("branch");
        QTest::addColumn<QString>("query");
        QTest::newRow("trimmed search, branch") << "  Rice " << QVariant(qint64(2)) << "page=1&search=Rice&branch_id=2";
        QTest::newRow("blank search is left out") << "   " << QVariant(qint64(1)) << "page=1&branch_id=1";
        QTest::newRow("no branch, no branch_id") << "Tea" << QVariant() << "page=1&search=Tea";
    }
    void sendsPageSearchAndBranchInOrder() {
        QFETCH(QString, search);
        QFETCH(QVariant, branch);
        const std::optional<qint64> branchId = branch.isValid() ? std::optional<qint64>(branch.toLongLong()) : std::nullopt;
        StockService service;
        awaitTask(service.fetchStocks(branchId, 1, search));
        // The whole query is compared as one string, so the order of the parameters counts. The
        // search is trimmed here, and one that is blank after trimming is left out altogether.
        QTEST(stockRequests().last().query.toString(), "query");
    }

    void asksNothingBeforeTheBranchIsKnown() {
        auto c = makeController();
        // Before the branch is known, a search is just remembered and loadMore has to return at
        // once without a request. Otherwise the await would hang, or rows of the wrong branch
        // would appear.
        c->search("Rice");
        awaitTask(c->loadMore());
        QVERIFY(c->state().isLoading());
        QVERIFY(stockRequests().isEmpty());

        // Setting the branch starts the one load, which already carries the remembered search. It
        // is not awaited, so the state is polled.
        c->setBranch(2);
        QTRY_VERIFY(c->state().isData());
        QCOMPARE(stockRequests().size(), 1);
        QCOMPARE(stockRequests().last().query.toString(), QString("page=1&search=Rice&branch_id=2"));
        QCOMPARE(names(*c), QStringList({"Rice"}));
        QCOMPARE(c->state().value().items.first().branchId, qint64(2));
        QCOMPARE(c->query(), QString("Rice"));
    }

    // A user without a branch: the server decides (here: every branch) and paging goes on.
    void pagesOnWithoutABranch() {
        auto c = makeController();
        // Passing no branch is not the same as not calling setBranch: the branch is then known to
        // be none, and loading may begin.
        c->setBranch(std::nullopt);
        QTRY_VERIFY(c->state().isData());
        QCOMPARE(c->state().value().items.size(), 10);
        // Three pages of 10 rows: the first comes with setBranch and the two calls of loadMore
        // bring the list to 30, after which hasMore is false.
        QCOMPARE(c->state().value().lastPage, 3);
        awaitTask(c->loadMore());
        awaitTask(c->loadMore());
        QCOMPARE(c->state().value().items.size(), 30);
        QVERIFY(!c->hasMore());
        for (const auto& r : stockRequests()) QVERIFY(!r.query.hasQueryItem("branch_id"));
        QCOMPARE(stockRequests().last().query.queryItemValue("page"), QString("3"));
    }

    void aSlowEarlierSearchDoesNotReplaceTheNewerOne() {
        auto c = makeController();
        c->setBranch(1);
        QTRY_VERIFY(c->state().isData());
        FakeFault slow;
        slow.delayMs = 300;
        // Limited to one use, the delay hits the next request, which is the one for "Rice". The
        // request for "Sugar" is answered without it and overtakes.
        slow.times = 1;
        server().setFault("GET", "/stocks", slow);
        c->search("Rice");
        c->search("Sugar");
        // At this point the answer for "Rice" may still be on its way, so this check alone does
        // not prove that it is ignored.
        QTRY_COMPARE(names(*c), QStringList({"Sugar", "Sugar 2", "Sugar 3"}));
        // A request answered after the slow one has also reached the client.
        FakeFault later;
        // 400 ms, started after the 300 ms of the slow search, ends later than it. Once this
        // request has been answered, the late "Rice" rows have arrived too, and the list must
        // still show "Sugar".
        later.delayMs = 400;
        server().setFault("GET", "/languages", later);
        awaitTask(ApiClient::instance().get("/languages"));
        // The three are the first load, "Rice" and "Sugar": the overtaken search was really sent,
        // and it was not repeated.
        QCOMPARE(stockRequests().size(), 3);
        QCOMPARE(names(*c), QStringList({"Sugar", "Sugar 2", "Sugar 3"}));
    }

    void theProviderDropsTheListWithItsLastScreen() {
        auto& container = state::ProviderContainer::root();
        auto screen = std::make_unique<QObject>();
        // watch ties the provider to the life of the given object, which stands in for a screen
        // here.
        auto c = container.watch(stockProvider, screen.get());
        c->setBranch(1);
        c->search("Tea");
        // The weak pointer observes the controller without keeping it alive. The test's own shared
        // pointer has to go before the check, or it would hold the controller by itself.
        std::weak_ptr<StockController> weak = c;
        c.reset();
        screen.reset();
        QVERIFY(weak.expired());
        // Reading after the drop must build a new controller, so neither the search "Tea" nor the
        // branch may carry over to the next screen.
        auto next = container.read(stockProvider);
        QCOMPARE(next->query(), QString());
        QVERIFY(!next->isBranchKnown());
        // Drops the controller created by the read above before cleanup takes the server away.
        container.clear();
    }
};

QTEST_MAIN(TestStockData)
#include "tst_stock_data.moc"
