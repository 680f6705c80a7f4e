// Purchase and purchase return JSON: the readers' own keys ("paid" else "paid_amount", line
// "qty" alone; the return's alternative keys), type failures, the writers' key orders, and
// the document views the printed layouts read.
#include <QtTest>

#include "features/purchases/purchase_document_view.h"
#include "support/kind_test_support.h"
#include "support/test_environment.h"

using jsonio::Json;
using testsupport::keysOf;

namespace {
// The base purchase that the reader rows alter and the other tests read as it stands. Its figures
// agree: 2 at 50 gives the subtotal 100, and less the discount 5 the total 95. The supplier and
// branch are given as objects alone, with no "supplier_id" or "branch_id" beside them, and the
// line has a product id but no product.
const Json kPurchase = Json::parse(R"({"id": 4, "uuid": "p1", "shop_id": 1, "invoice_no": "PUR-B1-00001",
    "purchase_date": "2024-03-05T09:07:00.000", "subtotal": 100, "discount": 5, "tax": 0, "total": 95,
    "paid": 50, "notes": "n", "updated_at": 1000, "deleted": false, "device_id": "d",
    "supplier": {"id": 2, "uuid": "s2", "name": "Nandi", "updated_at": 1},
    "branch": {"id": 1, "uuid": "b1", "name": "Main", "updated_at": 1},
    "items": [{"id": 9, "product_id": 3, "unit_id": 5, "unit": {"name": "Box"}, "conversion_factor": 12,
               "qty": 2, "price": 50, "tax_percent": 0, "tax_amount": 0, "discount": 0, "total": 100}]})");
// The base return, kept sparse: no supplier, branch, account head, notes or device id, and a line
// with three keys. The writer's key order is tested on it, so a key missing here must still be
// written.
const Json kReturn = Json::parse(R"({"id": 6, "uuid": "r1", "shop_id": 1, "invoice_no": "PRN-00001",
    "return_date": "2024-03-06T10:00:00.000", "paid_amount": 30, "subtotal": 30, "discount": 0, "tax": 0,
    "total": 30, "updated_at": 2000, "deleted": false,
    "purchase": {"id": 4, "uuid": "p1", "invoice_no": "PUR-B1-00001", "updated_at": 1000},
    "items": [{"quantity": 1, "price": 30, "total": 30}]})");
} // namespace

