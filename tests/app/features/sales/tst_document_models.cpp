// Sale, sale return and estimate JSON: aliases (the first key wins whenever it holds a value),
// lenient numbers, strict ids and texts, tolerant dates, key order of the writers, and the
// shared line reader and writer.
#include <QtTest>

#include "features/estimates/estimate_model.h"
#include "features/sales/sale_model.h"
#include "features/sales_return/sale_return_model.h"
#include "support/test_environment.h"

using jsonio::Json;

namespace {
// Puts the extra text between two fixed fields and the closing brace, so it must be empty or begin
// with a comma. For example, `, "tax": 3` gives uuid "s1", updated_at 1000 and a tax. The cases
// that pass "uuid" or "updated_at" again count on the later key replacing the fixed one.
Json with(const char* extra) {
    std::string text = std::string(R"({"uuid": "s1", "updated_at": 1000)") + extra + "}";
    return Json::parse(text);
}
// Lists the keys in the order the object is iterated. The expected lists further down are not
// alphabetical, so the comparison holds only while Json keeps keys in the order they were
// inserted.
QStringList keysOf(const Json& j) {
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}
// The id 7 is the number the writer test expects back as customer_id. The phone has to stay, as a
// customer without one is refused by the reader.
const char* kCustomer = R"({"id": 7, "uuid": "c7", "name": "Asha", "phone": "98", "updated_at": 5})";
} // namespace

