// The counter's product grid as a screen reader reads it: every cell has a name, a product's
// its name and price, the cells after the last product "Empty"; its reading a page at a time
// as it scrolls; and its taps, each of which adds a unit.
#include "features/sales/screens/pos_product_grid.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

namespace {

QList<Product> someProducts(int count) {
    QList<Product> list;
    for (int i = 0; i < count; ++i) {
        Product p;
        p.uuid = QStringLiteral("p%1").arg(i);
        p.salePrice = 10 + i;
        p.translations.insert("en", QStringLiteral("Item %1").arg(i));
        list << p;
    }
    return list;
}

// The list handed out a page at a time, as the store's read does; counts the products asked.
PosProductModel::Pages pagesOf(QList<Product> list, int* asked = nullptr) {
    auto at = std::make_shared<qsizetype>(0);
    return [list, at, asked](int count) {
        if (asked) *asked += count;
        const QList<Product> page = list.mid(*at, count);
        *at += page.size();
        return page;
    };
}

// A tap on `w` at `pos` as the window system hands it over: a press and, 30 ms later, a
// release, `gap` ms after the previous event, so that Qt itself decides whether the press is
// the second of a double click. (QTest's clicks add the double-click interval after every
// release, so that they never make one.)
void tap(QWidget* w, QPoint pos, int gap) {
    QWindow* window = w->window()->windowHandle();
    const QPointF global = w->mapToGlobal(QPointF(pos));
    const QPointF local = window->mapFromGlobal(global);
    QTest::lastMouseTimestamp += gap;
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, QTest::lastMouseTimestamp);
    QTest::lastMouseTimestamp += 30;
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, QTest::lastMouseTimestamp);
    QCoreApplication::processEvents();
}

// Counts the double clicks a widget receives.
class DoubleClicks : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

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
        PosProductModel model;
        model.setPages(pagesOf(someProducts(products)));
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

    // The grid reads a page when it opens and the next one only when the view reaches the
    // last rows read, by scrolling or by the keyboard; cells are "Empty" only at the list's end.
    void readsAPageAtATime() {
        const int total = 2 * PosProductModel::pageSize + 6;
        int asked = 0;
        PosProductModel model;
        model.setPages(pagesOf(someProducts(total), &asked));
        QCOMPARE(model.shownCount(), PosProductModel::pageSize);
        QCOMPARE(asked, PosProductModel::pageSize);
        QVERIFY(model.canFetchMore({}));
        PosProductGrid grid(&model);
        grid.resize(480, 480);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();
        QCOMPARE(model.shownCount(), PosProductModel::pageSize); // the first rows fill the view
        const auto lastCellName = [&] {
            return model.index(model.rowCount() - 1, PosProductModel::columns - 1).data(Qt::AccessibleTextRole).toString();
        };
        QVERIFY(lastCellName() != QLatin1String("Empty"));

        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QTRY_COMPARE(model.shownCount(), 2 * PosProductModel::pageSize);
        QVERIFY(lastCellName() != QLatin1String("Empty"));

        // Down from the last row read goes on into the next page.
        grid.setFocus();
        grid.setCurrentIndex(model.indexOfShown(model.shownCount() - 1));
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(model.shownCount(), total);
        QVERIFY(!model.canFetchMore({}));
        QCOMPARE(model.productAt(grid.currentIndex())->uuid, QStringLiteral("p%1").arg(2 * PosProductModel::pageSize + 3));
        QCOMPARE(lastCellName(), QString("Empty"));
        QCOMPARE(model.shownAt(PosProductModel::pageSize).uuid, QStringLiteral("p%1").arg(PosProductModel::pageSize));

        // Another list starts over from its first page.
        asked = 0;
        model.setPages(pagesOf(someProducts(3), &asked));
        QCOMPARE(model.shownCount(), 3);
        QVERIFY(!model.canFetchMore({}));
    }

    // Every press and release on a card adds a unit (both counters add one per product
    // chosen), however quickly the taps follow: the second press of a quick pair, which Qt
    // makes a double click, counts as well.
    void everyTapAddsAUnit_data() {
        QTest::addColumn<int>("gap");           // ms from one tap to the next
        QTest::addColumn<QList<int>>("taps");   // the cards tapped
        QTest::addColumn<QStringList>("added"); // product and units, in the order first added
        QTest::addColumn<int>("doubleClicks");  // what Qt made of the taps
        QTest::newRow("one tap") << 80 << QList<int>{2} << QStringList{"Item 2: 1"} << 0;
        QTest::newRow("two taps 120 ms apart") << 120 << QList<int>(2, 2) << QStringList{"Item 2: 2"} << 1;
        QTest::newRow("three taps 80 ms apart") << 80 << QList<int>(3, 2) << QStringList{"Item 2: 3"} << 1;
        QTest::newRow("four taps 60 ms apart") << 60 << QList<int>(4, 2) << QStringList{"Item 2: 4"} << 2;
        QTest::newRow("two quick taps on two cards") << 80 << QList<int>{2, 5} << QStringList{"Item 2: 1", "Item 5: 1"} << 0;
    }
    void everyTapAddsAUnit() {
        QFETCH(int, gap);
        QFETCH(QList<int>, taps);
        QFETCH(QStringList, added);
        QFETCH(int, doubleClicks);
        PosProductModel model;
        model.setPages(pagesOf(someProducts(8)));
        PosProductGrid grid(&model);
        grid.resize(480, 480);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QStringList names;
        QList<int> units;
        connect(&grid, &PosProductGrid::productChosen, this, [&](const Product& p) {
            const QString name = p.getName("en");
            if (!names.contains(name)) {
                names << name;
                units << 0;
            }
            ++units[names.indexOf(name)];
        });
        DoubleClicks seen;
        grid.viewport()->installEventFilter(&seen);
        QTest::lastMouseTimestamp += 2 * QTest::mouseDoubleClickInterval; // no earlier press counts
        for (int card : taps) tap(grid.viewport(), grid.visualRect(model.indexOfShown(card)).center(), gap);
        QCOMPARE(seen.count, doubleClicks);
        QStringList got;
        for (int i = 0; i < names.size(); ++i) got << names[i] + ": " + QString::number(units[i]);
        QCOMPARE(got, added);
    }
};

QTEST_MAIN(TestPosProductGrid)
#include "tst_pos_product_grid.moc"
