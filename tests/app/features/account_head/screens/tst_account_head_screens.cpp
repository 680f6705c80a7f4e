// The account-head form opened for a result: the checks, a new head, and a stored type
// outside the four kept unless another is picked; the list's texts and fixed delete question.
#include <QtTest>

#include "app/features/party_form_fixture.h"
#include "features/account_head/screens/account_head_list_screen.h"
#include "core/listkit/form_field.h"
#include "features/account_head/account_head_kind.h"
#include "features/account_head/screens/account_head_form_screen.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Opens the account-head form and list on stored records, works their widgets as a user would and
// looks at what was saved. One shared world is built for the class and reset before each test. A
// save is checked twice: in the value the form hands back and in the record read again by its
// uuid, so a form that returns the right head but stores another one fails. The head put here is
// the one to be edited.
AccountHead storedHead(const QString& type) {
    AccountHeadEntity e;
    e.uuid = "h-1";
    e.serverId = 6;
    e.shopId = 2;
    e.name = "Capital";
    e.type = type;
    e.status = false;
    e.synced = true;
    AccountHeadKind::put(e);
    return AccountHeadKind::toModel(e);
}

} // namespace

class TestAccountHeadScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<partyforms::World> _world;

private slots:
    void initTestCase() { _world = std::make_unique<partyforms::World>(); }
    void init() { partyforms::reset(); }
    // The providers are cleared here, while _world still exists; as a member it goes only with the
    // test object itself.
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void newHeadNeedsNameAndType() {
        partyforms::Opened<AccountHeadFormScreen> page(new AccountHeadFormScreen);
        QComboBox* type = page.form->typeBox();
        QCOMPARE(type->count(), 4);
        QCOMPARE(type->itemText(0), QString("INCOME"));
        QCOMPARE(type->currentIndex(), -1);
        // Blanks count as no name. The later " Rent " passes the same check and is stored as
        // "Rent", without its outer blanks.
        page.form->nameField()->lineEdit()->setText("   ");
        QVERIFY(!page.save().isValid());
        QCOMPARE(page.form->nameField()->error(), QString("Name is required"));
        QCOMPARE(page.form->typeField()->error(), QString("Type is required"));
        page.form->nameField()->lineEdit()->setText(" Rent ");
        // The box shows types in capitals but they are stored in small letters: index 1 saves
        // "expense".
        type->setCurrentIndex(1);
        const AccountHead saved = page.save().value<AccountHead>();
        QCOMPARE(saved.name, QString("Rent"));
        QCOMPARE(saved.type, QString("expense"));
        QCOMPARE(saved.shopId, 0);
        QVERIFY(saved.status);
        QCOMPARE(AccountHeadKind::findByUuid(saved.uuid)->type, QString("expense"));
    }

    void storedTypeOutsideTheFourIsKeptUnlessPicked_data() {
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("stored");
        // Index -1 leaves the box without a choice, so saving must fall back on the stored
        // "capital"; index 2 replaces it with "asset".
        QTest::newRow("nothing picked") << -1 << "capital";
        QTest::newRow("asset picked") << 2 << "asset";
    }
    void storedTypeOutsideTheFourIsKeptUnlessPicked() {
        QFETCH(int, pick);
        QFETCH(QString, stored);
        partyforms::Opened<AccountHeadFormScreen> page(new AccountHeadFormScreen(storedHead("capital")));
        QCOMPARE(page.form->typeBox()->currentIndex(), -1);
        page.form->typeBox()->setCurrentIndex(pick);
        const AccountHead saved = page.save().value<AccountHead>();
        QCOMPARE(saved.type, stored);
        // Id 6, shop 2 and a false status all come from the stored head. A new head has shop 0 and
        // a true status, so a form that rebuilt the record from defaults would fail here.
        QCOMPARE(saved.id, 6);
        QCOMPARE(saved.shopId, 2);
        QVERIFY(!saved.status);
        QCOMPARE(AccountHeadKind::findByUuid("h-1")->type, stored);
    }

    void listTextsAndFixedDeleteQuestion() {
        AccountHeadEntity e;
        e.uuid = "h-1";
        e.name = "Rent";
        e.type = "expense";
        AccountHeadKind::put(e);
        partyforms::checkList(new AccountHeadListScreen,
                              {"Account Heads", "Search account head name", "Add Account Head", "No account heads found",
                               "Sync account heads", "Delete Account Head",
                               "Are you sure you want to delete this account head?", false});
        // Deleting keeps the record and marks it, so the lookup still finds it.
        QVERIFY(AccountHeadKind::findByUuid("h-1")->deleted);
    }
};

QTEST_MAIN(TestAccountHeadScreens)
#include "tst_account_head_screens.moc"
