// The "Add Item" and "Edit Item" dialogs: suggestions (read from the search a page of 20 at a
// time, named in the form's language), unit choices with their labels and prices, the line they make, the refusals
// shown under their fields with what was typed kept, the defaults for texts that are no
// number, and Enter / Escape. With them the counter's "Edit Item" where a unit is chosen.
#include <QtTest>

#include "core/format/formats.h"
#include "core/listkit/form_field.h"
#include "features/sales/screens/cart_line_dialog.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "support/test_environment.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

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

// Tea: the base unit pcs (server id 5) at 10; a Box of 10 at 90 and a Case of 100 at 800,
// units made here that the server does not know yet, so their rows carry the unit id 0.
Product tea() {
    Product p = named("Tea", 701);
    p.salePrice = 10;
    p.unitId = 5;
    p.unit = unit("pcs");
    p.unit->id = 5;
    for (auto [name, factor, price] : {std::tuple{"Box", 10.0, 90.0}, std::tuple{"Case", 100.0, 800.0}}) {
        Unit made = unit(name);
        made.uuid = QStringLiteral("u-") + name;
        p.multiUnits.append(ProductMultiUnit{0, made, factor, price, std::nullopt});
    }
    return p;
}

// A line as the tests read it: its unit, the unit's id, factor, price and quantity.
QString lineText(const DocumentItemUI& l) {
    return QStringLiteral("%1 #%2 x%3 at %4 qty %5")
        .arg(l.unitName.value_or("-"), l.unitId ? QString::number(*l.unitId) : QStringLiteral("none"),
             formats::numberText(l.conversionFactor), formats::fixed(l.price, 2), formats::numberText(l.qty));
}

QStringList entries(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// A search over `products` in their order: those whose English name contains the text, case
// ignored. `asked` gets the texts searched, `pages` counts the pages read.
LineItemDialog::ProductSearch searchOf(QList<Product> products, QStringList* asked = nullptr, int* pages = nullptr) {
    return [=](const QString& text) -> ProductPagesModel::Pages {
        if (asked) *asked << text;
        auto at = std::make_shared<qsizetype>(0);
        return [=](int count) {
            if (pages) ++*pages;
            QList<Product> page;
            for (; *at < products.size() && page.size() < count; ++*at)
                if (products.at(*at).name().toLower().contains(text.toLower())) page << products.at(*at);
            return page;
        };
    };
}

} // namespace

class TestLineItemDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    // The first page at once and for every search text; the next as the cursor moves down
    // from the last row or the list is scrolled to its end; names in the form's language.
    void suggestionsReadAPageAtATime() {
        QList<Product> products{rice()};
        for (int i = 1; i <= 74; ++i) products.append(named(QStringLiteral("Item %1").arg(i), i));
        QStringList asked;
        int pages = 0;
        LineItemDialog dialog(searchOf(products, &asked, &pages), "ml");
        QCOMPARE(pages, 1);
        QCOMPARE(dialog.suggestions().size(), LineItemDialog::maxSuggestions);
        QCOMPARE(dialog.suggestions().mid(0, 2), (QStringList{"അരി", "Item 1"})); // English when no name in the language

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.searchField()->setFocus();
        QTest::keyClicks(dialog.searchField(), "item 2");
        QCOMPARE(asked.last(), QString("item 2"));
        QCOMPARE(dialog.suggestions(), (QStringList{"Item 2", "Item 20", "Item 21", "Item 22", "Item 23", "Item 24", "Item 25",
                                                    "Item 26", "Item 27", "Item 28", "Item 29"}));
        dialog.searchField()->selectAll();
        QTest::keyClicks(dialog.searchField(), "item");
        QCOMPARE(asked.last(), QString("item"));
        QCOMPARE(dialog.suggestions().size(), LineItemDialog::maxSuggestions);

        QAbstractItemView* popup = dialog.searchField()->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        pages = 0;
        popup->setCurrentIndex(popup->model()->index(LineItemDialog::maxSuggestions - 1, 0));
        QTest::keyClick(popup, Qt::Key_Down);
        QCOMPARE(pages, 1);
        QCOMPARE(dialog.suggestions().size(), 2 * LineItemDialog::maxSuggestions);
        QCOMPARE(popup->currentIndex().row(), LineItemDialog::maxSuggestions); // moved on into the new page
        QCOMPARE(dialog.searchField()->text(), QString("Item 21"));

        popup->verticalScrollBar()->setValue(popup->verticalScrollBar()->maximum());
        QCOMPARE(pages, 2); // one page for one scroll to the end
        QCOMPARE(dialog.suggestions().size(), 3 * LineItemDialog::maxSuggestions);
        QCOMPARE(popup->currentIndex().row(), LineItemDialog::maxSuggestions);
        QVERIFY(popup->verticalScrollBar()->value() < popup->verticalScrollBar()->maximum()); // in place, above the new rows
        popup->verticalScrollBar()->setValue(popup->verticalScrollBar()->maximum());
        QCOMPARE(dialog.suggestions().size(), 74); // the end of the list
        popup->verticalScrollBar()->setValue(popup->verticalScrollBar()->maximum());
        QCOMPARE(pages, 3);

        // A row picked after more were read is that row's product.
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(dialog.chosenProduct()->uuid, QString("p-21"));
    }

    // A search that fails offers nothing.
    void failedSearchOffersNothing() {
        LineItemDialog dialog([](const QString&) -> ProductPagesModel::Pages {
            return [](int) -> QList<Product> { throw std::runtime_error("store closed"); };
        }, "en");
        QVERIFY(dialog.suggestions().isEmpty());
        emit dialog.searchField()->textEdited("rice");
        QVERIFY(dialog.suggestions().isEmpty());
    }

    void unitsAndPrices() {
        LineItemDialog dialog(searchOf({rice()}), "en");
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

    // A product starts on its base unit (one made here too, on the id 0 until it is
    // synchronised: the line keeps its uuid and no server id, as the counter's tap makes it),
    // else on its first extra unit the server knows, at that unit's own price; the line made
    // holds that unit at that price. Purchases alike, at purchase prices.
    void startsAtThePriceOfItsUnit_data() {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("base");                  // its base unit: "synced", "made here" or "unknown" (neither id nor uuid)
        QTest::addColumn<bool>("crateMadeHere");            // a Crate without a server id before the Box
        QTest::addColumn<std::optional<double>>("boxPrice"); // the Box's own price (sale or purchase)
        QTest::addColumn<qint64>("unitId");                 // the unit started on
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("total");                  // of 3
        QTest::newRow("sale: base unit") << false << "synced" << false << std::optional<double>(1100) << qint64(1) << "300.00" << 900.0;
        QTest::newRow("sale: base unit made here")
            << false << "made here" << true << std::optional<double>(1100) << qint64(0) << "300.00" << 900.0;
        QTest::newRow("sale: no base unit id, box of its own price")
            << false << "unknown" << false << std::optional<double>(1100) << qint64(7) << "1100.00" << 3300.0;
        QTest::newRow("sale: no base unit id, box without a price")
            << false << "unknown" << false << std::optional<double>() << qint64(7) << "300.00" << 900.0;
        QTest::newRow("sale: no base unit id, a crate made here first")
            << false << "unknown" << true << std::optional<double>(1100) << qint64(7) << "1100.00" << 3300.0;
        QTest::newRow("purchase: base unit") << true << "synced" << false << std::optional<double>(1000) << qint64(1) << "280.00" << 840.0;
        QTest::newRow("purchase: no base unit id, box of its own price")
            << true << "unknown" << false << std::optional<double>(1000) << qint64(7) << "1000.00" << 3000.0;
    }
    void startsAtThePriceOfItsUnit() {
        QFETCH(bool, purchase);
        QFETCH(QString, base);
        QFETCH(bool, crateMadeHere);
        QFETCH(std::optional<double>, boxPrice);
        QFETCH(qint64, unitId);
        QFETCH(QString, price);
        QFETCH(double, total);
        // Ghee: the base unit Litre at 300 (280 bought), a Box of 4.
        Product ghee = named("Ghee", 12);
        ghee.unit = unit("Litre");
        ghee.salePrice = 300;
        ghee.purchasePrice = 280;
        if (base != "synced") ghee.unitId.reset();
        if (base == "made here") ghee.unit->uuid = "u-litre";
        if (crateMadeHere) ghee.multiUnits.append(ProductMultiUnit{0, unit("Crate"), 20, 5000.0, 4800.0});
        ghee.multiUnits.append(ProductMultiUnit{7, unit("Box"), 4, purchase ? std::nullopt : boxPrice,
                                                purchase ? boxPrice : std::nullopt});
        LineItemDialog dialog(searchOf({ghee}), "en", nullptr,
                              {purchase ? PriceSide::purchase : PriceSide::sale, false, false});
        dialog.chooseProduct(ghee);
        QCOMPARE(dialog.chosenUnitId(), std::optional<qint64>(unitId));
        QCOMPARE(dialog.priceField()->lineEdit()->text(), price);
        dialog.qtyField()->lineEdit()->setText("3");
        dialog.submit();
        QVERIFY2(dialog.line(), qPrintable(dialog.searchError()->text()));
        QCOMPARE(dialog.line()->unitId, unitId ? std::optional<qint64>(unitId) : std::nullopt);
        QCOMPARE(dialog.line()->unitName, std::optional<QString>(unitId == 7 ? "Box" : "Litre"));
        QCOMPARE(dialog.line()->unitUuid, base == "made here" ? std::optional<QString>("u-litre") : std::nullopt);
        QCOMPARE(dialog.line()->conversionFactor, unitId == 7 ? 4.0 : 1.0);
        QCOMPARE(Money::of(dialog.line()->total).paise(), Money::of(total).paise());
        // The Crate made here is never offered: the base unit alone is on the id 0.
        QCOMPARE(dialog.unitField()->findText("Crate (x20.0)"), -1);
    }

    // Tea's base unit is known to the server, its Box and Case are not. "Add Item" and the
    // counter's "Edit Item" offer only the units a line can be sold on; each entry chosen
    // gives a line on that unit at its price, added to one bill ("add") or updating a pcs line
    // ("edit"). Lines stored on unit 0 before (a Box and a Case) are never merged as one.
    void unitsTheServerDoesNotKnow_data() {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Add Item") << "add" << QStringList{"pcs (x1.0)"} << QStringList{"pcs #5 x1.0 at 10.00 qty 1.0"};
        QTest::newRow("counter's Edit Item")
            << "edit" << QStringList{"pcs (x1.0)"} << QStringList{"pcs #5 x1.0 at 10.00 qty 1.0"};
        QTest::newRow("stored Box and Case lines merged")
            << "merge" << QStringList{}
            << QStringList{"Box #0 x10.0 at 90.00 qty 1.0", "Case #0 x100.0 at 800.00 qty 1.0"};
    }
    void unitsTheServerDoesNotKnow() {
        QFETCH(QString, walk);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, lines);
        QList<DocumentItemUI> bill;
        if (walk == "merge") {
            for (const ProductMultiUnit& mu : tea().multiUnits) {
                DocumentLine stored;
                stored.product = tea();
                stored.unitId = mu.unitId;
                stored.unitName = mu.unit->name;
                stored.conversionFactor = mu.conversionFactor;
                stored.quantity = 1;
                stored.price = *mu.salePrice;
                QVERIFY(!addOrMerge(bill, DocumentItemUI::fromModel(stored)));
            }
        }
        // Every entry offered, chosen as the user does, in a dialog of its own.
        for (int entry = 0; walk != "merge"; ++entry) {
            std::unique_ptr<QDialog> dialog;
            QComboBox* units = nullptr;
            if (walk == "add") {
                auto* add = new LineItemDialog(searchOf({tea()}), "en");
                dialog.reset(add);
                add->chooseProduct(tea());
                units = add->unitField();
            } else {
                auto* edit = new CartLineDialog(lineOfProduct(tea()), "en");
                dialog.reset(edit);
                units = edit->unitField();
            }
            QCOMPARE(entries(units), offered);
            if (entry == units->count()) break;
            units->setCurrentIndex(entry);
            emit units->activated(entry);
            if (auto* add = qobject_cast<LineItemDialog*>(dialog.get())) {
                add->submit();
                QVERIFY(add->line());
                QVERIFY(!addOrMerge(bill, *add->line()));
            } else {
                auto* edit = qobject_cast<CartLineDialog*>(dialog.get());
                QVERIFY(edit->tryUpdate());
                bill.append(edit->line());
            }
        }
        QStringList made;
        for (const DocumentItemUI& l : bill) made << lineText(l);
        QCOMPARE(made, lines);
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
        // Quantities are checked as they are kept, in thousandths: 0.0004 is 0, 0.0005 is 0.001
        // (6.50 less 1), and at most a thousand million; 999999999.9995 is kept as that bound.
        QTest::newRow("0.0004 is not more than 0") << "0.0004" << "6500" << "1" << "Qty" << "Quantity must be more than 0" << 0.0;
        QTest::newRow("0.0005 is kept as 0.001") << "0.0005" << "6500" << "1" << "" << "" << 5.5;
        QTest::newRow("kept as the largest quantity") << "999999999.9995" << "11" << "0" << "" << "" << 11000000000.0;
        QTest::newRow("one past the largest quantity") << "1000000000.001" << "11" << "0" << "Qty" << "Quantity is too large" << 0.0;
        QTest::newRow("free line past the largest quantity") << "5000000000000000" << "0" << "0" << "Qty" << "Quantity is too large" << 0.0;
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
                                                        : new LineItemDialog(searchOf({rice()}), "en"));
            if (!edit) dialog->chooseProduct(rice());
            dialog->qtyField()->lineEdit()->setText(qty);
            dialog->priceField()->lineEdit()->setText(price);
            dialog->discountField()->lineEdit()->setText(discount);
            if (message == "Amount is too large" || message == "Quantity is too large") {
                // Said at once while typing; the subtotal counts the line as 0, never "Infinity".
                QCOMPARE((field == "Qty" ? dialog->qtyField() : dialog->priceField())->error(), message);
                QCOMPARE(dialog->previewLabel()->text(), QString("Subtotal: ₹0.00"));
            }
            dialog->submit();
            if (field.isEmpty()) {
                QVERIFY(dialog->line());
                // Exactly, not as near as a fuzzy compare of doubles allows.
                QCOMPARE(Money::of(dialog->line()->total).paise(), Money::of(total).paise());
                QCOMPARE(QString::number(dialog->line()->qty, 'g', 17), // as kept, in thousandths
                         QString::number(Quantity::of(formats::readNumberOr(qty, 1)).toDouble(), 'g', 17));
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

    // "Add" adds the product the search field shows: only a pick chooses it, and text typed
    // over it or erased lets it go. "pick:<typed>" types and picks the first proposal with the
    // keys, "erase" empties the field, "type:<text>" types over it and closes the proposals.
    void addsTheProductTheFieldShows_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("added"); // the line's product, or "" when "Add" is refused
        QTest::newRow("picked, then typed over") << false << QStringList{"pick:Ric", "type:Sugar"} << "";
        QTest::newRow("picked, then erased") << false << QStringList{"pick:Ric", "erase"} << "";
        QTest::newRow("picked") << false << QStringList{"pick:Ric"} << "p-rice";
        QTest::newRow("one picked, then another") << false << QStringList{"pick:Ric", "pick:Sug"} << "p-7";
        QTest::newRow("Edit Item left untouched") << true << QStringList{} << "p-rice";
    }
    void addsTheProductTheFieldShows() {
        QFETCH(bool, edit);
        QFETCH(QStringList, steps);
        QFETCH(QString, added);
        std::unique_ptr<LineItemDialog> dialog(edit ? new LineItemDialog(lineOfProduct(rice()), "en")
                                                    : new LineItemDialog(searchOf({rice(), named("Sugar", 7)}), "en"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QLineEdit* field = dialog->searchField();
        for (const QString& step : steps) {
            QAbstractItemView* proposals = field->completer()->popup();
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            if (step.startsWith("pick:")) {
                QTest::keyClicks(field, step.mid(5));
                QTRY_VERIFY(proposals->isVisible());
                QTest::keyClick(proposals, Qt::Key_Down);
                QTest::keyClick(proposals, Qt::Key_Return);
                QVERIFY(dialog->chosenProduct());
            } else {
                if (step == "erase") QTest::keyClick(field, Qt::Key_Backspace);
                else QTest::keyClicks(field, step.mid(5));
                if (proposals->isVisible()) QTest::keyClick(proposals, Qt::Key_Escape);
                QCOMPARE(field->text(), step == "erase" ? QString() : step.mid(5));
                // The product goes with its unit and price.
                QVERIFY(!dialog->chosenProduct());
                QVERIFY(!dialog->chosenUnitId());
                QVERIFY(!dialog->unitField()->isVisibleTo(dialog.get()));
                QCOMPARE(dialog->priceField()->lineEdit()->text(), QString());
            }
        }
        dialog->submitButton()->click();
        if (added.isEmpty()) {
            QVERIFY(!dialog->line());
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->searchError()->text(), QString("Choose a product"));
            return;
        }
        QVERIFY(dialog->line());
        QCOMPARE(dialog->line()->product->uuid, added);
        QCOMPARE(dialog->line()->productId, dialog->line()->product->id);
    }

    void productWithoutUnitRefused() {
        Product bare = named("Loose", 9);
        bare.unitId.reset();
        LineItemDialog dialog(searchOf({bare}), "en");
        dialog.submit(); // no product yet
        QVERIFY(!dialog.line());
        dialog.chooseProduct(bare);
        QVERIFY(!dialog.unitField()->isVisibleTo(&dialog));
        dialog.submit();
        QVERIFY(!dialog.line());
        QCOMPARE(dialog.searchError()->text(), QString("This product has no unit"));
    }

    void enterAddsEscapeCancels() {
        LineItemDialog dialog(searchOf({rice()}), "en");
        QVERIFY(dialog.submitButton()->isDefault());
        QCOMPARE(dialog.submitButton()->text(), QString("Add"));
        dialog.chooseProduct(rice());
        dialog.show();
        QTest::keyClick(dialog.discountField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.line());

        // Purchases: Enter in "Qty" and "Price" moves to the next field; in "Discount" it adds.
        LineItemDialog purchase(searchOf({rice()}), "en", nullptr, {PriceSide::purchase, true, true});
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
