// The customer form opened for a result: the checks, what a new and an edited customer are
// stored and returned as, a failed save and a cancel; the list's texts and delete question;
// the lines of the card and the tile.
#include <QtTest>

#include "support/markup_checks.h"

#include "app/features/party_form_fixture.h"
#include "features/customers/screens/customer_list_screen.h"
#include "features/customers/widgets/customer_card.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_heading.h"
#include "core/listkit/form_shell.h"
#include "core/widgets/app_bar.h"
#include "features/customers/customer_kind.h"
#include "features/customers/screens/customer_form_screen.h"

#include <QLineEdit>
#include <QPushButton>

// The tests share one store, and several count its customers from zero or expect their own to be
// row 0, so they rely on init() to start each from an empty store.
class TestCustomerScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<partyforms::World> _world;

private slots:
    void initTestCase() { _world = std::make_unique<partyforms::World>(); }
    void init() { partyforms::reset(); }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void newCustomerIsCheckedStoredAndReturned() {
        partyforms::Opened<CustomerFormScreen> page(new CustomerFormScreen);
        QCOMPARE(page.form->shell()->appBar()->title(), QString("Add Customer"));
        QCOMPARE(page.form->heading()->text(), QString("New Customer"));
        // Three blanks count as no name, and the untouched phone is reported by the same attempt,
        // so the checks do not stop at the first missing field. An invalid result means that the
        // form returned nothing.
        page.form->nameField()->lineEdit()->setText("   ");
        QVERIFY(!page.save().isValid());
        QCOMPARE(page.form->nameField()->error(), QString("Name is required"));
        QCOMPARE(page.form->phoneField()->error(), QString("Phone number is required"));
        QCOMPARE(CustomerKind::storedCount(), 0u);

        // The refused save left the form open, so the same page is corrected and saved again.
        // Outer blanks are cut and inner ones kept: " 98450 11111" becomes "98450 11111".
        page.form->nameField()->lineEdit()->setText("  Asha Stores ");
        page.form->phoneField()->lineEdit()->setText(" 98450 11111");
        // An e-mail of blanks alone is stored as no value, not as an empty text.
        page.form->emailField()->lineEdit()->setText("   ");
        const Customer saved = page.save().value<Customer>();
        QCOMPARE(saved.name, QString("Asha Stores"));
        QCOMPARE(saved.phone, QString("98450 11111"));
        QVERIFY(!saved.email);
        // A new customer has no server id yet, but it already has a uuid. QUuid::fromString()
        // gives a null uuid for text it cannot parse, so a non-null one proves the text well
        // formed.
        QVERIFY(!saved.id);
        QVERIFY(!QUuid::fromString(saved.uuid).isNull());
        const CustomerEntity stored = *CustomerKind::findByUuid(saved.uuid);
        QCOMPARE(stored.name, saved.name);
        QVERIFY(!stored.email);
        QVERIFY(!stored.synced);
    }

    void editKeepsIdentityAndClearsTheEmail() {
        // Server id 31 and shop 2 are never typed into the form, so the save has to carry them
        // over from the record.
        CustomerEntity e;
        e.uuid = "c-1";
        e.serverId = 31;
        e.shopId = 2;
        e.name = "Asha";
        e.phone = "1";
        e.email = "a@x.in";
        e.synced = true;
        CustomerKind::put(e);
        partyforms::Opened<CustomerFormScreen> page(new CustomerFormScreen(CustomerKind::toModel(e)));
        QCOMPARE(page.form->shell()->appBar()->title(), QString("Edit Customer"));
        QCOMPARE(page.form->heading()->text(), QString("Update Customer"));
        QCOMPARE(page.form->emailField()->lineEdit()->text(), QString("a@x.in"));
        page.form->emailField()->lineEdit()->clear();
        const Customer saved = page.save().value<Customer>();
        // The same uuid means that the save kept the customer's identity instead of making a new
        // one. The server's number is called id in the model and serverId in the entity: 31 must
        // come through in both.
        QCOMPARE(saved.uuid, QString("c-1"));
        QCOMPARE(saved.id, 31);
        const CustomerEntity stored = *CustomerKind::findByUuid("c-1");
        QCOMPARE(stored.serverId, 31);
        QCOMPARE(stored.shopId, 2);
        QVERIFY(!stored.email);
    }

    void failedSaveIsShownAndKeepsTheInput() {
        partyforms::Opened<CustomerFormScreen> page(new CustomerFormScreen);
        page.form->nameField()->lineEdit()->setText("Asha");
        page.form->phoneField()->lineEdit()->setText("98450");
        {
            // The guard's block keeps the store closed for this one save; past the closing brace
            // it is open again.
            partyforms::StoreClosed closed;
            QVERIFY(!page.save().isValid());
        }
        // Two pages deep: the form still lies on the page beneath it, because the failed save did
        // not close it.
        QCOMPARE(page.nav.depth(), 2);
        QVERIFY(page.form->shell()->saveButton()->isEnabled());
        QCOMPARE(page.form->nameField()->lineEdit()->text(), QString("Asha"));
        QLabel* snack = widgets::currentSnackBar(page.form);
        QVERIFY(snack);
        QVERIFY2(snack->text().startsWith("Save failed: "), qPrintable(snack->text()));
        // The store back, the same input saves.
        QCOMPARE(page.save().value<Customer>().name, QString("Asha"));
    }

    void cancelGivesNoResult() {
        partyforms::Opened<CustomerFormScreen> page(new CustomerFormScreen);
        page.form->nameField()->lineEdit()->setText("Asha");
        QVERIFY(!page.cancel().isValid());
        QCOMPARE(CustomerKind::storedCount(), 0u);
    }

    void listTextsAndDeleteQuestion() {
        CustomerEntity e;
        e.uuid = "c-1";
        e.name = "Asha";
        e.phone = "1";
        CustomerKind::put(e);
        partyforms::checkList(new CustomerListScreen,
                              {"Customers", "Search name or phone", "Add Customer", "No customers found", "Sync",
                               "Delete Customer", "Are you sure you want to delete \"Asha\"?"});
        // Deleting sets a mark and keeps the record, so it is still found by its uuid.
        QVERIFY(CustomerKind::findByUuid("c-1")->deleted);
    }

    // A name holding markup shows as typed in the list and in the delete question.
    void nameWithMarkupShownAsTyped() {
        // If a label took this name as rich text, the tags would vanish and PAID would stand out
        // as a red heading.
        const QString name = QStringLiteral("Ravi <h1 style='color:red'>PAID</h1> & Sons");
        CustomerEntity e;
        e.uuid = "c-html";
        e.name = name;
        e.phone = "1";
        CustomerKind::put(e);
        navigation::Navigator nav{{}};
        auto* screen = new CustomerListScreen;
        nav.push(screen);
        nav.resize(1280, 720);
        // The list loads after the screen is pushed; row 0, which the delete below asks about, is
        // there only once the spinner is gone.
        QTRY_VERIFY(!screen->isShowingSpinner());
        QCOMPARE(CustomerCard::textLines(CustomerKind::toModel(e), listkit::ItemDelegate::Shape::card, 400).first(), name);
        // The call returns with the question still open, so the dialog can be looked up here and
        // has to be closed by the test.
        screen->confirmAndDelete(0);
        auto* dialog = screen->findChild<QDialog*>("ConfirmDeleteDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("ConfirmDeleteMessage")->text(),
                 "Are you sure you want to delete \"" + name + "\"?");
        QCOMPARE(testsupport::labelsDrawnAsMarkup(&nav), QStringList());
        dialog->reject();
    }

    void cardAndTileLines_data() {
        QTest::addColumn<bool>("card");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("lines");
        // The limit lies between the first two rows: a card 360 wide shows the e-mail, one of 359
        // drops it. A tile shows it even at 300, so that limit is the card's own.
        QTest::newRow("wide card") << true << 360 << "a@x.in" << QStringList{"Asha", "98450", "a@x.in"};
        QTest::newRow("narrow card hides the e-mail") << true << 359 << "a@x.in" << QStringList{"Asha", "98450"};
        QTest::newRow("tile") << false << 300 << "a@x.in"
                              << QStringList{"Asha", QString::fromUtf8("📞 98450"), QString::fromUtf8("✉️ a@x.in")};
        QTest::newRow("tile, empty e-mail") << false << 300 << "" << QStringList{"Asha", QString::fromUtf8("📞 98450")};
    }
    void cardAndTileLines() {
        QFETCH(bool, card);
        QFETCH(int, width);
        QFETCH(QString, email);
        QFETCH(QStringList, lines);
        Customer c;
        c.name = "Asha";
        c.phone = "98450";
        // Set even when the row's text is empty: an e-mail that is present but empty must give no
        // line either.
        c.email = email;
        const auto shape = card ? listkit::ItemDelegate::Shape::card : listkit::ItemDelegate::Shape::tile;
        QCOMPARE(CustomerCard::textLines(c, shape, width), lines);
    }
};

QTEST_MAIN(TestCustomerScreens)
#include "tst_customer_screens.moc"
