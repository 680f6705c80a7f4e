// Product, ProductMultiUnit and the category and unit models they embed: reading server JSON
// (names in both forms, lenient numbers, strict ids and flags, date texts), writing it, and
// the name fallbacks.
#include <QtTest>

#include "features/categories/category_model.h"
#include "features/products/product_model.h"
#include "features/units/unit_model.h"
#include "support/test_environment.h"

using jsonio::Json;

namespace {
// The extra text is spliced in before the closing brace, so it must start with a comma: passing ,
// "id": "5" gives {"uuid": "p1", "updated_at": 1000, "id": "5"}. A key given again in it replaces
// the earlier value, which is how some tests override updated_at.
Json minimal(const char* extra = "") {
    std::string text = std::string(R"({"uuid": "p1", "updated_at": 1000)") + extra + "}";
    return Json::parse(text);
}
} // namespace

// Most tests build their input with minimal() and add only the members under test, so a failure
// points at those members rather than at a missing uuid or updated_at.
class TestProductModel : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    // Qt Test calls this once before the first test, and the environment then lives as long as the
    // test object.
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    void minimalProductHasDefaults() {
        const Product p = Product::fromJson(minimal());
        QVERIFY(!p.id);
        QCOMPARE(p.uuid, QString("p1"));
        QVERIFY(p.translations.isEmpty());
        QCOMPARE(p.getName("en"), QString());
        QCOMPARE(p.salePrice, 0.0);
        QVERIFY(!p.status && !p.deleted);
        // An absent sku, barcode or device id reads as a present, empty text, whereas the absent
        // id above stays unset.
        QCOMPARE(p.sku, QString(""));
        QCOMPARE(p.barcode, QString(""));
        QCOMPARE(p.deviceId, QString(""));
        QVERIFY(p.multiUnits.isEmpty());
    }

    // Rows with throws set expect the whole product to be refused, even when the fault lies in a
    // nested unit, category or multi unit.
    void productFieldRules_data() {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("throws");
        QTest::newRow("id text") << R"(, "id": "5")" << true;
        QTest::newRow("deleted one") << R"(, "deleted": 1)" << true;
        // The second updated_at overrides the 1000 from minimal(), and 1.5 is refused because it
        // is not a whole number. The updated_at2 member is simply ignored.
        QTest::newRow("updated_at real") << R"(, "updated_at2": 0, "updated_at": 1.5)" << true;
        QTest::newRow("translations entry without name") << R"(, "translations": {"en": {"title": "x"}})" << true;
        QTest::newRow("translations entry plain text") << R"(, "translations": {"en": "Rice"})" << true;
        QTest::newRow("multi unit without unit_id") << R"(, "multi_units": [{"conversion_factor": 2}])" << true;
        QTest::newRow("multi units not a list") << R"(, "multi_units": {"unit_id": 1})" << true;
        QTest::newRow("nested unit without uuid") << R"(, "unit": {"updated_at": 1})" << true;
        QTest::newRow("nested category deleted 1") << R"(, "category": {"uuid": "c", "updated_at": 1, "deleted": 1})" << true;
        // The list form is more lenient than the object form: an element without a name is dropped
        // here, while an object entry without one throws in the row above.
        QTest::newRow("list element missing name skipped") << R"(, "translations": [{"lang": "en", "name": "Rice"}, {"lang": "ml"}])" << false;
        QTest::newRow("deleted absent") << "" << false;
    }
    void productFieldRules() {
        QFETCH(QString, extra);
        QFETCH(bool, throws);
        const Json j = minimal(extra.toUtf8().constData());
        // The bound of one fits both accepted rows: of the two list elements only one may survive,
        // and the row without translations yields none.
        if (throws) QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Product::fromJson(j));
        else QCOMPARE(Product::fromJson(j).translations.size() <= 1, true);
        const Json noUuid = Json::parse(R"({"updated_at": 1})");
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Product::fromJson(noUuid));
    }

    // One document mixes the lenient conversions: a number becomes sku text, "99.5" becomes 99.5,
    // and the unreadable "n/a" becomes 0 instead of throwing.
    void namesAndValues() {
        const Product p = Product::fromJson(minimal(R"(,
            "id": 12, "shop_id": 3, "sku": 1234, "barcode": "B-1",
            "sale_price": "99.5", "purchase_price": "n/a", "tax_percent": 5,
            "status": 1, "category_id": 4, "unit_id": 9,
            "translations": {"ml": {"name": "Ari"}, "en": {"name": "Rice"}},
            "multi_units": [{"unit_id": 2, "conversion_factor": "25", "sale_price": 2400},
                            {"unit_id": 3}],
            "updated_at": "2025-03-05T09:07:00Z", "deleted": false, "device_id": "dev-1")"));
        QCOMPARE(p.id, 12);
        QCOMPARE(p.sku, QString("1234"));
        QCOMPARE(p.salePrice, 99.5);
        QCOMPARE(p.purchasePrice, 0.0);
        QVERIFY(p.status);
        // Date texts become milliseconds since 1970 in UTC: 09:07 on 5 March 2025 is 1741165620
        // seconds, times 1000.
        QCOMPARE(p.updatedAt, 1741165620000);
        // No kn is stored, so en is chosen even though ml comes first in the document.
        QCOMPARE(p.getName("kn"), QString("Rice"));
        QCOMPARE(p.name(), QString("Rice"));
        QCOMPARE(p.translations.entries().first().first, QString("ml"));
        QCOMPARE(p.multiUnits.size(), 2);
        QCOMPARE(p.multiUnits[0].conversionFactor, 25.0);
        QCOMPARE(p.multiUnits[0].salePrice, 2400.0);
        // A multi unit keeps a missing price unset, so it can be told from a price of zero, but a
        // missing conversion factor turns into 0.
        QVERIFY(!p.multiUnits[1].salePrice && !p.multiUnits[1].purchasePrice);
        QCOMPARE(p.multiUnits[1].conversionFactor, 0.0);
        // Status accepts true and the number 1, but the text "1" counts as false and does not
        // throw.
        QCOMPARE(Product::fromJson(minimal(R"(, "status": true)")).status, true);
        QCOMPARE(Product::fromJson(minimal(R"(, "status": "1")")).status, false);
        // Only "ml" stored: the first name stands in.
        QCOMPARE(Product::fromJson(minimal(R"(, "translations": {"ml": {"name": "Ari"}})")).getName("kn"), QString("Ari"));
        // A top-level name counts only when "translations" is neither a list nor an object.
        QCOMPARE(Product::fromJson(minimal(R"(, "translations": null, "name": "Salt")")).name(), QString("Salt"));
        QVERIFY(Product::fromJson(minimal(R"(, "translations": {}, "name": "Salt")")).translations.isEmpty());
    }

    void toJsonRoundTrip() {
        const Product p = Product::fromJson(minimal(R"(,
            "id": 12, "sale_price": 10, "translations": [{"lang": "en", "name": "Rice"}, {"lang": "kn", "name": "K"}],
            "unit": {"uuid": "u", "updated_at": 1}, "unit_id": 9,
            "multi_units": [{"unit_id": 2, "unit": {"uuid": "u2", "updated_at": 1}, "conversion_factor": 5}])"));
        const Json out = p.toJson();
        // The keys are compared as an ordered list, so moving a member in toJson() fails here. The
        // nested unit has no key of its own; only unit_id is written.
        QStringList keys;
        for (const auto& [k, v] : out.items()) keys << QString::fromStdString(k);
        QCOMPARE(keys, QStringList({"id", "uuid", "shop_id", "sku", "barcode", "purchase_price", "sale_price",
                                    "tax_percent", "status", "category_id", "unit_id", "translations", "multi_units",
                                    "updated_at", "deleted", "device_id"}));
        // Names read from the list form are written in the object form, keyed by language.
        QCOMPARE(out["translations"].dump(), std::string(R"({"en":{"name":"Rice"},"kn":{"name":"K"}})"));
        Product back = Product::fromJson(out);
        Product expected = p;
        // Nested units are not written, so they must be cleared from the expected copy, at the top
        // level and inside the multi unit, before the two can be equal.
        expected.unit.reset();
        expected.multiUnits[0].unit.reset();
        QCOMPARE(back, expected);
        QCOMPARE(p.copyWith(), p);
        // The first argument of copyWith replaces the unit id, here 9 by 77, and with no arguments
        // the copy equals its source.
        QCOMPARE(p.copyWith(77).unitId, 77);
    }

    // Category names are read more leniently than product names: a bare text is accepted, and the
    // number 5 becomes "5", where Product throws on a plain text entry.
    void categoryAndUnit() {
        const Category c = Category::fromJson(Json::parse(
            R"({"uuid": "c", "updated_at": 1, "status": 1, "translations": {"en": {"name": "Grains"}, "kn": "Dhanya", "ml": 5}})"));
        QVERIFY(c.status);
        QCOMPARE(c.getName("kn"), QString("Dhanya"));
        QCOMPARE(c.getName("ml"), QString("5"));
        QVERIFY(!c.deviceId);
        // Even an empty list counts as translations and shuts out the top-level name, which is
        // used only in the next case, where the member is absent.
        QVERIFY(Category::fromJson(Json::parse(R"({"uuid": "c", "updated_at": 1, "translations": [], "name": "X"})")).translations.isEmpty());
        QCOMPARE(Category::fromJson(Json::parse(R"({"uuid": "c", "updated_at": 1, "name": "X"})")).name(), QString("X"));
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Category::fromJson(Json::parse(R"({"uuid": "c", "updated_at": 1, "deleted": 1})")));
        // Writing evens out the input: the bare kn and ml values gain a name object, status 1
        // becomes true, and unset ids are written as null.
        QCOMPARE(QString::fromStdString(c.toJson().dump()),
                 QString(R"({"id":null,"uuid":"c","shop_id":null,"status":true,"translations":{"en":{"name":"Grains"},"kn":{"name":"Dhanya"},"ml":{"name":"5"}},"updated_at":1,"deleted":false,"device_id":null})"));

        const Unit u = Unit::fromJson(Json::parse(R"({"uuid": "u", "updated_at": "2025-03-05T09:07:00Z", "device_id": 42, "status": "1"})"));
        QCOMPARE(u.code, QString());
        QCOMPARE(u.deviceId, QString("42"));
        QVERIFY(!u.status);
        QCOMPARE(u.updatedAt, 1741165620000);
        // The unit code must be text, so 5 throws, although a numeric device id is converted and a
        // missing code reads as empty.
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Unit::fromJson(Json::parse(R"({"uuid": "u", "updated_at": 1, "code": 5})")));
        // The time was read from a date text, so equality also requires the written value to read
        // back as the same millisecond.
        QCOMPARE(Unit::fromJson(u.toJson()), u);
    }
};

QTEST_GUILESS_MAIN(TestProductModel)
#include "tst_product_model.moc"
