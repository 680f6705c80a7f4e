// The "Add Item" and "Edit Item" dialogs: suggestions (at most 20, by the name in the form's
// language), unit choices with their labels and prices, the line they make, the refusals
// shown under their fields with what was typed kept, the defaults for texts that are no
// number, and Enter / Escape.
#include <QtTest>

#include "core/listkit/form_field.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "support/test_environment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using saleswidgets::LineItemDialog;

namespace {

Unit unit(const QString& name) {
    Unit u;
    u.name = name;
    return u;
}

// Rice: the base unit Piece (id 1) at 40; a Box of 12 (id 2) at 450; a Pack of 6 (id 3)
// without a price of its own.
Product rice() {
    Product p;
    p.id = 501;
    p.uuid = "p-rice";
    p.salePrice = 40;
    p.unitId = 1;
    p.unit = unit("Piece");
    p.translations = jsonio::Translations{{"en", "Rice"}, {"ml", "അരി"}};
    p.multiUnits.append(ProductMultiUnit{2, unit("Box"), 12, 450.0, std::nullopt});
    p.multiUnits.append(ProductMultiUnit{3, unit("Pack"), 6, std::nullopt, std::nullopt});
    return p;
}

Product named(const QString& name, int n) {
    Product p;
    p.id = n;
    p.uuid = QStringLiteral("p-%1").arg(n);
    p.unitId = 1;
    p.translations = jsonio::Translations{{"en", name}};
    return p;
}

} // namespace

class TestLineItemDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    void suggestions() {
        QList<Product> products;
        for (int i = 1; i <= 25; ++i) products.append(named(QStringLiteral("Item %1").arg(i), i));
        products.append(rice());
        LineItemDialog all(products, "en");
        QCOMPARE(all.suggestions().size(), 20);
        QCOMPARE(all.suggestions().first(), QString("Item 1")); // list order: newest first
        all.searchField()->setText("item 2");
        emit all.searchField()->textEdited("item 2");
        QCOMPARE(all.suggestions(), (QStringList{"Item 2", "Item 20", "Item 21", "Item 22", "Item 23", "Item 24", "Item 25"}));
        LineItemDialog malayalam(products, "ml");
        emit malayalam.searchField()->textEdited("അ");
        QCOMPARE(malayalam.suggestions(), QStringList{"അരി"});
        emit malayalam.searchField()->textEdited("item 1");
        QCOMPARE(malayalam.suggestions().first(), QString("Item 1")); // English when no name in the language
    }

    void unitsAndPrices() {
        LineItemDialog dialog({rice()}, "en");
        QVERIFY(!dialog.unitField()->isVisibleTo(&dialog));
        dialog.chooseProduct(rice());
        QCOMPARE(dialog.searchField()->text(), QString("Rice"));
        QVERIFY(dialog.unitField()->isVisibleTo(&dialog));
        QStringList labels;
        for (int i = 0; i < dialog.unitField()->count(); ++i) labels << dialog.unitField()->itemText(i);
        QCOMPARE(labels, (QStringList{"Piece (x1.0)", "Box (x12.0)", "Pack (x6.0)"}));
        QCOMPARE(dialog.unitField()->currentText(), QString("Piece (x1.0)"));
        QCOMPARE(dialog.priceField()->lineEdit()->text(), QString("40.00"));
        dialog.chooseUnit(2);
        QCOMPARE(dialog.priceField()->lineEdit()->text(), QString("450.00"));
        dialog.chooseUnit(3); // no price of its own: the base price, not multiplied
        QCOMPARE(dialog.priceField()->lineEdit()->text(), QString("40.00"));
        dialog.qtyField()->lineEdit()->setText("2");
        dialog.discountField()->lineEdit()->setText("5");
        QCOMPARE(dialog.previewLabel()->text(), QString("Subtotal: ₹75.00"));
        dialog.submit();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const DocumentItemUI line = *dialog.line();
        QCOMPARE(line.productId, std::optional<qint64>(501));
        QCOMPARE(line.unitId, std::optional<qint64>(3));
        QCOMPARE(line.unitName, std::optional<QString>("Pack"));
        QCOMPARE(line.conversionFactor, 6.0);
        QCOMPARE(line.total, 75.0);
    }

    void typedValues_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("field");   // the field refused, or "" when the line is made
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("total");    // of the line made
        QTest::newRow("empty qty is 1") << "" << "40" << "0" << "" << "" << 40.0;
        QTest::newRow("abc qty is 1") << "abc" << "40" << "" << "" << "" << 40.0;
        QTest::newRow("0.5 × 2.01 is 1.01") << "0.5" << "2.01" << "0" << "" << "" << 1.01;
        QTest::newRow("price and discount in paise") << "2" << "1.005" << "0.015" << "" << "" << 2.0;
        QTest::newRow("zero qty") << "0" << "40" << "0" << "Qty" << "Quantity must be more than 0" << 0.0;
        QTest::newRow("negative qty") << "-2" << "40" << "0" << "Qty" << "Quantity must be more than 0" << 0.0;
        QTest::newRow("nan qty") << "nan" << "40" << "0" << "Qty" << "Enter a valid number" << 0.0;
        QTest::newRow("negative price") << "1" << "-5" << "0" << "Price" << "Price cannot be negative" << 0.0;
        QTest::newRow("inf price") << "1" << "inf" << "0" << "Price" << "Enter a valid number" << 0.0;
        QTest::newRow("qty too large for a number") << "1e400" << "40" << "0" << "Qty" << "Enter a valid number" << 0.0;
        QTest::newRow("qty making the amount too large") << "1e308" << "40" << "0" << "Qty" << "Amount is too large" << 0.0;
        QTest::newRow("price too large") << "1" << "1e15" << "0" << "Price" << "Amount is too large" << 0.0;
        QTest::newRow("discount above the line") << "1" << "40" << "41" << "Discount"
                                                 << "Discount must be between 0 and ₹40.00" << 0.0;
        QTest::newRow("negative discount") << "1" << "40" << "-1" << "Discount"
                                           << "Discount must be between 0 and ₹40.00" << 0.0;
    }
    void typedValues() {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(double, total);
        for (bool edit : {false, true}) {
            DocumentItemUI existing = lineOfProduct(rice());
            std::unique_ptr<LineItemDialog> dialog(edit ? new LineItemDialog(existing, "en")
                                                        : new LineItemDialog({rice()}, "en"));
            if (!edit) dialog->chooseProduct(rice());
            dialog->qtyField()->lineEdit()->setText(qty);
            dialog->priceField()->lineEdit()->setText(price);
            dialog->discountField()->lineEdit()->setText(discount);
            if (message == "Amount is too large") {
                // Said at once while typing; the subtotal counts the line as 0, never "Infinity".
                QCOMPARE((field == "Qty" ? dialog->qtyField() : dialog->priceField())->error(), message);
                QCOMPARE(dialog->previewLabel()->text(), QString("Subtotal: ₹0.00"));
            }
            dialog->submit();
            if (field.isEmpty()) {
                QVERIFY(dialog->line());
                QCOMPARE(dialog->line()->total, total);
                QCOMPARE(dialog->line()->product->uuid, QString("p-rice"));
                continue;
            }
            QVERIFY(!dialog->line());
            listkit::FormField* refused = field == "Qty" ? dialog->qtyField()
                                        : field == "Price" ? dialog->priceField() : dialog->discountField();
            QCOMPARE(refused->error(), message);
            QCOMPARE(dialog->qtyField()->lineEdit()->text(), qty); // nothing typed is lost
            QCOMPARE(dialog->discountField()->lineEdit()->text(), discount);
        }
    }

    void productWithoutUnitRefused() {
        Product bare = named("Loose", 9);
        bare.unitId.reset();
        LineItemDialog dialog({bare}, "en");
        dialog.submit(); // no product yet
        QVERIFY(!dialog.line());
        dialog.chooseProduct(bare);
        QVERIFY(!dialog.unitField()->isVisibleTo(&dialog));
        dialog.submit();
        QVERIFY(!dialog.line());
        QCOMPARE(dialog.searchError()->text(), QString("This product has no unit"));
    }

    void enterAddsEscapeCancels() {
        LineItemDialog dialog({rice()}, "en");
        QVERIFY(dialog.submitButton()->isDefault());
        QCOMPARE(dialog.submitButton()->text(), QString("Add"));
        dialog.chooseProduct(rice());
        dialog.show();
        QTest::keyClick(dialog.discountField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.line());

        // Purchases: Enter in "Qty" and "Price" moves to the next field; in "Discount" it adds.
        LineItemDialog purchase({rice()}, "en", nullptr, {PriceSide::purchase, true, true});
        purchase.chooseProduct(rice());
        purchase.show();
        QTest::keyClick(purchase.qtyField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(purchase.focusWidget(), purchase.priceField()->lineEdit());
        QTest::keyClick(purchase.priceField()->lineEdit(), Qt::Key_Enter);
        QCOMPARE(purchase.focusWidget(), purchase.discountField()->lineEdit());
        QVERIFY(!purchase.line());
        QTest::keyClick(purchase.discountField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(purchase.result(), int(QDialog::Accepted));

        LineItemDialog edit(lineOfProduct(rice()), "en");
        QCOMPARE(edit.windowTitle(), QString("Edit Item"));
        QCOMPARE(edit.submitButton()->text(), QString("Update"));
        edit.show();
        QTest::keyClick(edit.qtyField()->lineEdit(), Qt::Key_Escape);
        QCOMPARE(edit.result(), int(QDialog::Rejected));
        QVERIFY(!edit.line());
    }
};

QTEST_MAIN(TestLineItemDialog)
#include "tst_line_item_dialog.moc"
