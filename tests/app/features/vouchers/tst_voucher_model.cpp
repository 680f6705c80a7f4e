// The voucher record's JSON: the key table of fromJson (lenient amount, date and update-time
// rules, "deleted" true or 1 only, strict ids and texts, embedded parties apart from the
// scalar ids) and the twelve keys of toJson. Receipts and payments are one template; the
// payment reads the same.
#include <QtTest>

#include "features/vouchers/voucher_model.h"

using jsonio::Json;

namespace {
// Text goes straight to the parser, so a typo in a literal surfaces as a parse failure inside the
// calling test, before fromJson runs.
Json obj(const char* text) { return Json::parse(text); }
} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without the suffix. The tests keep no state in the object, so each
// can run alone.
class TestVoucherModel : public QObject {
    Q_OBJECT

private slots:
    void absentKeysGiveDefaults() {
        // The clock is read before parsing because absent times default to the current moment; a
        // reading taken afterwards could be later than the default and fail the comparison.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const Receipt r = Receipt::fromJson(obj("{}"));
        QCOMPARE(r.uuid, QString(""));
        // A missing shop_id reads as 0, not as empty like the other ids. A Payment that is built
        // directly has no shop id, and toJson writes null for it.
        QCOMPARE(r.shopId, std::optional<qint64>(0));
        QVERIFY(!r.id && !r.accountHeadId && !r.customerId && !r.supplierId);
        QVERIFY(!r.accountHead && !r.customer && !r.supplier);
        QCOMPARE(r.amount, 0.0);
        QVERIFY(!r.note && !r.deviceId);
        QVERIFY(!r.deleted);
        QVERIFY(r.updatedAt >= before);
        QVERIFY(r.date.toMSecsSinceEpoch() >= before);
    }

