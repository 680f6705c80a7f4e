// Report data: the lenient row readers, the query of every report (the branch of staff and
// branch administrators in every request), the reading of whole answers, and the report
// controllers against the fake server: paging with the same filters, a failed further page,
// and stale answers that must not replace newer ones.
#include <QtTest>

#include "core/api/api_client.h"
#include "features/auth/user_model.h"
#include "features/reports/services/report_controller.h"
#include "support/await_task.h"
#include "support/fake_report_routes.h"
#include "support/server_fixture.h"

using namespace reports;
using testsupport::awaitTask;
using testsupport::FakeFault;
using testsupport::Json;


namespace {

// Builds one sale in the server's form. A missing customer becomes an explicit null, and nothing
// is paid, so the balance of such a sale equals its total.
Json sale(qint64 id, const char* day, std::optional<qint64> customer, qint64 branch, double total) {
    return Json{{"id", id},           {"invoice_no", "INV-" + std::to_string(id)},
                {"sale_date", day},   {"customer_id", customer ? Json(*customer) : Json(nullptr)},
                {"branch_id", branch}, {"grand_total", total},
                {"paid_amount", 0}};
}

// The invoice numbers in the order the controller holds them. The state must already carry data,
// so tests wait for isData() before they call this.
template <class C>
QStringList invoices(const C& c) {
    QStringList out;
    for (const auto& r : c.state().value().items) out << r.invoiceNo;
    return out;
}

} // namespace

// Tests the readers and the controllers without any screen. The readers are given JSON directly;
// the controllers run against a fresh fake server for each test row, and their state is compared
// with the requests that the server recorded.
class TestReportData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    testsupport::FakeServer& server() { return _world->server; }
    QList<testsupport::FakeRequest> requests(const char* path) {
        return server().requestsTo("GET", QString::fromLatin1(path));
    }

    // Returns once a request answered after a 300 ms delay has reached the client: one
    // answered later still has.
    void afterTheSlowAnswer() {
        // The delayed report was asked earlier and waits 300 ms, this one waits 400 ms, so it ends
        // at least 100 ms after it. The fault is used up by this one request, and waiting on the
        // answer keeps the event loop turning so the slow one is really delivered.
        server().setFault("GET", "/languages", FakeFault{.delayMs = 400, .times = 1});
        awaitTask(ApiClient::instance().get(QStringLiteral("/languages")));
    }