class TestDocumentModels : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    // Built once and shared by all the tests here, which keep no other state between them.
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    // One table over the three document readers: the same aliases and number rules hold.
    void amounts_data() {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        // Null counts as no value, so the next alias is read. The total stays 0 beside a subtotal
        // of 5, because the readers take amounts as sent and do not add them up.
        QTest::newRow("sub_total null falls to subtotal") << R"(, "sub_total": null, "subtotal": 5)" << 5.0 << 0.0 << 0.0;
        QTest::newRow("sub_total 0 wins over subtotal") << R"(, "sub_total": 0, "subtotal": 5)" << 0.0 << 0.0 << 0.0;
        QTest::newRow("grand_total text") << R"(, "grand_total": "12.50", "total": 3)" << 0.0 << 0.0 << 12.5;
        // Unreadable text still counts as a value: the result is 0, not the 3 held by the later
        // alias.
        QTest::newRow("grand_total abc") << R"(, "grand_total": "abc", "total": 3)" << 0.0 << 0.0 << 0.0;
        QTest::newRow("grand_total null falls to total") << R"(, "grand_total": null, "total": 9)" << 0.0 << 0.0 << 9.0;
        QTest::newRow("tax_total wins") << R"(, "tax_total": 2, "tax": 3)" << 0.0 << 2.0 << 0.0;
        QTest::newRow("tax alone") << R"(, "tax": 3)" << 0.0 << 3.0 << 0.0;
        // Many text-to-double conversions accept "nan" and "inf"; here both must give 0, so that
        // no such value gets into later sums.
        QTest::newRow("nan text is no number") << R"(, "subtotal": "nan", "total": "inf")" << 0.0 << 0.0 << 0.0;
    }
    void amounts() {
        QFETCH(QString, extra);
        QFETCH(double, subtotal);
        QFETCH(double, tax);
        QFETCH(double, total);
        // The byte array is a temporary that lives until the end of this statement, which is long
        // enough because with() copies the text.
        const Json j = with(extra.toUtf8().constData());
        const Sale s = Sale::fromJson(j);
        const SaleReturn r = SaleReturn::fromJson(j);
        const Estimate e = Estimate::fromJson(j);
        // All three models are read from the same JSON and must agree. A failed comparison leaves
        // the test at once, so the order is sale, return, estimate, and a failure in one hides the
        // results of those after it.
        for (auto [sub, tx, tot] : {std::tuple{s.subtotal, s.tax, s.total}, std::tuple{r.subtotal, r.tax, r.total},
                                    std::tuple{e.subtotal, e.tax, e.total}}) {
            QCOMPARE(sub, subtotal);
            QCOMPARE(tx, tax);
            QCOMPARE(tot, total);
        }
    }

    void typeFailures_data() {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("throws");
        QTest::newRow("id text") << R"(, "id": "5")" << true;
        QTest::newRow("shop_id real") << R"(, "shop_id": 1.5)" << true;
        QTest::newRow("uuid number") << R"(, "uuid": 5)" << true;
        QTest::newRow("notes number") << R"(, "notes": 5)" << true;
        // The null sends the reader on to the alias "note", whose type is then checked as strictly
        // as that of "notes".
        QTest::newRow("note number when notes null") << R"(, "notes": null, "note": 5)" << true;
        QTest::newRow("device_id number") << R"(, "device_id": 5)" << true;
        QTest::newRow("item not object") << R"(, "items": [5])" << true;
        QTest::newRow("line id text") << R"(, "items": [{"id": "1"}])" << true;
        QTest::newRow("line unit not object") << R"(, "items": [{"unit": "Box"}])" << true;
        QTest::newRow("line unit name number") << R"(, "items": [{"unit": {"name": 5}}])" << true;
        QTest::newRow("customer without phone") << R"(, "customer": {"uuid": "c", "name": "A", "updated_at": 1})" << true;
        QTest::newRow("customer not object") << R"(, "customer": 5)" << true;
        // A container of the wrong kind is read as no lines, whereas a wrong element inside a real
        // array, as in "item not object", throws.
        QTest::newRow("items object gives no lines") << R"(, "items": {"a": 1})" << false;
        QTest::newRow("bad numbers and dates never fail") << R"(, "total": [1], "updated_at": 1.5, "deleted": "x")" << false;
    }
    void typeFailures() {
        QFETCH(QString, extra);
        QFETCH(bool, throws);
        // Parsed outside the try block, so a malformed row cannot pass for the refusal the test
        // looks for. Only JsonFormatError is caught below, for the same reason.
        const Json j = with(extra.toUtf8().constData());
        bool failed = false;
        try {
            Sale::fromJson(j);
        } catch (const jsonio::JsonFormatError&) {
            failed = true;
        }
        QCOMPARE(failed, throws);
    }

    void documentSpecificTypes() {
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Sale::fromJson(with(R"(, "invoice_no": 5)")));
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Estimate::fromJson(with(R"(, "estimate_no": 5)")));
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Estimate::fromJson(with(R"(, "converted_sale_id": "3")")));
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, SaleReturn::fromJson(with(R"(, "sale": 5)")));
        // An estimate ignores sale keys; a return embeds its sale with its lines.
        const Estimate e = Estimate::fromJson(with(R"(, "invoice_no": 5, "account_head": 1, "is_converted": "1")"));
        // The number in invoice_no would make Sale::fromJson throw; the estimate neither fails on
        // it nor takes it as its own number.
        QVERIFY(!e.estimateNo);
        // The flag sent as the text "1" reads as false, while the number 1 in the next check reads
        // as true.
        QVERIFY(!e.isConverted);
        QVERIFY(Estimate::fromJson(with(R"(, "is_converted": 1, "converted_sale_id": 4)")).isConverted);
        const SaleReturn r = SaleReturn::fromJson(
            with(R"(, "sale": {"uuid": "s9", "id": 9, "items": [{"qty": 2}]}, "sale_id": 4, "customer_id": 3)"));
        QCOMPARE(r.sale->id, 9);
        QCOMPARE(r.sale->items.size(), 1);
        // A bare customer_id does not make a customer; only an embedded customer object would.
        QVERIFY(!r.customer);
    }

    void flagsUuidAndLines() {
        QVERIFY(Sale::fromJson(with(R"(, "deleted": 1)")).deleted);
        QVERIFY(Sale::fromJson(with(R"(, "deleted": true)")).deleted);
        QVERIFY(!Sale::fromJson(with(R"(, "deleted": "1")")).deleted);
        QVERIFY(!Sale::fromJson(with(R"(, "deleted": "true")")).deleted);
        // A missing uuid gives an empty string, while one of the wrong type throws.
        QCOMPARE(Sale::fromJson(Json::parse(R"({"updated_at": 1})")).uuid, QString());
        // The first line has only qty, so 3 is used, and the name inside unit beats unit_name. In
        // the second, quantity 4 wins although qty comes first in the text, and a unit_id alone
        // leaves the name unset. The third has its price as text.
        const Sale s = Sale::fromJson(with(R"(, "items": [
            {"qty": 3, "unit": {"name": "Box"}, "unit_name": "Flat"},
            {"qty": 3, "quantity": 4, "unit_id": 2},
            {"product": {"uuid": "p1", "id": 11, "updated_at": 1}, "price": "2.5"}])"));
        QCOMPARE(s.items.size(), 3);
        QCOMPARE(s.items[0].quantity, 3.0);
        QCOMPARE(s.items[0].unitName, QString("Box"));
        QCOMPARE(s.items[1].quantity, 4.0);
        QVERIFY(!s.items[1].unitName);
        QCOMPARE(s.items[1].unitId, 2);
        QCOMPARE(s.items[2].product->id, 11);
        QCOMPARE(s.items[2].price, 2.5);
    }

    void times() {
        // Taken before any parsing: a time that cannot be read falls back to the current moment,
        // which can then be recognised as not earlier than this one.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(Sale::fromJson(with("")).updatedAt, 1000);
        const Json asText = Json::parse(R"({"uuid": "s", "updated_at": "1718000000000"})");
        QVERIFY(Sale::fromJson(asText).updatedAt >= before); // digits as text are no date
        QVERIFY(Sale::fromJson(Json::parse(R"({"uuid": "s", "updated_at": 1.5})")).updatedAt >= before);
        QVERIFY(Sale::fromJson(Json::parse(R"({"uuid": "s"})")).updatedAt >= before);
        // A date and time without a zone are taken as local time, so the expected value is built
        // in local time too and the test holds in any time zone.
        const Json local = Json::parse(R"({"uuid": "s", "updated_at": "2024-06-10 12:00:00"})");
        QCOMPARE(Sale::fromJson(local).updatedAt,
                 QDateTime(QDate(2024, 6, 10), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch());

        const Sale day = Sale::fromJson(with(R"(, "sale_date": "2024-03-05")"));
        QCOMPARE(day.saleDate, QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime));
        const Sale utc = Sale::fromJson(with(R"(, "sale_date": "2024-03-05T10:00:00Z")"));
        QCOMPARE(utc.saleDate.timeSpec(), Qt::UTC);
        // A UTC time keeps its zone through reading and writing, and the writer adds the
        // milliseconds even when they are zero.
        QCOMPARE(utc.toJson()["sale_date"], Json("2024-03-05T10:00:00.000Z"));
        QVERIFY(Sale::fromJson(with(R"(, "sale_date": null)")).saleDate.toMSecsSinceEpoch() >= before);
        // Taken as milliseconds since 1970, this number would be a day in June 2024, earlier than
        // the start of the test. Passing therefore shows that a numeric return_date is not read as
        // a date.
        QVERIFY(SaleReturn::fromJson(with(R"(, "return_date": 1718000000000)")).returnDate.toMSecsSinceEpoch() >= before);
    }

    void writersKeepKeyOrder() {
        const std::string extra = std::string(R"(, "sale_date": "2025-03-05T14:07:09.120", "items": [{"qty": 1}],
            "customer": )") + kCustomer;
        Sale s = Sale::fromJson(with(extra.c_str()));
        const Json j = s.toJson();
        QCOMPARE(keysOf(j), QStringList({"id", "uuid", "shop_id", "customer_id", "branch_id", "account_head_id",
                                         "invoice_no", "sale_date", "paid_amount", "subtotal", "discount", "tax",
                                         "total", "notes", "items", "updated_at", "deleted", "device_id"}));
        // The input has no customer_id; the 7 comes from the embedded customer's id.
        QCOMPARE(j["customer_id"], Json(7));
        QVERIFY(j["branch_id"].is_null() && j["account_head_id"].is_null());
        // A local time is written without a zone mark, unlike the UTC one in times().
        QCOMPARE(j["sale_date"], Json("2025-03-05T14:07:09.120"));
        QCOMPARE(keysOf(j["items"][0]), QStringList({"product_id", "unit_id", "conversion_factor", "quantity", "price",
                                                     "tax_percent", "tax_amount", "discount", "total"}));
        // The line has no product, yet its key is written with null, so the set of keys does not
        // depend on which values are present.
        QVERIFY(j["items"][0]["product_id"].is_null());

        const Json r = SaleReturn::fromJson(with("")).toJson();
        // Looks only at positions 5 to 8, where a return departs from a sale: sale_id comes in
        // after account_head_id, and return_date stands in place of sale_date.
        QCOMPARE(keysOf(r).mid(5, 4), QStringList({"account_head_id", "sale_id", "invoice_no", "return_date"}));
        QVERIFY(r["sale_id"].is_null());
        const Json e = Estimate::fromJson(with("")).toJson();
        QCOMPARE(keysOf(e), QStringList({"id", "uuid", "shop_id", "customer_id", "branch_id", "estimate_no",
                                         "estimate_date", "subtotal", "discount", "tax", "total", "notes", "items",
                                         "is_converted", "converted_sale_id", "updated_at", "deleted", "device_id"}));
        // Read back, the values are the same (amounts unrounded).
        Sale exact = s;
        exact.total = 0.1 + 0.2;
        QCOMPARE(Sale::fromJson(exact.toJson()).total, 0.1 + 0.2);
    }
};

// Runs on a QCoreApplication, as nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TestDocumentModels)
#include "tst_document_models.moc"
