// The account summary client: the query it sends, its rows and totals, and the party balance
// against answers of every shape (a real zero told apart from a failed lookup), plus the fake
// server's summary computed from stored vouchers.
#include <QtTest>

#include "core/api/api_client.h"
#include "features/reports/models/summary_model.h"
#include "features/reports/services/summary_service.h"
#include "support/await_task.h"
#include "support/fake_sync_routes.h"
#include "support/server_fixture.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeRequest;
using testsupport::FakeResponse;
using testsupport::FakeSyncRoutes;


class TestSummaryService : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;

    // The body is captured by value because the route runs later, when the caller's temporary is
    // gone. The answer is the same whatever the query says, so what was asked is checked
    // separately through lastQuery.
    void answerWith(const QByteArray& body) {
        _world->server.addRoute("GET", "/reports/summary", [body](const FakeRequest&) {
            return FakeResponse::bytes(body, 200, "application/json");
        });
    }
    QString lastQuery() {
        const auto sent = _world->server.requestsTo("GET", "/reports/summary");
        return sent.isEmpty() ? QString("<none>") : sent.last().query.toString(QUrl::FullyDecoded);
    }

private slots:
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        ApiClient::instance().setTimeout(std::chrono::milliseconds(3000));
    }
    void cleanup() { _world.reset(); }

    void fetchSummarySendsOnlyGivenFiltersInOrder_data() {
        QTest::addColumn<SummaryFilters>("filters");
        QTest::addColumn<QString>("query");
        // With no filter set the query must be empty, not a list of keys without values.
        QTest::newRow("none") << SummaryFilters{} << QString();
        QTest::newRow("all") << SummaryFilters{"2024-05-01 00:00:00.000", "2024-05-31 00:00:00.000", "customer", 7, 9}
                             << QString("from_date=2024-05-01 00:00:00.000&to_date=2024-05-31 00:00:00.000"
                                        "&account_type=customer&customer_id=7&supplier_id=9");
        // An optional holding an empty string counts as given, so its key is sent with nothing
        // after it; only nullopt leaves the key out.
        QTest::newRow("empty type is sent") << SummaryFilters{std::nullopt, std::nullopt, QString(""), std::nullopt, std::nullopt}
                                            << QString("account_type=");
    }
    void fetchSummarySendsOnlyGivenFiltersInOrder() {
        QFETCH(SummaryFilters, filters);
        QFETCH(QString, query);
        answerWith(R"({"data": [], "summary": {}})");
        SummaryService service;
        const Json answer = awaitTask(service.fetchSummary(filters));
        QVERIFY(answer.is_object());
        // Comparing the whole string checks the order of the parameters as well as their presence.
        QCOMPARE(lastQuery(), query);
    }

    void fetchSummaryRefusesABodyThatIsNoObject() {
        // The list is valid JSON, so parsing succeeds and it is the shape of the body that is
        // refused.
        answerWith(R"([1, 2])");
        SummaryService service;
        QVERIFY_THROWS_EXCEPTION(SummaryFormatError, awaitTask(service.fetchSummary(SummaryFilters{})));
    }

    void rowsAndTotalsReadLeniently() {
        // Amounts are lenient: the text "1200.5" is read as a number, while a null debit and an
        // absent closing both become 0. The absent name becomes an empty string.
        const SummaryItemModel row = SummaryItemModel::fromJson(
            Json::parse(R"({"account_id": 4, "type": "supplier", "opening": "1200.5", "credit": 10, "debit": null})"));
        QCOMPARE(row.accountId, std::optional<qint64>(4));
        QCOMPARE(row.accountName, QString(""));
        QCOMPARE(row.type, std::optional<QString>("supplier"));
        QCOMPARE(row.opening, 1200.5);
        QCOMPARE(row.credit, 10.0);
        QCOMPARE(row.debit, 0.0);
        QCOMPARE(row.closing, 0.0);
        // Id and name are strict where amounts are not: an id sent as text or a name sent as a
        // number throws.
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, SummaryItemModel::fromJson(Json::parse(R"({"account_id": "4"})")));
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, SummaryItemModel::fromJson(Json::parse(R"({"account_name": 5})")));
        const SummaryTotalModel totals =
            SummaryTotalModel::fromJson(Json::parse(R"({"total_opening": "12.50", "total_closing": -3})"));
        QCOMPARE(totals.totalOpening, 12.5);
        QCOMPARE(totals.totalCredit, 0.0);
        QCOMPARE(totals.totalClosing, -3.0);
    }

    // A balance (number) or a failure ("fails") for each shape of answer.
    void getBalance_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<qint64>>("customerId");
        QTest::addColumn<std::optional<qint64>>("supplierId");
        QTest::addColumn<QString>("expected");
        const std::optional<qint64> none;
        // Two rows share id 7 and differ in type, and every closing is different, so the result
        // shows which row was picked.
        const QByteArray both = R"({"data": [
            {"account_id": 7, "type": "supplier", "closing": 50},
            {"account_id": 7.0, "type": "customer", "closing": -250.5},
            {"account_id": 8, "type": "customer", "closing": 99}]})";
        // The id 7.0 arrives as a floating-point number and must still equal 7. The supplier row
        // with the same id comes first and has to be passed over, giving -250.5 and not 50.
        QTest::newRow("customer row, numeric id 7.0") << both << std::optional<qint64>(7) << none << "-250.5";
        QTest::newRow("same id, supplier row") << both << none << std::optional<qint64>(7) << "50";
        // The rows are taken in the order of the answer, not customers first: supplier 7 is in the
        // first row and customer 8 in the third, so the result is 50 and not 99.
        QTest::newRow("both ids: first matching row") << both << std::optional<qint64>(8) << std::optional<qint64>(7) << "50";
        QTest::newRow("neither id: no row matches") << both << none << none << "0";
        QTest::newRow("no matching row") << both << std::optional<qint64>(3) << none << "0";
        // A text id is simply no match here and gives 0, whereas SummaryItemModel::fromJson throws
        // for one.
        QTest::newRow("id sent as text never matches")
            << QByteArray(R"({"data": [{"account_id": "7", "type": "customer", "closing": 5}]})") << std::optional<qint64>(7)
            << none << "0";
        QTest::newRow("closing absent") << QByteArray(R"({"data": [{"account_id": 7, "type": "customer"}]})")
                                        << std::optional<qint64>(7) << none << "0";
        QTest::newRow("closing null") << QByteArray(R"({"data": [{"account_id": 7, "type": "customer", "closing": null}]})")
                                      << std::optional<qint64>(7) << none << "0";
        // A missing list counts as no rows, so the balance is a real zero; a data member of the
        // wrong kind, further down, is a failure.
        QTest::newRow("no data") << QByteArray(R"({"summary": {}})") << std::optional<qint64>(7) << none << "0";
        // Text is not converted here, unlike the amounts of SummaryItemModel. Reporting 0 instead
        // would hide a balance of 150.
        QTest::newRow("closing as text")
            << QByteArray(R"({"data": [{"account_id": 7, "type": "customer", "closing": "150.00"}]})")
            << std::optional<qint64>(7) << none << "fails";
        QTest::newRow("data is an object") << QByteArray(R"({"data": {"account_id": 7}})") << std::optional<qint64>(7)
                                           << none << "fails";
        QTest::newRow("row is no object") << QByteArray(R"({"data": [3]})") << std::optional<qint64>(7) << none << "fails";
        QTest::newRow("body is a list") << QByteArray(R"([])") << std::optional<qint64>(7) << none << "fails";
        QTest::newRow("body is no JSON") << QByteArray("<html>") << std::optional<qint64>(7) << none << "fails";
    }
    void getBalance() {
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<qint64>, customerId);
        QFETCH(std::optional<qint64>, supplierId);
        QFETCH(QString, expected);
        answerWith(answer);
        SummaryService service;
        if (expected == "fails") {
            // The failing cases break at different points, from a body that cannot be parsed to a
            // closing of the wrong kind, so only the common base class is expected.
            QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(service.getBalance(customerId, supplierId, "2024-05-31")));
            return;
        }
        QCOMPARE(awaitTask(service.getBalance(customerId, supplierId, "2024-05-31")), expected.toDouble());
        // The expected query is built in the order the client sends it: date, customer, supplier.
        // An id that was not given must leave no key behind, and no account type is sent.
        QString query = "to_date=2024-05-31";
        if (customerId) query += "&customer_id=" + QString::number(*customerId);
        if (supplierId) query += "&supplier_id=" + QString::number(*supplierId);
        QCOMPARE(lastQuery(), query);
    }

    void getBalanceFailsWhenTheServerDoes() {
        // A server error must reach the caller as an ApiException; returned as 0 it would look
        // like a settled account.
        _world->server.setFault("GET", "/reports/summary", testsupport::FakeFault{500});
        SummaryService service;
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(service.getBalance(7, std::nullopt, "2024-05-31")));
    }

    // The fake server's own figures, which the voucher form shows: receipts credit and
    // payments debit the party, up to the given day.
    void fakeServerComputesTheBalanceFromStoredVouchers() {
        auto& server = _world->server;
        // The vouchers below refer to the customer by the id in the stored record that comes back,
        // not by the uuid.
        const Json customer = FakeSyncRoutes::put(server, "customers", Json{{"uuid", "c1"}, {"name", "Meena"}});
        const qint64 id = customer["id"].get<qint64>();
        FakeSyncRoutes::put(server, "receipts", Json{{"uuid", "r1"}, {"customer_id", id}, {"amount", 500.0}, {"date", "2024-05-02T10:00:00.000"}});
        FakeSyncRoutes::put(server, "payments", Json{{"uuid", "p1"}, {"customer_id", id}, {"amount", 120.0}, {"date", "2024-05-20T10:00:00.000"}});
        // This receipt is dated after both days asked for, and the next one is marked deleted, so
        // neither may count.
        FakeSyncRoutes::put(server, "receipts", Json{{"uuid", "r2"}, {"customer_id", id}, {"amount", 70.0}, {"date", "2024-06-02T10:00:00.000"}});
        FakeSyncRoutes::put(server, "receipts", Json{{"uuid", "r3"}, {"customer_id", id}, {"amount", 9.0}, {"deleted", true}, {"date", "2024-05-02T10:00:00.000"}});
        SummaryService service;
        // The receipt of 500 less the payment of 120 gives 380. Counting the June receipt and the
        // deleted one as well would give 459.
        QCOMPARE(awaitTask(service.getBalance(id, std::nullopt, "2024-05-31")), 380.0);
        // The payment is dated 20 May, after the day asked for, so only the receipt of 500
        // remains.
        QCOMPARE(awaitTask(service.getBalance(id, std::nullopt, "2024-05-10")), 500.0);
        QCOMPARE(awaitTask(service.getBalance(std::nullopt, id, "2024-05-31")), 0.0); // no supplier with that id
    }
};

QTEST_GUILESS_MAIN(TestSummaryService)
#include "tst_summary_service.moc"
