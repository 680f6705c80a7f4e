// The painted line buttons of a bill as a screen reader meets them: the counter's cart (pane
// and sheet) and the form's lines (wide rows and narrow cards) list each line with its
// buttons, named after the line's product, and pressing one through the screen reader does
// what the mouse does on it.
#include <QtTest>

#include "features/sales/bill_session.h"
#include "features/sales/screens/pos_cart.h"
#include "features/sales/widgets/document_lines_view.h"
#include "support/accessibility_audit.h"
#include "support/test_environment.h"

#include <QAccessible>

namespace {

// The name doubles as the UUID and as the English translation, so the same text tells the products
// apart and is what the button names are expected to end with.
Product product(const QString& name, qint64 id, double price) {
    Product p;
    p.uuid = name;
    p.id = id;
    p.salePrice = price;
    p.translations.insert("en", name);
    return p;
}

// Goes through the data table as an int, so the test casts each value back before comparing.
enum class Shown { cartPane, cartSheet, formWide, formNarrow };

} // namespace

class TestBillLineViews : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    // Built once before the first row and kept until the test object goes, so the rows share it.
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    void lineButtonsAreInTheTree_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("names");
        // Matched in order with `names`: the 1 is the zero-based row of Sugar, the second product
        // added.
        QTest::addColumn<QStringList>("presses"); // what each button, pressed, asks for
        const QStringList cart{"Remove Sugar 1 kg", "Decrease Sugar 1 kg", "Increase Sugar 1 kg", "Edit Sugar 1 kg"};
        const QStringList cartPresses{"remove 1", "decrement 1", "increment 1", "edit 1"};
        QTest::newRow("cart pane") << int(Shown::cartPane) << cart << cartPresses;
        QTest::newRow("cart sheet") << int(Shown::cartSheet) << cart << cartPresses;
        // The form's button reads "Delete" but is expected to raise the same removal request as
        // the cart's "Remove", hence "remove 1".
        QTest::newRow("form, wide") << int(Shown::formWide) << QStringList{"Edit Sugar 1 kg", "Delete Sugar 1 kg"}
                                    << QStringList{"edit 1", "remove 1"};
        QTest::newRow("form, narrow") << int(Shown::formNarrow) << QStringList{"Edit Sugar 1 kg", "Delete Sugar 1 kg"}
                                      << QStringList{"edit 1", "remove 1"};
    }
    void lineButtonsAreInTheTree() {
        QFETCH(int, shown);
        QFETCH(QStringList, names);
        QFETCH(QStringList, presses);
        BillSession bill({&HeldBillKind::sales(), false, false, {}, {}, {}});
        // Rice takes row 0 so that Sugar is at row 1; a button that reported row 0 whatever its
        // line would fail.
        bill.addProduct(product("Rice 5 kg", 1, 300));
        bill.addProduct(product("Sugar 1 kg", 2, 45));
        QStringList asked;
        std::unique_ptr<listkit::PaintedButtonView> view;
        PosCartModel cart(&bill);
        // Makes a slot for one signal: `note("edit")` called with row 1 appends "edit 1" to
        // `asked`.
        const auto note = [&asked](const char* what) { return [&asked, what](int row) { asked << QString("%1 %2").arg(what).arg(row); }; };
        if (shown == int(Shown::cartPane) || shown == int(Shown::cartSheet)) {
            // Kept under its own type until the signals are connected, since `view` knows only the
            // base class; `view` then owns it.
            auto* cartView = new PosCartView(&cart, shown == int(Shown::cartSheet));
            connect(cartView, &PosCartView::removeRequested, this, note("remove"));
            connect(cartView, &PosCartView::decrementRequested, this, note("decrement"));
            connect(cartView, &PosCartView::incrementRequested, this, note("increment"));
            connect(cartView, &PosCartView::editRequested, this, note("edit"));
            view.reset(cartView);
        } else {
            auto* lines = new saleswidgets::DocumentLinesView(&bill);
            lines->setNarrow(shown == int(Shown::formNarrow));
            connect(lines, &saleswidgets::DocumentLinesView::removeRequested, this, note("remove"));
            connect(lines, &saleswidgets::DocumentLinesView::editRequested, this, note("edit"));
            view.reset(lines);
        }
        view->resize(420, 500);
        view->show();
        // The rectangles compared below need a view that is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view.get());
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface* item = list->child(1);
        QCOMPARE(item->role(), QAccessible::ListItem);
        // The comma shows that the product's name is complete and that more of the line follows
        // it.
        QVERIFY(item->text(QAccessible::Name).startsWith("Sugar 1 kg, "));
        QStringList found;
        for (int i = 0; i < item->childCount(); ++i) {
            QAccessibleInterface* button = item->child(i);
            QCOMPARE(button->role(), QAccessible::Button);
            QVERIFY(item->rect().contains(button->rect()));
            found << button->text(QAccessible::Name);
            // Pressed in the same pass that collects the names, so `asked` fills in the order of
            // `found`. The slots connected above only note the request and leave the bill's lines
            // alone.
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(found, names);
        // Catches a button that is named rightly but asks for something else.
        QCOMPARE(asked, presses);
        QCOMPARE(testsupport::accessibilityFaults(view.get()), QStringList());
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestBillLineViews)
#include "tst_bill_line_views.moc"
