// The product list and form on the real controllers, store and fake server: what the list
// shows and finds in which language, the delete confirmation, and the form's refusals
// (names, numbers, multi-units), its result, and its work without the language list.
#include <QtTest>

#include "support/await_task.h"
#include "core/api/api_client.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/listkit/item_view.h"
#include "core/listkit/language_menu_button.h"
#include "core/listkit/language_tabs.h"
#include "core/listkit/list_picker.h"
#include "core/listkit/sync_badge_button.h"
#include "core/listkit/sync_header.h"
#include "core/navigation/navigator.h"
#include "core/widgets/app_bar.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "features/categories/category_kind.h"
#include "core/format/formats.h"
#include "core/format/money.h"
#include "features/products/product_kind.h"
#include "features/products/product_provider.h"
#include "features/products/screens/product_form_screen.h"
#include "features/products/screens/product_list_screen.h"
#include "features/units/unit_kind.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/largest_amount_rows.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

using testsupport::awaitTask;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;

namespace {

// Writes the unit straight into the store, already synced and with a server id, as a pulled one
// would be, so no form or server is needed. The code is the first three letters in capitals:
// "Kilogram" gives "KIL".
void storeUnit(const QString& uuid, const QString& name, qint64 serverId, qint64 at) {
    UnitEntity u;
    u.uuid = uuid;
    u.name = name;
    u.code = name.left(3).toUpper();
    u.serverId = serverId;
    u.status = true;
    u.synced = true;
    u.updatedAt = at;
    UnitKind::put(u);
}

// An empty Malayalam name leaves the "ml" key out altogether instead of storing an empty text; the
// list test needs such a product to see the fallback to English.
Product named(const QString& uuid, const QString& en, const QString& ml = {}) {
    Product p;
    p.uuid = uuid;
    p.status = true;
    p.translations.insert("en", en);
    if (!ml.isEmpty()) p.translations.insert("ml", ml);
    return p;
}

// Reads the rows from the binding in their shown order and in the screen's current language, so
// one comparison covers order, search and language together.
QStringList shownNames(listkit::ListScreen& screen) {
    QStringList out;
    for (int i = 0; i < screen.binding().count(); ++i) out << screen.binding().itemName(i, screen.language());
    return out;
}

// Picks an entry as a user would. setCurrentIndex() from code does not emit activated(), which Qt
// keeps for the user's own choice, so the signal is sent by hand. A text that is not found ends
// only this helper, not the test that called it.
void choose(listkit::ListPicker* picker, const QString& text) {
    const int index = picker->comboBox()->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    picker->comboBox()->setCurrentIndex(index);
    emit picker->comboBox()->activated(index);
}

// Pushes the page and waits for what it closes with. The result is written before the flag, so a
// test that sees closed as true can read it. Both pointers are used after the caller has gone on,
// so their variables must outlive the wait.
QCoro::Task<void> awaitClose(navigation::Navigator* nav, QWidget* page, QVariant* result, bool* closed) {
    QCoro::Task<QVariant> closing = nav->pushForResult(page);
    *result = co_await std::move(closing);
    *closed = true;
}

// A Tab stop as it is heard: its accessible name, else its object name.
QString stopName(QWidget* w) {
    // Lost focus gets a text of its own, so that it shows up in the compared list instead of
    // ending in a null pointer.
    if (!w) return QStringLiteral("(nothing)");
    return w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName();
}

} // namespace

// The environment, the fake plugins and the store are set up once for the class; the server, the
// navigator and the provider container's content are renewed around each test. Test functions
// therefore start with an empty product list and the two units from init().
class TestProductScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<FakeServer> _server;
    std::unique_ptr<navigation::Navigator> _nav;

    // Without a product the form opens for a new one, with a product for editing it. The call
    // returns while the languages may still be loading, so call waitForLanguages() before touching
    // the name fields.
    ProductFormScreen* openForm(std::optional<Product> product = std::nullopt) {
        auto* form = new ProductFormScreen(std::move(product));
        _nav->push(form);
        return form;
    }
    // Polls while the event loop runs, since the fake server's answer arrives through it. Running
    // out of time ends only this helper; the test is marked failed but goes on.
    void waitForLanguages(ProductFormScreen* form) { QTRY_VERIFY(!form->shell()->isLoading()); }
    // Reads through the repository with no search text, so a test sees what was really stored and
    // not what a screen still holds. Deleted products are not in the list, which the delete test
    // relies on.
    QList<Product> stored() {
        auto repository = state::ProviderContainer::root().read(productRepositoryProvider);
        return repository->loadNow(QString()).items;
    }

