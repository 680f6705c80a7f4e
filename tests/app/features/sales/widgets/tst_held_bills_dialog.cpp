// The held-bills dialog of every kind: its title and rows ("Invoice: " with the number or
// "Draft", "Items: " with the count), Enter takes the current row and Escape nothing, and an
// empty list answers with the kind's snack bar instead of a dialog.
#include <QtTest>

#include "core/state/preferences.h"
#include "core/widgets/snack_bar.h"
#include "features/sales/widgets/held_bills_dialog.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>

using saleswidgets::HeldBillsDialog;


namespace {

HeldBill bill(bool formShape, const QString& number, int lines) {
    HeldBill b;
    b.formShape = formShape;
    b.partyName = "Asha";
    if (formShape) b.number = number;
    for (int i = 0; i < lines; ++i) b.items.append(HeldLine{});
    return b;
}

// Sends `key` to the modal dialog once it is shown.
void pressInDialog(Qt::Key key) {
    QTimer::singleShot(0, [key] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, key);
    });
}

} // namespace

class TestHeldBillsDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }
    void init() { state::Preferences::clear(); }

    void kinds_data() {
        QTest::addColumn<const HeldBillKind*>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("empty");
        QTest::newRow("sales") << &HeldBillKind::sales() << "Held Sales" << "No held sales";
        QTest::newRow("estimates") << &HeldBillKind::estimates() << "Held Estimates" << "No held estimates";
        QTest::newRow("purchases") << &HeldBillKind::purchases() << "Held Purchases" << "No held purchases";
    }

    void rowsAndChoice_data() { kinds_data(); }
    void rowsAndChoice() {
        QFETCH(const HeldBillKind*, kind);
        QFETCH(QString, title);
        HeldBills::append(*kind, bill(true, "INV-B1-00002", 3));
        HeldBills::append(*kind, bill(true, "", 1));
        HeldBills::append(*kind, bill(false, "", 2)); // a counter bill has no number
        HeldBillsDialog dialog(*kind, HeldBills::read(*kind));
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.width(), 350);
        QCOMPARE(dialog.list()->count(), 3);
        QCOMPARE(dialog.list()->item(0)->text(), QString("Invoice: INV-B1-00002\nItems: 3"));
        QCOMPARE(dialog.list()->item(1)->text(), QString("Invoice: Draft\nItems: 1"));
        QCOMPARE(dialog.list()->item(2)->text(), QString("Invoice: Draft\nItems: 2"));

        // Down and Enter take the second entry; the position is the stored one.
        pressInDialog(Qt::Key_Down);
        QTimer::singleShot(10, [] { QTest::keyClick(QApplication::activeModalWidget()->focusWidget(), Qt::Key_Return); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.chosen());
        QCOMPARE(dialog.chosen()->position, 1);
        QCOMPARE(dialog.chosen()->bill.items.size(), 1);
    }

    void escapeChoosesNothing_data() { kinds_data(); }
    void escapeChoosesNothing() {
        QFETCH(const HeldBillKind*, kind);
        HeldBills::append(*kind, bill(true, "N-1", 1));
        QWidget host;
        host.resize(600, 400);
        host.show();
        pressInDialog(Qt::Key_Escape);
        QVERIFY(!testsupport::awaitTask(saleswidgets::chooseHeldBill(&host, kind)));
        QCOMPARE(HeldBills::read(*kind).size(), 1); // choosing never removes
    }

    void emptyListShowsSnackBar_data() { kinds_data(); }
    void emptyListShowsSnackBar() {
        QFETCH(const HeldBillKind*, kind);
        QFETCH(QString, empty);
        // The other kind's bills are not this kind's.
        HeldBills::append(kind == &HeldBillKind::sales() ? HeldBillKind::estimates() : HeldBillKind::sales(),
                          bill(true, "X", 1));
        QWidget host;
        host.resize(600, 400);
        host.show();
        QVERIFY(!testsupport::awaitTask(saleswidgets::chooseHeldBill(&host, kind)));
        QVERIFY(widgets::currentSnackBar(&host));
        QCOMPARE(widgets::currentSnackBar(&host)->text(), empty);
    }
};

QTEST_MAIN(TestHeldBillsDialog)
#include "tst_held_bills_dialog.moc"