// QtTest calls each "_data" slot first to fill a table, then runs the slot of the same name once
// for each row. The rows start from the constants above, so changing a constant can change what a
// row expects.
class TestPurchaseModels : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    // Each row gives the keys to set on the base purchase, the keys to take out of it, and either
    // the values expected once it is read or "fail" where reading must be refused.
    void purchaseReader_data() {
        testsupport::addReaderColumns();
        // The ids 2 and 1 come from the nested supplier and branch objects.
        QTest::newRow("valid") << "{}" << QStringList{} << R"({"paid": 50.0, "supplier_id": 2, "branch_id": 1})";
        // A null counts as absent, so the amount falls through to the second key.
        QTest::newRow("paid null falls to paid_amount") << R"({"paid": null, "paid_amount": 120.5})" << QStringList{}
                                                        << R"({"paid": 120.5})";
        QTest::newRow("paid_amount alone") << R"({"paid_amount": "7"})" << QStringList{"paid"} << R"({"paid": 7.0})";
        // The key is chosen by whether it holds a value, not by whether that value is a number:
        // "abc" is kept and reads as 0.0, and the 9 is not used.
        QTest::newRow("paid no number wins over paid_amount") << R"({"paid": "abc", "paid_amount": 9})" << QStringList{}
                                                              << R"({"paid": 0.0})";
        QTest::newRow("subtotal text") << R"({"subtotal": " 99.5 "})" << QStringList{} << R"({"subtotal": 99.5})";
        QTest::newRow("subtotal true") << R"({"subtotal": true})" << QStringList{} << R"({"subtotal": 0.0})";
        QTest::newRow("sub_total is no purchase key") << R"({"sub_total": 7})" << QStringList{} << R"({"subtotal": 100.0})";
        QTest::newRow("deleted 1") << R"({"deleted": 1})" << QStringList{} << R"({"deleted": true})";
        // Only the number 1 counts as true here; the same digit as text reads as false.
        QTest::newRow("deleted text 1") << R"({"deleted": "1"})" << QStringList{} << R"({"deleted": false})";
        QTest::newRow("note when notes null") << R"({"notes": null, "note": "x"})" << QStringList{} << R"({"notes": "x"})";
        QTest::newRow("no uuid") << "{}" << QStringList{"uuid"} << R"({"uuid": ""})";
        // The 3 is ignored and qty stays 0.0. Missing amounts read as 0.0 and missing ids as null,
        // so a sparse line is accepted.
        QTest::newRow("line quantity is not qty")
            << R"({"items": [{"quantity": 3}]})" << QStringList{} << R"({"items": [{"product_id": null, "unit_id": null,
               "conversion_factor": 0.0, "qty": 0.0, "price": 0.0, "tax_percent": 0.0, "tax_amount": 0.0,
               "discount": 0.0, "total": 0.0}]})";
        // Ids are stricter than amounts: the text " 99.5 " passes as a subtotal, but "4" is
        // refused as an id.
        QTest::newRow("id text") << R"({"id": "4"})" << QStringList{} << "fail";
        QTest::newRow("invoice_no number") << R"({"invoice_no": 4})" << QStringList{} << "fail";
        QTest::newRow("supplier without name") << R"({"supplier": {"uuid": "s", "updated_at": 1}})" << QStringList{}
                                               << "fail";
        QTest::newRow("unit not object") << R"({"items": [{"unit": "Box"}]})" << QStringList{} << "fail";
        QTest::newRow("item not object") << R"({"items": [1]})" << QStringList{} << "fail";
    }
    void purchaseReader() { testsupport::verifyReaderRow<Purchase>(kPurchase); }

    void returnReader_data() {
        testsupport::addReaderColumns();
        QTest::newRow("valid") << "{}" << QStringList{} << R"({"purchase_id": 4, "supplier_id": null})";
        // Unlike a purchase, a return reads "sub_total", and prefers it when both keys are there:
        // 90, not 100.
        QTest::newRow("sub_total wins") << R"({"sub_total": 90, "subtotal": 100})" << QStringList{} << R"({"subtotal": 90.0})";
        QTest::newRow("sub_total null") << R"({"sub_total": null, "subtotal": 100})" << QStringList{} << R"({"subtotal": 100.0})";
        QTest::newRow("tax_total wins") << R"({"tax_total": 2, "tax": 3})" << QStringList{} << R"({"tax": 2.0})";
        QTest::newRow("grand_total wins") << R"({"grand_total": 8, "total": 3})" << QStringList{} << R"({"total": 8.0})";
        QTest::newRow("paid_amount text") << R"({"paid_amount": " 12.50 "})" << QStringList{} << R"({"paid_amount": 12.5})";
        // The reverse of the purchase line: "quantity" comes first and "qty" stands in when it is
        // null.
        QTest::newRow("line qty when quantity null")
            << R"({"items": [{"quantity": null, "qty": 3}]})" << QStringList{} << R"({"items": [{"product_id": null,
               "unit_id": null, "conversion_factor": 0.0, "quantity": 3.0, "price": 0.0, "tax_percent": 0.0,
               "tax_amount": 0.0, "discount": 0.0, "total": 0.0}]})";
        // An object in place of the list reads as no lines and is not a failure.
        QTest::newRow("items object") << R"({"items": {"a": 1}})" << QStringList{} << R"({"items": []})";
        // The nested purchase may lack its id, which leaves purchase_id null; a purchase that is
        // not an object is refused.
        QTest::newRow("purchase without id") << R"({"purchase": {"uuid": "p", "updated_at": 1}})" << QStringList{}
                                             << R"({"purchase_id": null})";
        QTest::newRow("purchase not object") << R"({"purchase": 4})" << QStringList{} << "fail";
        // A fraction is refused, not cut down to 1.
        QTest::newRow("shop_id real") << R"({"shop_id": 1.5})" << QStringList{} << "fail";
    }
    void returnReader() { testsupport::verifyReaderRow<PurchaseReturn>(kReturn); }

    void writerKeyOrders() {
        // The lists are compared in order, so a key moved, added or dropped fails. The supplier
        // and branch objects are written as their ids only.
        QCOMPARE(keysOf(Purchase::fromJson(kPurchase).toJson()),
                 QStringList({"id", "uuid", "shop_id", "supplier_id", "branch_id", "invoice_no", "purchase_date",
                              "subtotal", "discount", "tax", "total", "paid", "notes", "items", "updated_at", "deleted",
                              "device_id"}));
        // The line's own id and its unit object are read from the input but not written back.
        QCOMPARE(keysOf(Purchase::fromJson(kPurchase).toJson()["items"][0]),
                 QStringList({"product_id", "unit_id", "conversion_factor", "qty", "price", "tax_percent",
                              "tax_amount", "discount", "total"}));
        QCOMPARE(keysOf(PurchaseReturn::fromJson(kReturn).toJson()),
                 QStringList({"id", "uuid", "shop_id", "supplier_id", "branch_id", "account_head_id", "purchase_id",
                              "invoice_no", "return_date", "paid_amount", "subtotal", "discount", "tax", "total",
                              "notes", "items", "updated_at", "deleted", "device_id"}));
        // A purchase built in code, without a supplier: its local time is written with
        // milliseconds and no zone, and the missing supplier as an explicit null.
        Purchase local;
        local.purchaseDate = QDateTime(QDate(2024, 3, 5), QTime(9, 7), Qt::LocalTime);
        QCOMPARE(local.toJson()["purchase_date"], Json("2024-03-05T09:07:00.000"));
        QCOMPARE(local.toJson()["supplier_id"], Json(nullptr));
    }

    void documentViews() {
        const Purchase p = Purchase::fromJson(kPurchase);
        const documents::InvoiceView view = toInvoiceView(p);
        QCOMPARE(view.number, std::optional<QString>("PUR-B1-00001"));
        QCOMPARE(view.partyName, std::optional<QString>("Nandi"));
        QVERIFY(!view.paymentHead);
        QCOMPARE(view.lines.size(), 1);
        QCOMPARE(view.lines[0].quantity, 2.0);
        // The line carries no product to take a name from, so the view gives a dash.
        QCOMPARE(view.lines[0].name("en"), QString("-"));
        QCOMPARE(view.total, 95.0);
        const documents::InvoiceView ret = toInvoiceView(PurchaseReturn::fromJson(kReturn));
        QCOMPARE(ret.number, std::optional<QString>("PRN-00001"));
        QCOMPARE(ret.total, 30.0);
    }
};

// Runs without a GUI application, so nothing tested here may need a widget. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPurchaseModels)
#include "tst_purchase_models.moc"
