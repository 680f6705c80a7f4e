// The counter's product grid as a screen reader reads it: every cell has a name, a product's
// its name and price, the cells after the last product "Empty".
#include "features/sales/screens/pos_product_grid.h"

#include <QAccessible>
#include <QTest>

class TestPosProductGrid : public QObject {
    Q_OBJECT
private slots:
    void everyCellIsNamed_data() {
        QTest::addColumn<int>("products");
        QTest::newRow("a full row") << 4;
        QTest::newRow("a row and one") << 5;
        QTest::newRow("one") << 1;
    }
    void everyCellIsNamed() {
        QFETCH(int, products);
        QList<Product> list;
        for (int i = 0; i < products; ++i) {
            Product p;
            p.uuid = QStringLiteral("p%1").arg(i);
            p.salePrice = 10 + i;
            p.translations.insert("en", QStringLiteral("Item %1").arg(i));
            list << p;
        }
        PosProductModel model;
        model.setProducts(list);
        PosProductGrid grid(&model);
        grid.resize(480, 480);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
        QVERIFY(table && table->tableInterface());
        const int cells = (products + PosProductModel::columns - 1) / PosProductModel::columns * PosProductModel::columns;
        QCOMPARE(table->tableInterface()->rowCount() * table->tableInterface()->columnCount(), cells);
        int empty = 0;
        for (int i = 0; i < cells; ++i) {
            QAccessibleInterface* cell = table->tableInterface()->cellAt(i / PosProductModel::columns, i % PosProductModel::columns);
            QVERIFY(cell);
            const QString name = cell->text(QAccessible::Name);
            if (i < products) QVERIFY2(name.startsWith(QStringLiteral("Item %1, ₹%2").arg(i).arg(10 + i)), qPrintable(name));
            else QCOMPARE(name, QStringLiteral("Empty"));
            if (name == QLatin1String("Empty")) ++empty;
        }
        QCOMPARE(empty, cells - products);
    }
};

QTEST_MAIN(TestPosProductGrid)
#include "tst_pos_product_grid.moc"
