// A stored product becomes the catalogue's Product for document lines: names decoded leniently
// in stored order, no category, unit or extra units, the server's id as its id.
#include "features/products/product_entity_conversion.h"
#include "support/test_environment.h"

#include <QtTest>

using Names = QList<QPair<QString, QString>>;

// names() runs once per row of names_data(), so a new decoding case needs only a new row.
class TestProductEntityConversion : public QObject {
    Q_OBJECT

private slots:
    // Column names and types must match the QFETCH lines in names(), because the two are matched
    // only at run time.
    void names_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Names>("names");
        QTest::addColumn<QString>("shownForKn");
        QTest::newRow("empty text") << "" << Names{} << "";
        QTest::newRow("text value") << R"({"en":"Rice"})" << Names{{"en", "Rice"}} << "Rice";
        QTest::newRow("object with name") << R"({"en":{"name":"Rice"}})" << Names{{"en", "Rice"}} << "Rice";
        // The ml entry is stored first and must stay first in the list, although kn sorts before
        // it. The requested kn is found, so no fallback applies.
        QTest::newRow("stored order, first shown without en")
            << R"({"ml":"അരി","kn":{"name":"ಅಕ್ಕಿ"}})" << Names{{"ml", "അരി"}, {"kn", "ಅಕ್ಕಿ"}} << "ಅಕ್ಕಿ";
        QTest::newRow("neither requested nor en: the first")
            << R"({"ml":"അരി","ta":"அரிசி"})" << Names{{"ml", "അരി"}, {"ta", "அரிசி"}} << "അരി";
        // A name that is a number stops the decoding: en was read before it and is kept, the later
        // kn is lost, and asking for kn then falls back to Rice.
        QTest::newRow("bad name ends the reading")
            << R"({"en":"Rice","ml":{"name":5},"kn":"ಅಕ್ಕಿ"})" << Names{{"en", "Rice"}} << "Rice";
        // Unlike the bad name above, a number, a null or an object without a name does not stop
        // the decoding, so the en after them is still reached.
        QTest::newRow("other members passed over")
            << R"({"x":5,"y":null,"z":{"label":"a"},"en":"Rice"})" << Names{{"en", "Rice"}} << "Rice";
        QTest::newRow("json list") << R"(["en","Rice"])" << Names{} << "";
        QTest::newRow("json text") << R"("Rice")" << Names{} << "";
        QTest::newRow("not json") << "{en: Rice" << Names{} << "";
    }
    void names() {
        QFETCH(QString, stored);
        QFETCH(Names, names);
        QFETCH(QString, shownForKn);
        ProductEntity entity{.uuid = "p", .translationsJson = stored};
        const Product product = toModel(entity);
        QCOMPARE(product.translations.entries(), names);
        QCOMPARE(product.getName("kn"), shownForKn);
    }

    void fields() {
        // Designated initializers must follow the order in which ProductEntity declares its
        // fields. Local id 12 and server id 901 differ so that taking the wrong one shows.
        ProductEntity entity{.id = 12,
                             .uuid = "p-1",
                             .serverId = 901,
                             .shopId = 3,
                             .sku = "SKU-1",
                             .barcode = std::nullopt,
                             .purchasePrice = 40.5,
                             .salePrice = 55.25,
                             .taxPercent = 5,
                             .status = true,
                             .translationsJson = R"({"en":"Rice"})",
                             .synced = true,
                             .deleted = true,
                             .updatedAt = 1700000000123,
                             .deviceId = "dev-1"};
        // Both links are set so that the empty category and unit checked below show they were
        // dropped, not that there was nothing to carry over.
        entity.category.setTargetId(4);
        entity.unit.setTargetId(5);
        const Product p = toModel(entity);
        QCOMPARE(p.id, std::optional<qint64>(901));
        QCOMPARE(p.uuid, QString("p-1"));
        QCOMPARE(p.shopId, std::optional<qint64>(3));
        QCOMPARE(p.sku, std::optional<QString>("SKU-1"));
        QVERIFY(!p.barcode.has_value());
        QCOMPARE(p.purchasePrice, 40.5);
        QCOMPARE(p.salePrice, 55.25);
        QCOMPARE(p.taxPercent, 5.0);
        QVERIFY(p.status);
        QVERIFY(!p.categoryId && !p.category && !p.unitId && !p.unit);
        QVERIFY(p.multiUnits.isEmpty());
        QCOMPARE(p.updatedAt, qint64(1700000000123));
        QVERIFY(p.deleted);
        QCOMPARE(p.deviceId, std::optional<QString>("dev-1"));
        QCOMPARE(p.name(), QString("Rice"));

        // The local id 12 is still there, but it must not stand in for a missing server id.
        entity.serverId.reset();
        QVERIFY(!toModel(entity).id.has_value());
    }

private:
    testsupport::TestEnvironment _env;
};

QTEST_GUILESS_MAIN(TestProductEntityConversion)
#include "tst_product_entity_conversion.moc"