private slots:
    // Sale 100 + i has the total 100 + i, customer 7, and branch 1 for even numbers or 2 for odd
    // ones. That gives 13 sales on branch 1 with INV-124 as the newest, and 12 on branch 2 with
    // INV-123.
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _world->signInAs("admin@demo.test");
        Json& sales = testsupport::reportDocuments(server(), QStringLiteral("sales"));
        for (int i = 0; i < 25; ++i) sales.push_back(sale(100 + i, "2024-03-05 10:00:00", 7, 1 + i % 2, 100 + i));
    }
    void cleanup() { _world.reset(); }

    void readsDocumentRows_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("party");
        QTest::addColumn<double>("total");
        // The columns after the row are what the reader must give: id, date, party and total. Rows
        // with missing fields show the fallbacks, 0, an empty date, "Walk-in" and 0.0.
        QTest::newRow("all given") << QByteArray(R"({"id": 3, "invoice_no": "S1", "date": "2024-03-05",
            "customer": {"name": "Ravi"}, "grand_total": 1250.5})") << qint64(3) << "2024-03-05" << "Ravi" << 1250.5;
        // Blanks round a number sent as text are ignored, so " 1250.50 " reads as 1250.5.
        QTest::newRow("amount as text") << QByteArray(R"({"grand_total": " 1250.50 "})") << qint64(0) << "" << "Walk-in" << 1250.5;
        // A comma makes the whole text unreadable: the result is 0.0, not the 12 before the comma.
        QTest::newRow("amount with a comma") << QByteArray(R"({"grand_total": "12,50"})") << qint64(0) << "" << "Walk-in" << 0.0;
        QTest::newRow("amount of letters, null") << QByteArray(R"({"grand_total": "abc", "paid_amount": null})")
                                                 << qint64(0) << "" << "Walk-in" << 0.0;
        QTest::newRow("integer amount") << QByteArray(R"({"grand_total": 1250})") << qint64(0) << "" << "Walk-in" << 1250.0;
        // A null "date" counts as missing, so "sale_date" is used instead.
        QTest::newRow("date null falls back") << QByteArray(R"({"date": null, "sale_date": "2024-03-05"})") << qint64(0)
                                              << "2024-03-05" << "Walk-in" << 0.0;
        QTest::newRow("customer without a name") << QByteArray(R"({"customer": {"id": 2}})") << qint64(0) << ""
                                                 << "Walk-in" << 0.0;
        QTest::newRow("customer null, id as text") << QByteArray(R"({"id": "15", "customer": null})") << qint64(15) << ""
                                                   << "Walk-in" << 0.0;
        // An id is taken from an integer or from text such as "15", but not from a real number:
        // 15.0 gives 0.
        QTest::newRow("id as a real") << QByteArray(R"({"id": 15.0})") << qint64(0) << "" << "Walk-in" << 0.0;
    }
    void readsDocumentRows() {
        QFETCH(QByteArray, row);
        const SalesReportModel s = SalesReportModel::fromJson(jsonio::parse(row));
        QTEST(s.id, "id");
        QTEST(s.date, "date");
        QTEST(s.customerName, "party");
        QTEST(s.grandTotal, "total");
        // The same row is read as a purchase too, which shows that both kinds share the lenient
        // reading of amounts and differ in the party.
        const PurchaseReportModel p = PurchaseReportModel::fromJson(jsonio::parse(row));
        QCOMPARE(p.supplierName, QString("Unknown Supplier")); // no "supplier" in these rows
        QCOMPARE(p.grandTotal, s.grandTotal);
    }

    // A report of many small amounts: its totals are sums to the paisa, which the screens show
    // as the server sent them.
    void manySmallAmountsAddUpToThePaisa() {
        // One list at a time: taking another kind's list may move the first.
        Json& sales = testsupport::reportDocuments(server(), QStringLiteral("sales"));
        // The 25 sales from init() would add 2800 to the total, so they are removed first.
        sales.clear();
        // 0.1 has no exact binary form: adding it up a thousand times in doubles gives about
        // 99.9999999999986. The text compared below is exactly "100.0", so a plain running sum
        // would fail.
        for (int i = 0; i < 1000; ++i) sales.push_back(sale(1000 + i, "2024-03-05 10:00:00", 7, 1, 0.1));
        Json& receipts = testsupport::reportDocuments(server(), QStringLiteral("receipts"));
        for (int i = 0; i < 1000; ++i) receipts.push_back(Json{{"id", i + 1}, {"date", "2024-03-05"}, {"amount", 0.07}});
        const Json salesAnswer = awaitTask(ApiClient::instance().get(QStringLiteral("/reports/sales")));
        QCOMPARE(salesAnswer["summary"]["total_sales"].dump(), std::string("100.0"));
        // Nothing is paid on these sales, so the open balance must come to the same sum.
        QCOMPARE(salesAnswer["summary"]["total_balance"].dump(), std::string("100.0"));
        const Json receiptAnswer = awaitTask(ApiClient::instance().get(QStringLiteral("/reports/receipts")));
        QCOMPARE(receiptAnswer["summary"]["total_receipt"].dump(), std::string("70.0"));
    }

    void readsVouchersAndEntries() {
        // The title comes from the account head and falls back to "Receipt" when its name is null.
        // The party falls through from a customer without a name to the supplier.
        const auto r = ReceiptReportModel::fromJson(jsonio::parse(QByteArray(R"({"id": "7", "amount": "12.5",
            "account_head": {"name": null}, "customer": {"name": null}, "supplier": {"name": "Kaveri"}})")));
        QCOMPARE(r.id, qint64(7));
        QCOMPARE(r.amount, 12.5);
        QCOMPARE(r.title, QString("Receipt"));
        QCOMPARE(r.partyName, QString("Kaveri"));
        // An account head sent as plain text instead of an object is passed over, so the title
        // falls back to "Payment". The real number 7.0 is no id, and with neither customer nor
        // supplier the party is empty.
        const auto p = PaymentReportModel::fromJson(jsonio::parse(QByteArray(R"({"id": 7.0, "account_head": "Cash"})")));
        QCOMPARE(p.id, qint64(0));
        QCOMPARE(p.title, QString("Payment"));
        QCOMPARE(p.partyName, QString());
        // A reference number sent as an integer becomes text, and a null amount becomes 0.0.
        const auto e = DayBookModel::fromJson(jsonio::parse(QByteArray(R"({"date": "2024-05-01", "type": "SALE",
            "ref_no": 12, "credit": "100.5", "debit": null})")));
        QCOMPARE(e.refNo, QString("12"));
        QCOMPARE(e.credit, 100.5);
        QCOMPARE(e.debit, 0.0);
        // Lenient fields do not mean a lenient row: something that is not an object is an error
        // and not an empty entry.
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, DayBookModel::fromJson(Json::array()));
    }

    // What each report sends, by the user's branch rule; the own branch of staff replaces any
    // other and stays after clearing.
    void buildsQueries_data() {
        // Each row names a report, the branch rule, whether the filters are cleared, and the exact
        // query for page 2. The test sets the same filters for every report, so a row also shows
        // which of them that report leaves out.
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("query");
        QTest::newRow("sales, every filter") << "sales" << "admin" << false
                                             << "page=2&from_date=2024-03-05&to_date=2024-03-09&customer_id=4&branch_id=3";
        // The chosen branch 3 is replaced by the user's own branch 9.
        QTest::newRow("sales, staff") << "sales" << "staff" << false
                                      << "page=2&from_date=2024-03-05&to_date=2024-03-09&customer_id=4&branch_id=9";
        QTest::newRow("sales, cleared") << "sales" << "admin" << true << "page=2";
        QTest::newRow("sales, staff cleared") << "sales" << "staff" << true << "page=2&branch_id=9";
        // Without a branch rule the chosen branch 3 is dropped altogether, not sent along.
        QTest::newRow("sales, other role") << "sales" << "none" << false
                                           << "page=2&from_date=2024-03-05&to_date=2024-03-09&customer_id=4";
        QTest::newRow("purchase, staff cleared") << "purchase" << "staff" << true << "page=2&branch_id=9";
        QTest::newRow("purchase") << "purchase" << "admin" << false
                                  << "page=2&from_date=2024-03-05&to_date=2024-03-09&supplier_id=5&branch_id=3";
        QTest::newRow("receipts have no branch") << "receipts" << "staff" << false
                                                 << "page=2&from_date=2024-03-05&to_date=2024-03-09&customer_id=4";
        // Supplier 5 and branch 3 are both set, and neither is sent for payments.
        QTest::newRow("payments") << "payments" << "admin" << false
                                  << "page=2&from_date=2024-03-05&to_date=2024-03-09&customer_id=4";
        // Profit is one answer without pages, so the 2 passed to queryFor() leaves no trace.
        QTest::newRow("profit, no page") << "profit" << "staff" << false
                                         << "from_date=2024-03-05&to_date=2024-03-09&branch_id=9";
        QTest::newRow("profit, staff cleared") << "profit" << "staff" << true << "branch_id=9";
        // The ledger sends dates with a time of midnight, where sales and purchases send the bare
        // day.
        QTest::newRow("ledger, full date texts") << "ledger" << "admin" << false
                                                 << "from_date=2024-03-05 00:00:00.000&to_date=2024-03-09 00:00:00.000"
                                                    "&branch_id=3&account_head_id=6";
        QTest::newRow("ledger, staff cleared") << "ledger" << "staff" << true << "branch_id=9";
        QTest::newRow("day book, staff cleared") << "daybook" << "staff" << true << "branch_id=9";
        // The summary sends both parties and the account type, but no branch, not even for staff.
        QTest::newRow("summary") << "summary" << "staff" << false
                                 << "from_date=2024-03-05 00:00:00.000&to_date=2024-03-09 00:00:00.000"
                                    "&account_type=&customer_id=4&supplier_id=5";
    }
    void buildsQueries() {
        QFETCH(QString, report);
        QFETCH(QString, scope);
        QFETCH(bool, clear);
        // Any scope name other than the two known ones gives the default scope, which has no
        // branch rule.
        const BranchScope s = scope == "admin"   ? BranchScope::shopAdmin()
                              : scope == "staff" ? BranchScope::own(9)
                                                 : BranchScope{};
        // A generic lambda, because every report has a controller type of its own. The rule is set
        // before the filters and the clearing comes last, so what a cleared query still holds was
        // put there by the rule.
        const auto check = [&](auto controller) {
            ReportFilters f;
            f.customerId = 4;
            f.supplierId = 5;
            f.branchId = 3;
            f.accountHeadId = 6;
            f.accountType = QString();
            controller->start(s);
            controller->setFilters(f);
            controller->setDateRange(QDate(2024, 3, 5), QDate(2024, 3, 9));
            if (clear) controller->clearFilters();
            // The query is built and compared as text; the loads that the setters may have started
            // are not waited for. It is decoded because the full date texts hold spaces.
            QTEST(controller->queryFor(2).toString(QUrl::FullyDecoded), "query");
        };
        if (report == "sales") check(std::make_shared<SalesReportController>());
        if (report == "purchase") check(std::make_shared<PurchaseReportController>());
        if (report == "receipts") check(std::make_shared<ReceiptReportController>());
        if (report == "payments") check(std::make_shared<PaymentReportController>());
        if (report == "profit") check(std::make_shared<ProfitReportController>());
        if (report == "ledger") check(std::make_shared<LedgerController>());
        if (report == "daybook") check(std::make_shared<DayBookController>());
        if (report == "summary") check(std::make_shared<SummaryController>());
    }

    // The same user is changed step by step, so the order matters: the branch removed halfway
    // stays removed for the administrators that follow.
    void rolesGiveTheirRule() {
        UserModel user;
        user.role = "staff";
        user.branchId = 4;
        QCOMPARE(BranchScope::forUser(user).rule, BranchScope::Rule::own);
        QCOMPARE(BranchScope::forUser(user).ownBranch, std::optional<qint64>(4));
        user.branchId.reset();
        // Staff without a branch are not the same as a role without a rule: "unavailable" stops
        // every request, while "none" asks without a branch.
        QCOMPARE(BranchScope::forUser(user).rule, BranchScope::Rule::unavailable);
        user.role = "shop_admin";
        QVERIFY(BranchScope::forUser(user).showsButton());
        user.role = "super_admin";
        QCOMPARE(BranchScope::forUser(user).rule, BranchScope::Rule::none);
        // With nobody signed in the rule is the same as for a role that has none.
        QCOMPARE(BranchScope::forUser(std::nullopt).rule, BranchScope::Rule::none);
    }

    void readsAnswers_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fails");
        // A missing summary is read as an empty object, and a null next page address means there
        // is no further page.
        QTest::newRow("paged, no summary") << "sales" << QByteArray(R"({"data": {"data": [{}], "next_page_url": null}})") << false;
        // Missing is allowed, but a summary of the wrong type is refused.
        QTest::newRow("paged, summary a list") << "sales" << QByteArray(R"({"data": {"data": []}, "summary": []})") << true;
        QTest::newRow("paged, no data object") << "sales" << QByteArray(R"({"data": []})") << true;
        QTest::newRow("paged, rows no list") << "receipts" << QByteArray(R"({"data": {"data": {}}})") << true;
        QTest::newRow("paged, row no object") << "receipts" << QByteArray(R"({"data": {"data": [1]}})") << true;
        QTest::newRow("not an object") << "sales" << QByteArray("[]") << true;
        QTest::newRow("profit") << "profit" << QByteArray(R"({"status": true, "data": {"profit": -300.5}})") << false;
        // The status decides: the answer fails even though it carries a profit. In the next row
        // the text "true" is not accepted for the boolean either.
        QTest::newRow("profit refused") << "profit" << QByteArray(R"({"status": false, "data": {"profit": 1}})") << true;
        QTest::newRow("profit status as text") << "profit" << QByteArray(R"({"status": "true", "data": {}})") << true;
        // The figure must be a real number here, unlike the amounts in report rows, which may be
        // text.
        QTest::newRow("profit as text") << "profit" << QByteArray(R"({"status": true, "data": {"profit": "12.5"}})") << true;
        QTest::newRow("profit sales not an object") << "profit" << QByteArray(R"({"status": true, "data": {"sales": 1}})") << true;
        // A day book answer without "data" is an empty day book and no error.
        QTest::newRow("day book without data") << "daybook" << QByteArray(R"({"summary": null})") << false;
        QTest::newRow("day book summary no object") << "daybook" << QByteArray(R"({"data": [], "summary": 5})") << true;
        QTest::newRow("ledger entry no object") << "ledger" << QByteArray(R"({"data": [3]})") << true;
    }
    void readsAnswers() {
        QFETCH(QString, report);
        QFETCH(QByteArray, answer);
        QFETCH(bool, fails);
        // Parsed outside the try block, so a mistake in the table's own JSON is not mistaken for a
        // refusal by the reader.
        const Json json = jsonio::parse(answer);
        bool failed = false;
        try {
            if (report == "sales") {
                const auto page = SalesReportKind::read(json, true);
                QVERIFY(!page.more);
                QVERIFY(page.summary.is_object() && page.summary.empty());
            }
            if (report == "receipts") ReceiptReportKind::read(json, true);
            if (report == "profit") QCOMPARE(ProfitReportKind::read(json, true).summary.profit, -300.5);
            if (report == "daybook") QVERIFY(DayBookKind::read(json, true).items.isEmpty());
            if (report == "ledger") LedgerKind::read(json, true);
        } catch (const std::exception&) {
            // The kind of exception does not matter here, just that the reader refused the answer.
            failed = true;
        }
        QCOMPARE(failed, fails);
    }

    // Staff see their own branch from the very first request; without a branch they get
    // nothing at all.
    void staffAskWithTheirBranchOnly() {
        auto c = std::make_shared<SalesReportController>();
        QCOMPARE(requests("/reports/sales").size(), 0); // nothing before the rule is known
        // The first request leaves from here and not from the constructor, so it cannot go out
        // before the branch is known.
        c->start(BranchScope::own(2));
        QTRY_VERIFY(c->state().isData());
        QCOMPARE(requests("/reports/sales").first().query.toString(), QString("page=1&branch_id=2"));
        // Branch 2 has 12 sales; the first page holds ten of them.
        QCOMPARE(c->state().value().items.size(), 10);
        c->clearFilters();
        QTRY_COMPARE(requests("/reports/sales").size(), 2);
        QCOMPARE(requests("/reports/sales").last().query.toString(), QString("page=1&branch_id=2"));

        auto none = std::make_shared<DayBookController>();
        // Neither a new date range nor an explicit load may reach the server under this rule. The
        // awaited load simply ends, and the state stays at loading, with no data and no error.
        none->start(BranchScope{BranchScope::Rule::unavailable, std::nullopt});
        none->setDateRange(QDate(2024, 1, 1), QDate(2024, 1, 2));
        awaitTask(none->load(true));
        QVERIFY(none->branchUnavailable());
        QVERIFY(none->state().isLoading());
        QCOMPARE(requests("/reports/day-book").size(), 0);
    }

    void pagesWithTheSameFilters() {
        auto c = std::make_shared<SalesReportController>();
        c->start(BranchScope::shopAdmin());
        c->setCustomer(7);
        // Starting and choosing the customer each send a request. Both are waited for, so that the
        // exact count further down holds.
        QTRY_VERIFY(c->state().isData() && requests("/reports/sales").size() == 2);
        QTRY_COMPARE(c->state().value().items.size(), 10);
        QVERIFY(c->hasMore());
        const double total = c->state().value().summary["total_sales"].get<double>();
        // The pages add up: 10 rows, then 20, then 25. After the third there is no more.
        awaitTask(c->loadMore());
        awaitTask(c->loadMore());
        QCOMPARE(c->state().value().items.size(), 25);
        QVERIFY(!c->hasMore());
        QCOMPARE(requests("/reports/sales").last().query.toString(), QString("page=3&customer_id=7"));
        QCOMPARE(c->state().value().summary["total_sales"].get<double>(), total); // the first page's totals stay
        awaitTask(c->loadMore()); // the end: nothing more is asked
        // Four are the start, the customer, page 2 and page 3; the extra call at the end added
        // none.
        QCOMPARE(requests("/reports/sales").size(), 4);
        // A fresh load goes back to page 1 and replaces the 25 rows with ten, while the chosen
        // customer stays in the query.
        awaitTask(c->load(true));
        QCOMPARE(c->state().value().items.size(), 10);
        QCOMPARE(requests("/reports/sales").last().query.toString(), QString("page=1&customer_id=7"));
    }

    void failedFurtherPageAsksAgain() {
        auto c = std::make_shared<PurchaseReportController>();
        Json& purchases = testsupport::reportDocuments(server(), QStringLiteral("purchases"));
        // Fifteen purchases make one full page and a second with five.
        for (int i = 0; i < 15; ++i)
            purchases.push_back(Json{{"id", 500 + i}, {"invoice_no", "P"}, {"purchase_date", "2024-03-01"}});
        c->start(BranchScope{});
        QTRY_VERIFY(c->state().isData());
        // Set after the first page has arrived and for one answer, so it hits the further page and
        // the repeated attempt succeeds.
        server().setFault("GET", "/reports/purchase", FakeFault{.status = 500, .times = 1});
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(c->loadMore()));
        // The page number moves on only with a success. Had it counted the failed attempt, the
        // next call would ask for page 3 and the last five rows would be skipped.
        QCOMPARE(c->page(), 1);
        QCOMPARE(c->state().value().items.size(), 10);
        awaitTask(c->loadMore());
        QCOMPARE(c->state().value().items.size(), 15);
        QCOMPARE(requests("/reports/purchase").last().query.queryItemValue("page"), QString("2"));
    }

    // A slow answer for an older filter arrives after the newer one: the newer stays.
    void dropsStaleAnswers() {
        auto c = std::make_shared<SalesReportController>();
        // The delay applies to one answer, so the request from start() is slow and the one for
        // branch 1 overtakes it.
        server().setFault("GET", "/reports/sales", FakeFault{.delayMs = 300, .times = 1});
        c->start(BranchScope::shopAdmin()); // slow: every branch
        c->setBranch(1);                    // fast: branch 1
        // Both requests must have reached the server before the data is looked at, otherwise
        // nothing would be left to arrive late.
        QTRY_COMPARE(requests("/reports/sales").size(), 2);
        QTRY_VERIFY(c->state().isData());
        afterTheSlowAnswer();
        QCOMPARE(c->state().value().items.size(), 10);
        QVERIFY(invoices(*c).contains("INV-124")); // 124 is on branch 1 and newest
        // INV-123 is on branch 2 and second newest of all, so it would stand on the first page if
        // the answer for every branch had won.
        QVERIFY(!invoices(*c).contains("INV-123"));

        // A further page that answers after a reload started is dropped.
        server().setFault("GET", "/reports/sales", FakeFault{.delayMs = 300, .times = 1});
        // Started without waiting for it, so that the branch can change while this page is still
        // on its way. It is sent first and so takes the delay.
        c->requestMore();
        c->setBranch(2);
        // INV-123 is the newest on branch 2, so seeing it first means that the reload has arrived.
        QTRY_COMPARE(invoices(*c).value(0), QString("INV-123"));
        afterTheSlowAnswer();
        // Ten and not twenty: the late page of branch 1 was not added to the new rows.
        QCOMPARE(c->state().value().items.size(), 10);
        // After the four characters "INV-" comes the number, and odd numbers belong to branch 2.
        for (const QString& n : invoices(*c)) QVERIFY(n.mid(4).toInt() % 2 == 1);
    }

    void failuresBecomeTheErrorState_data() {
        // The three faults break at different points, the status, the parsing and the connection,
        // and must end in the same state.
        QTest::addColumn<FakeFault>("fault");
        QTest::newRow("error status") << FakeFault{.status = 500};
        QTest::newRow("body not JSON") << FakeFault{.malformedBody = true};
        QTest::newRow("dropped connection") << FakeFault{.dropConnection = true};
    }
    void failuresBecomeTheErrorState() {
        QFETCH(FakeFault, fault);
        server().setFault("GET", "/reports/profit", fault);
        auto c = std::make_shared<ProfitReportController>();
        c->start(BranchScope::shopAdmin());
        QTRY_VERIFY(c->state().hasError());
        // The fault is lifted before the next load. Clearing the filters serves as the retry,
        // since it loads again even when none was set.
        server().clearFaults();
        c->clearFilters();
        QTRY_VERIFY(c->state().isData());
        QCOMPARE(c->state().value().summary.sales["total_sales"].get<double>(), 2800.0); // 25 sales of 100..124
    }

    void listedReportsWaitForAChoice() {
        auto ledger = std::make_shared<LedgerController>();
        // Under this rule start() gives data at once without asking the server, so the screen has
        // an empty list to show and does not wait.
        ledger->start(BranchScope::shopAdmin());
        QVERIFY(ledger->state().isData());
        QCOMPARE(requests("/reports/ledger").size(), 0);
        // The first choice sends the first request, and the query holds that choice alone, with no
        // page.
        ledger->setAccountHead(3);
        QTRY_COMPARE(requests("/reports/ledger").size(), 1);
        QCOMPARE(requests("/reports/ledger").first().query.toString(), QString("account_head_id=3"));

        auto staff = std::make_shared<LedgerController>();
        // A branch fixed by the rule counts as a choice, so here start() alone is enough to load.
        staff->start(BranchScope::own(1)); // the own branch is the first choice
        QTRY_COMPARE(requests("/reports/ledger").size(), 2);
        QCOMPARE(requests("/reports/ledger").last().query.toString(), QString("branch_id=1"));
    }
};

// Supplies main() with the application object and its event loop, which the awaited tasks and the
// repeated checks rely on.
QTEST_MAIN(TestReportData)
#include "tst_report_data.moc"