    void deleted_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("true") << R"({"deleted": true})" << true;
        QTest::newRow("1") << R"({"deleted": 1})" << true;
        QTest::newRow("0") << R"({"deleted": 0})" << false;
        // Text is not coerced: "1" and "true" both leave the record undeleted, and neither makes
        // the read fail.
        QTest::newRow("text 1") << R"({"deleted": "1"})" << false;
        QTest::newRow("text true") << R"({"deleted": "true"})" << false;
    }
    void deleted() {
        QFETCH(QString, json);
        QFETCH(bool, deleted);
        QCOMPARE(Payment::fromJson(Json::parse(json.toStdString())).deleted, deleted);
    }

    void amount_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("amount");
        QTest::newRow("integer") << R"({"amount": 7})" << 7.0;
        QTest::newRow("text with blanks") << R"({"amount": " 12.50 "})" << 12.5;
        QTest::newRow("letters") << R"({"amount": "abc"})" << 0.0;
        // An explicit null gives zero, just like unreadable text, so a bad amount does not reject
        // the whole record.
        QTest::newRow("null") << R"({"amount": null})" << 0.0;
        QTest::newRow("exponent") << R"({"amount": "1.5e2"})" << 150.0;
    }
    void amount() {
        QFETCH(QString, json);
        QFETCH(double, amount);
        QCOMPARE(Receipt::fromJson(Json::parse(json.toStdString())).amount, amount);
    }

    void dateRule() {
        const Receipt dayOnly = Receipt::fromJson(obj(R"({"date": "2024-05-31"})"));
        QCOMPARE(dayOnly.date, QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        // QDateTime equality compares instants, so the time spec needs its own check; on a machine
        // running in UTC, a wrong spec would otherwise pass.
        QCOMPARE(dayOnly.date.timeSpec(), Qt::LocalTime);
        const Receipt utc = Receipt::fromJson(obj(R"({"date": "2024-05-31T10:15:00.250Z"})"));
        QCOMPARE(utc.date, QDateTime(QDate(2024, 5, 31), QTime(10, 15, 0, 250), Qt::UTC));
        QCOMPARE(utc.date.timeSpec(), Qt::UTC);
        // A blank may stand in place of the T, and the offset is applied: 10:15 minus 5:30 is
        // 04:45 UTC.
        const Receipt offset = Receipt::fromJson(obj(R"({"date": "2024-05-31 10:15:00+05:30"})"));
        QCOMPARE(offset.date, QDateTime(QDate(2024, 5, 31), QTime(4, 45), Qt::UTC));
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // A number is not taken as epoch milliseconds for date. This one lies in May 2024, so it
        // would fall below the clock reading if it were used; the current time is expected
        // instead, as for the day-first text below.
        QVERIFY(Receipt::fromJson(obj(R"({"date": 1717000000000})")).date.toMSecsSinceEpoch() >= before);
        QVERIFY(Receipt::fromJson(obj(R"({"date": "31/05/2024"})")).date.toMSecsSinceEpoch() >= before);
    }

    void updatedAtRule() {
        // Unlike date, updated_at takes an integer as epoch milliseconds unchanged.
        QCOMPARE(Receipt::fromJson(obj(R"({"updated_at": 1717000000123})")).updatedAt, 1717000000123);
        QCOMPARE(Receipt::fromJson(obj(R"({"updated_at": "2024-05-31T10:00:00.000Z"})")).updatedAt,
                 QDateTime(QDate(2024, 5, 31), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // Digits in quotes and a fractional number both fall back to the current time, without an
        // exception and without rounding.
        QVERIFY(Receipt::fromJson(obj(R"({"updated_at": "1717000000123"})")).updatedAt >= before);
        QVERIFY(Receipt::fromJson(obj(R"({"updated_at": 1717000000123.5})")).updatedAt >= before);
    }

    void wrongTypesFailTheRead_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("id as digits text") << R"({"id": "12"})";
        QTest::newRow("shop_id real") << R"({"shop_id": 1.5})";
        QTest::newRow("customer_id text") << R"({"customer_id": "3"})";
        QTest::newRow("uuid number") << R"({"uuid": 5})";
        QTest::newRow("note number") << R"({"note": 5})";
        // An embedded party must be an object or null; an empty list does not count as absent.
        QTest::newRow("customer list") << R"({"customer": []})";
        QTest::newRow("supplier without name") << R"({"supplier": {"uuid": "s", "updated_at": 1}})";
    }
    void wrongTypesFailTheRead() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Receipt::fromJson(Json::parse(json.toStdString())));
    }

    // The ids differ on purpose: account_head_id is 2 while the embedded head has id 3, so copying
    // either over the other would show. Customer has only the scalar and supplier only the object,
    // which proves that neither fills in for the other.
    void scalarIdsAndEmbeddedPartiesAreReadApart() {
        const Receipt r = Receipt::fromJson(obj(R"({"customer_id": 4, "customer": null,
            "supplier_id": null, "supplier": {"id": 9, "uuid": "s-1", "name": "Kaveri", "updated_at": 5},
            "account_head_id": 2, "account_head": {"id": 3, "uuid": "h-1", "name": "Rent", "updated_at": 5}})"));
        QCOMPARE(r.customerId, std::optional<qint64>(4));
        QVERIFY(!r.customer);
        QVERIFY(!r.supplierId);
        QCOMPARE(r.supplier->name, QString("Kaveri"));
        QCOMPARE(r.supplier->id, std::optional<qint64>(9));
        QCOMPARE(r.accountHeadId, std::optional<qint64>(2));
        QCOMPARE(r.accountHead->id, std::optional<qint64>(3));
    }

    void toJsonWritesTwelveKeysInOrder() {
        Payment p;
        p.uuid = "p-1";
        p.amount = 1500;
        p.date = QDateTime(QDate(2024, 5, 31), QTime(9, 5, 7, 30));
        p.updatedAt = 42;
        // The embedded supplier is set to show that it is not written: the expected text has no
        // supplier key, and supplier_id stays null.
        p.supplier = Supplier{};
        // Comparing dumped text also fixes the number and time forms: the amount keeps its
        // fraction as 1500.0, 30 milliseconds are padded to .030, and a local time carries no zone
        // suffix.
        Json expected = Json::parse(R"({"id": null, "uuid": "p-1", "shop_id": null, "account_head_id": null,
            "supplier_id": null, "customer_id": null, "amount": 1500.0, "date": "2024-05-31T09:05:07.030",
            "note": null, "updated_at": 42, "deleted": false, "device_id": null})");
        QCOMPARE(QString::fromStdString(p.toJson().dump()), QString::fromStdString(expected.dump()));
        // A UTC time gains a Z, and the milliseconds are written even when zero.
        p.date = QDateTime(QDate(2024, 5, 31), QTime(9, 5), Qt::UTC);
        QCOMPARE(QString::fromStdString(p.toJson()["date"].get<std::string>()), QString("2024-05-31T09:05:00.000Z"));
    }

    void pageCopyIsOnePage() {
        // Starting from page 3 of 7 makes the reset visible, since copyWith must return page 1 of
        // 1 and not carry the old position over.
        PaginatedReceipts page{{}, 3, 7};
        Receipt r;
        r.uuid = "x";
        const PaginatedReceipts copy = page.copyWith({r});
        QCOMPARE(copy.items.size(), 1);
        QCOMPARE(copy.page, 1);
        QCOMPARE(copy.lastPage, 1);
    }
};

QTEST_GUILESS_MAIN(TestVoucherModel)
#include "tst_voucher_model.moc"