private slots:
    // Opens the store once; init() then empties it before every test instead of opening another.
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    // The container and the preferences are emptied first, so no controller or chosen language
    // from the previous test meets the new store. The server must listen before its address is
    // known, and that address must be set before a screen asks for anything.
    void init() {
        state::ProviderContainer::root().clear();
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<FakeServer>();
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        // The server ids matter: 9 and 10 are what a saved product carries as its base unit and
        // its extra unit. The times 1 and 2 make Bag the newer one.
        storeUnit("u-kg", "Kilogram", 9, 1);
        storeUnit("u-bag", "Bag", 10, 2);
        _nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        // An empty page at the bottom, so that a popped screen or a closing form has a page to go
        // back to.
        _nav->push(new QWidget);
        // The fixed size keeps the layout the same on every machine, and the window must be shown
        // for the checks on visibility and focus to mean anything.
        _nav->resize(1280, 720);
        _nav->show();
    }
    // The screens go first, while the container and the server they work with still exist; the
    // server goes last.
    void cleanup() {
        _nav.reset();
        state::ProviderContainer::root().clear();
        _server.reset();
    }

    // Goes through one list screen in the order of its use: loading, search, language, then a
    // second screen opened after the stored language was changed.
    void listShowsFindsAndSwitchesLanguage() {
        auto controller = state::ProviderContainer::root().read(productProvider);
        controller->createLocal(named("p1", "Rice", "അരി"));
        // Newest first needs two different times. Without the pause both products could get the
        // same millisecond and their order would be open.
        QTest::qWait(2);
        controller->createLocal(named("p2", "Sugar"));
        controller.reset(); // the screen's own controller loads what is stored
        auto* screen = new ProductListScreen;
        _nav->push(screen);
        QTRY_COMPARE(shownNames(*screen), QStringList({"Sugar", "Rice"})); // newest first
        QVERIFY(screen->itemView()->isGrid());
        // Both products were made locally and not sent yet, hence 2.
        QCOMPARE(screen->syncButton()->badgeText(), QString("2"));
        QCOMPARE(screen->syncHeader()->text(), QString("Last sync: Never synced"));
        QTRY_VERIFY(screen->languageButton()->isVisible()); // the server's languages came

        // Capitals on purpose: "RIC" has to find "Rice", so the search ignores case. The check
        // polls because the list need not follow the text at once.
        screen->searchField()->setText("RIC");
        QTRY_COMPARE(shownNames(*screen), QStringList({"Rice"}));
        // A search without a match shows the empty message in place of rows; clearing the text
        // brings both products back.
        screen->searchField()->setText("salt");
        QTRY_COMPARE(screen->messageText(), QString("No products found"));
        screen->searchField()->clear();
        QTRY_COMPARE(screen->binding().count(), 2);

        // Once the choice has been awaited, the screen, its rows and the stored preference are all
        // changed, so the checks below need no polling.
        awaitTask(screen->languageButton()->choose("ml"));
        QCOMPARE(screen->language(), QString("ml"));
        QCOMPARE(shownNames(*screen), QStringList({"Sugar", "അരി"})); // English when no Malayalam name
        QCOMPARE(state::Preferences::getString("app_language"), QString("ml"));
        // A new list screen reads the stored language once, when shown.
        _nav->pop();
        // The language is changed while no list screen is open. The new screen can only know of it
        // from the stored value, so "en" here shows that it does not go on with "ml".
        awaitTask(LanguageService::setLanguage("en"));
        auto* again = new ProductListScreen;
        _nav->push(again);
        QTRY_COMPARE(again->language(), QString("en"));
    }

    // Follows the deletion from the question to the store: the dialog must name the kind, and only
    // its confirm button is pressed.
    void deleteAfterConfirmation() {
        auto controller = state::ProviderContainer::root().read(productProvider);
        controller->createLocal(named("p1", "Rice"));
        controller.reset();
        auto* screen = new ProductListScreen;
        _nav->push(screen);
        QTRY_COMPARE(screen->binding().count(), 1);
        // The call returns with the dialog still open, which is why the test can look for it and
        // press its button in the following lines.
        screen->confirmAndDelete(0);
        auto* dialog = screen->findChild<QDialog*>("ConfirmDeleteDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Delete Product"));
        dialog->findChild<QPushButton*>("ConfirmDeleteButton")->click();
        // The deletion finishes some time after the click, so the empty message is polled for;
        // once it shows, the store can be read directly.
        QTRY_COMPARE(screen->messageText(), QString("No products found"));
        QVERIFY(stored().isEmpty());
    }

    // A text that is no number, and a price too large to keep to the paisa, are refused under
    // their field, as every amount field refuses them; nothing is stored.
    void formRefusesWhatItCannotStore_data() {
        // The field's label also serves as the key for form->field(), so it must match the form's
        // wording exactly.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // A decimal comma is refused as it stands; "12,5" is not quietly read as 12 or 125.
        QTest::newRow("purchase price, decimal comma") << "Purchase Price" << "12,5" << listkit::kInvalidNumber;
        QTest::newRow("sale price, letters") << "Sale Price" << "ten" << listkit::kInvalidNumber;
        // A number with something after it is refused whole, not cut down to 5.
        QTest::newRow("tax, trailing text") << "Tax %" << "5 %" << listkit::kInvalidNumber;
        // This text is a proper number, only too large, so it gets the other message.
        QTest::newRow("sale price, 30 digits")
            << "Sale Price" << "123456789012345678901234567890" << QString("Amount is too large");
    }
    void formRefusesWhatItCannotStore() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        ProductFormScreen* form = openForm();
        waitForLanguages(form);
        // With the required name filled in, the field under test is the only reason left for Save
        // to refuse.
        form->names()->field("en")->lineEdit()->setText("Rice");
        form->field(field)->lineEdit()->setText(text);
        awaitTask(form->save());
        QCOMPARE(form->field(field)->error(), error);
        QCOMPARE(form->field(field)->lineEdit()->text(), text); // nothing typed is lost
        QVERIFY(stored().isEmpty());
        // A refused form stays open, so the user can correct the entry.
        QCOMPARE(_nav->currentPage(), form);
    }

    // The largest amount any field takes, typed or pasted as a price: stored and sent as the
    // field shows it, to the paisa; one paisa more is refused as too large (as is one the old
    // bound took and stored a paisa short), and nothing is stored.
    void formKeepsTheLargestPriceToThePaisa_data() {
        // The shared rows bring the columns fetched below: pasted, text and taken. The row added
        // here is 9007199254740991 paise, which a double holds exactly as a whole number, but as
        // rupees it does not: near 90071992547409.91 neighbouring doubles lie 0.015625 apart, more
        // than one paisa.
        testsupport::addLargestAmountRows();
        QTest::newRow("kept a paisa short by a double") << false << "90071992547409.91" << false;
    }
    // Takes the amount through the whole path: keys or clipboard, the field, Save, the store, the
    // money text and the push body. An error of one paisa anywhere on the way fails a check.
    void formKeepsTheLargestPriceToThePaisa() {
        QFETCH(bool, pasted);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        ProductFormScreen* form = openForm();
        waitForLanguages(form);
        form->names()->field("en")->lineEdit()->setText("Gold");
        QLineEdit* price = form->field("Sale Price")->lineEdit();
        // Both ways go in as key events, as from a user. setText() would pass by a validator on
        // the field and so test less.
        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(price, text);
        }
        // The field must show the whole text, so that a refusal further down comes from Save and
        // not from digits dropped while typing.
        QCOMPARE(price->text(), text);
        awaitTask(form->save());
        // For refused rows the test ends here; the checks below hold only for the largest amount
        // taken.
        if (!taken) {
            QCOMPARE(form->field("Sale Price")->error(), QString("Amount is too large"));
            QVERIFY(stored().isEmpty());
            return;
        }
        QCOMPARE(form->field("Sale Price")->error(), QString());
        const QList<Product> all = stored();
        QCOMPARE(all.size(), 1);
        // Near this amount doubles lie about 0.00012 apart, so the nearest one still rounds to the
        // right paisa: 999999999999.99 is 99999999999999 paise.
        QCOMPARE(formats::money(all[0].salePrice), QString("₹999999999999.99"));
        QCOMPARE(Money::of(all[0].salePrice).paise(), qint64(99999999999999));
        // As it is sent: the number's text, and the double the server reads back from it.
        const std::optional<ProductEntity> entity = ProductKind::findByUuid(all[0].uuid);
        QVERIFY(entity);
        const std::string sent = ProductKind::pushBody(*entity, "till-1")["sale_price"].dump();
        QCOMPARE(QString::fromStdString(sent), QString("999999999999.99"));
        QCOMPARE(Money::of(jsonio::Json::parse(sent).get<double>()).paise(), qint64(99999999999999));
    }

    // A price takes no minus sign from the keys: "-5" typed gives 5, in the extra units' price
    // too. A product stored at a negative price shows it on edit; Save refuses it under its
    // field and the stored product stays as it was.
    void formRefusesANegativePrice_data() {
        // The label "Sale Price" occurs twice in the form, on the product and on the extra unit,
        // so a flag tells which of the two a row means.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("extraUnit");
        QTest::newRow("purchase price") << "Purchase Price" << false;
        QTest::newRow("sale price") << "Sale Price" << false;
        QTest::newRow("extra unit's sale price") << "Sale Price" << true;
    }
    // Has two parts: a negative price that is already stored, for the product's own fields only,
    // and then the typing of "-5", for every row.
    void formRefusesANegativePrice() {
        QFETCH(QString, field);
        QFETCH(bool, extraUnit);
        Product p = named("p1", "Chalk");
        // Picks one of the two price members and sets it. The row for the extra unit leaves both
        // at their defaults, since its field starts without a stored value.
        if (!extraUnit) (field == "Sale Price" ? p.salePrice : p.purchasePrice) = -5;
        state::ProviderContainer::root().read(productProvider)->createLocal(p);
        // Read back after storing, so that it carries the store's updatedAt, which is compared
        // again after the refused save.
        const Product before = stored().first();
        ProductFormScreen* form = openForm(before);
        waitForLanguages(form);
        QList<listkit::FormField*> labelled;
        for (listkit::FormField* f : form->findChildren<listkit::FormField*>())
            if (f->label() == field) labelled << f;
        // Among fields with the same label the product's own comes first and the extra unit's
        // last. A change in the order in which the form creates them would swap the two here.
        listkit::FormField* price = extraUnit ? labelled.last() : labelled.first();
        if (!extraUnit) {
            QCOMPARE(price->lineEdit()->text(), QString("-5.0"));
            awaitTask(form->save());
            QCOMPARE(price->error(), QString("Price cannot be negative"));
            QCOMPARE(price->lineEdit()->text(), QString("-5.0"));
            QCOMPARE(_nav->currentPage(), form);
            // An unchanged time shows that nothing was written at all, which comparing the price
            // alone would not prove.
            QCOMPARE(stored().first().updatedAt, before.updatedAt);
        }
        // The field is emptied first, so the keys meet no old text: the minus is dropped and the 5
        // stays.
        price->lineEdit()->clear();
        QTest::keyClicks(price->lineEdit(), "-5");
        QCOMPARE(price->lineEdit()->text(), QString("5"));
    }

    // Saves while the Malayalam tab is in front. The missing English name must be found although
    // its tab is not the one shown, and a name in another language does not make up for it.
    void englishNameRequiredOnAnotherTab() {
        ProductFormScreen* form = openForm();
        waitForLanguages(form);
        QCOMPARE(form->shell()->tabBar()->count(), 3);
        form->shell()->tabBar()->setCurrentIndex(1);
        form->names()->field("ml")->lineEdit()->setText("അരി");
        awaitTask(form->save());
        QCOMPARE(form->names()->field("en")->error(), QString("English name required"));
        QVERIFY(stored().isEmpty());
    }

    // Fills in a new product with a base unit and an extra unit, refusals included, then compares
    // the result the form closes with to what was stored.
    void savesWithUnitsAndClosesWithTheProduct() {
        ProductFormScreen* form = new ProductFormScreen;
        QVariant result;
        bool closed = false;
        // The task starts at once and runs up to the push, so the form is already open in the next
        // line. It is kept in a variable until the form has closed.
        QCoro::Task<void> waiting = awaitClose(_nav.get(), form, &result, &closed);
        waitForLanguages(form);
        // The units reach the picker separately from the languages, so they need a wait of their
        // own; the two are those from init().
        QTRY_VERIFY(form->unitPicker()->comboBox()->count() == 2);
        // The spaces around the name are there to be trimmed: it is saved as "Basmati Rice".
        form->names()->field("en")->lineEdit()->setText("  Basmati Rice ");
        form->names()->field("kn")->lineEdit()->setText("ಅಕ್ಕಿ");
        choose(form->unitPicker(), "Kilogram");
        QCOMPARE(form->multiUnitPicker()->comboBox()->count(), 1); // never the base unit
        choose(form->multiUnitPicker(), "Bag");
        // A factor of 0 is refused under its field and adds no row, whereas an empty field counts
        // as 1.0, as the row text below shows. The dash after "Sale" stands for a price left
        // empty.
        form->field("Conversion Factor")->lineEdit()->setText("0");
        form->addMultiUnit();
        QCOMPARE(form->field("Conversion Factor")->error(), QString("Enter a number above 0"));
        QVERIFY(form->multiUnits().isEmpty());
        form->field("Conversion Factor")->lineEdit()->clear();
        form->addMultiUnit();
        QCOMPARE(form->multiUnitRows(), QStringList({"Bag\nFactor: 1.0 | Sale: -"}));
        // Adding Bag a second time only brings the message; the list keeps its single entry.
        form->addMultiUnit();
        QCOMPARE(widgets::currentSnackBar(form)->text(), QString("Unit already added"));
        QCOMPARE(form->multiUnits().size(), 1);
        form->field("Sale Price")->lineEdit()->setText(" 12.5 ");
        awaitTask(form->save());
        // The page's closing reaches the waiting coroutine through the event loop, so the flag is
        // polled.
        QTRY_VERIFY(closed);
        QVERIFY(result.canConvert<Product>());
        const Product saved = result.value<Product>();
        QCOMPARE(saved.name(), QString("Basmati Rice"));
        QCOMPARE(saved.getName("kn"), QString("ಅಕ್ಕಿ"));
        QCOMPARE(saved.salePrice, 12.5);
        // The purchase price was left empty and is stored as 0, not refused.
        QCOMPARE(saved.purchasePrice, 0.0);
        QVERIFY(saved.status);
        // The product refers to its unit by the server id, 9 for Kilogram, not by the unit's uuid.
        QCOMPARE(saved.unitId, 9);
        const QList<Product> all = stored();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].uuid, saved.uuid);
        QCOMPARE(all[0].multiUnits.size(), 1);
        QCOMPARE(all[0].multiUnits[0].unitId, 10);
        QCOMPARE(all[0].multiUnits[0].conversionFactor, 1.0);
    }

    // A unit row's remove button pressed from the keyboard: that unit goes, and focus moves to
    // the remove button now in its place (the last row's, else Add Unit), so that the keys
    // keep working once the old row is deleted.
    void removeUnitRowFromTheKeyboard_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("focus");
        // Bag goes and Box moves up into row 0, so its button takes the focus.
        QTest::newRow("first of three") << 3 << 0 << QStringList{"Box", "Tin"} << "Remove Box";
        // After Tin is gone there is no row 2 any more, so the focus goes to Box, now the last.
        QTest::newRow("last of three") << 3 << 2 << QStringList{"Bag", "Box"} << "Remove Box";
        QTest::newRow("the only one") << 1 << 0 << QStringList{} << "Add Unit";
    }
    void removeUnitRowFromTheKeyboard() {
        QFETCH(int, units);
        QFETCH(int, row);
        QFETCH(QStringList, left);
        QFETCH(QString, focus);
        storeUnit("u-box", "Box", 11, 3);
        storeUnit("u-tin", "Tin", 12, 4);
        // Qt gives a focus widget only in the active window; without this wait the focus checks
        // would fail by chance.
        QVERIFY(QTest::qWaitForWindowActive(_nav.get()));
        ProductFormScreen* form = openForm();
        waitForLanguages(form);
        // No base unit is chosen here, so all four units are on offer: the two from init() and the
        // two added above.
        QTRY_COMPARE(form->multiUnitPicker()->comboBox()->count(), 4);
        const QStringList names{"Bag", "Box", "Tin"};
        for (int i = 0; i < units; ++i) {
            choose(form->multiUnitPicker(), names[i]);
            form->addMultiUnit();
        }
        QCoreApplication::processEvents(); // the event loop's turn before the key
        // processEvents() does not carry out deleteLater(), so pending deletions are sent by hand.
        // Otherwise findChildren() below could still find buttons of rows that are about to go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QToolButton* remove = nullptr;
        // Rows are told apart by the accessible name, such as "Remove Box", which is also what a
        // screen reader says.
        for (QToolButton* b : form->findChildren<QToolButton*>())
            if (b->isVisibleTo(form) && b->accessibleName() == "Remove " + names[row]) remove = b;
        QVERIFY(remove);
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Space);
        // The old row must really be gone before the focus is checked, because it is its deletion
        // that could take the focus away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList kept;
        for (const ProductMultiUnit& m : form->multiUnits()) kept << m.unit->name;
        QCOMPARE(kept, left);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->accessibleName(), focus);
        // Tab runs from Add Unit down the rows left, then on to the buttons below them.
        QStringList stops;
        form->addUnitButton()->setFocus();
        // One step for each row left and one more to reach Cancel: with Box and Tin left, three
        // presses give Box, Tin, Cancel.
        for (qsizetype i = 0; i <= left.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget()->accessibleName().remove("Remove ");
        }
        QCOMPARE(stops, left + QStringList{"Cancel"});
    }

    // Opens a stored product, clears one name and saves. What the form does not show, such as the
    // status, must come through unchanged.
    void editShowsNumberTextAndKeepsStatus() {
        Product p = named("p1", "Rice", "അരി");
        // A new product is saved as active, so only an inactive one can show that editing keeps
        // the status.
        p.status = false;
        p.salePrice = 120;
        auto controller = state::ProviderContainer::root().read(productProvider);
        controller->createLocal(p);
        p = stored().first();
        ProductFormScreen* form = openForm(p);
        waitForLanguages(form);
        QCOMPARE(form->shell()->appBar()->title(), QString("Edit Product"));
        // A whole number is shown with one decimal, 120 as "120.0", and an unset tax as "0.0", not
        // as an empty field.
        QCOMPARE(form->field("Sale Price")->lineEdit()->text(), QString("120.0"));
        QCOMPARE(form->field("Tax %")->lineEdit()->text(), QString("0.0"));
        form->names()->field("ml")->lineEdit()->clear(); // a shown name cleared is removed
        awaitTask(form->save());
        const Product saved = stored().first();
        QVERIFY(!saved.status);
        QVERIFY(!saved.translations.value("ml"));
        QCOMPARE(saved.uuid, p.uuid);
    }

    void worksWithoutTheLanguagesAndAsksAgain() {
        Product p = named("p1", "Rice", "അരി");
        p.translations.insert("ta", "அரிசி"); // a language the server does not offer
        state::ProviderContainer::root().read(productProvider)->createLocal(p);
        p = stored().first();
        // The fault has to be in place before the form opens, because that is when it asks for the
        // languages.
        testsupport::FakeFault down;
        down.status = 500;
        _server->setFault("GET", "/languages", down);
        ProductFormScreen* form = openForm(p);
        // Loading must end after a failed answer too, or the form could not be used without the
        // server.
        QTRY_VERIFY(!form->shell()->isLoading());
        QCOMPARE(form->names()->noticeText(), listkit::LanguageTabs::kLanguagesUnavailable);
        // With no list from the server, the tabs come from the product's own names, so Tamil has
        // one as well.
        QCOMPARE(form->shell()->tabBar()->count(), 3); // en, ml, ta
        QVERIFY(form->shell()->appBar()->backButton());
        // Only the English name is changed. The other two must survive the save, the one in a
        // language the server does not offer included.
        form->names()->field("en")->lineEdit()->setText("Brown Rice");
        awaitTask(form->save());
        const Product saved = stored().first();
        QCOMPARE(saved.name(), QString("Brown Rice"));
        QCOMPARE(saved.getName("ml"), QString("അരി"));
        QCOMPARE(saved.getName("ta"), QString("அரிசி"));

        // The next opening asks again and gets them.
        _server->clearFaults();
        ProductFormScreen* next = openForm();
        QTRY_VERIFY(!next->shell()->isLoading());
        QVERIFY(next->names()->noticeText().isEmpty());
        // The number of tabs is 3 in both cases, so it proves little alone; the missing notice and
        // the tab's name show that the server's list was used.
        QCOMPARE(next->shell()->tabBar()->count(), 3);
        QCOMPARE(next->shell()->tabBar()->tabText(1), QString("Malayalam"));
    }

    // Tab from the first field goes round the form as it is drawn, through every field, picker
    // and button, the names made when the languages arrived included, each brought into sight;
    // Shift+Tab goes the same way back.
    void tabGoesRoundTheForm() {
        QVERIFY(QTest::qWaitForWindowActive(_nav.get()));
        ProductFormScreen* form = openForm();
        waitForLanguages(form);
        QTRY_COMPARE(form->unitPicker()->comboBox()->count(), 2);
        // The test does not set the focus itself; the form has to put it into the first name
        // field.
        QWidget* first = form->names()->field("en")->input();
        QTRY_COMPARE(QApplication::focusWidget(), first);
        // Presses the key until the focus is back on the first field, which is thus the last entry
        // of the list. The limit of 40 ends the walk if the focus is caught in a smaller circle
        // that leaves the first field out.
        const auto round = [&](Qt::KeyboardModifiers modifiers) {
            QStringList stops;
            do {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
                QWidget* stop = QApplication::focusWidget();
                // Each stop in sight once reached: the form scrolls to it.
                stops << stopName(stop) + (stop && stop->visibleRegion().isEmpty() ? " (out of sight)" : "");
            } while (QApplication::focusWidget() && QApplication::focusWidget() != first && stops.size() < 40);
            return stops;
        };
        const QStringList forward = round(Qt::NoModifier);
        // "Sale Price" comes twice, first for the product and then for the extra unit. A new field
        // in the form needs its place in this list.
        QCOMPARE(forward, (QStringList{"Category", "Base Unit", "SKU", "Barcode", "Purchase Price", "Sale Price", "Tax %",
                                       "Unit", "Conversion Factor", "Sale Price", "Add Unit", "Cancel", "Save", "Back",
                                       "FormTabs", "Product Name (English) *"}));
        // The way back is the way there without its last entry, reversed: it begins with
        // "FormTabs" and "Back" and ends with "Category", after which comes the first field again.
        QStringList back = forward.mid(0, forward.size() - 1);
        std::reverse(back.begin(), back.end());
        QCOMPARE(round(Qt::ShiftModifier), back + QStringList{"Product Name (English) *"});
    }
};

QTEST_MAIN(TestProductScreens)
#include "tst_product_screens.moc"
