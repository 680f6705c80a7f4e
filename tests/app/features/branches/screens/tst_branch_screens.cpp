// The branch form opened for a result: a new branch (trimmed name, blank phone as none,
// shop 0, active), an edit that keeps shop and status, the name check and a cancel; the list's
// texts and fixed delete question; the lines of the card and the tile.
#include <QtTest>

#include "app/features/party_form_fixture.h"
#include "features/branches/screens/branch_list_screen.h"
#include "features/branches/widgets/branch_card.h"
#include "core/listkit/form_field.h"
#include "features/branches/branch_kind.h"
#include "features/branches/screens/branch_form_screen.h"

#include <QLineEdit>

// One World serves the whole run and reset() goes before each test, so branches with the same uuid
// "b-1" can be used in several tests.
class TestBranchScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<partyforms::World> _world;

private slots:
    void initTestCase() { _world = std::make_unique<partyforms::World>(); }
    void init() { partyforms::reset(); }
    // Runs while the application object and _world still exist, so whatever the container holds is
    // let go before they are.
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void newBranch() {
        partyforms::Opened<BranchFormScreen> page(new BranchFormScreen);
        // A refused save gives an invalid QVariant and leaves the form open, which is why the same
        // page can be filled in and saved again below.
        QVERIFY(!page.save().isValid());
        QCOMPARE(page.form->nameField()->error(), QString("Branch name is required"));
        page.form->nameField()->lineEdit()->setText("  North  ");
        page.form->phoneField()->lineEdit()->setText("   ");
        const Branch saved = page.save().value<Branch>();
        QCOMPARE(saved.name, QString("North"));
        QVERIFY(!saved.phone);
        QCOMPARE(saved.shopId, 0);
        QVERIFY(saved.status);
        // The form's result and the stored row are separate objects, joined by the uuid, so both
        // are checked. The dereference relies on the row being found.
        const BranchEntity stored = *BranchKind::findByUuid(saved.uuid);
        QCOMPARE(stored.name, QString("North"));
        QVERIFY(!stored.phone);
        QVERIFY(stored.status);
    }

    void editKeepsShopAndStatusAndClearsTheAddress() {
        BranchEntity e;
        e.uuid = "b-1";
        e.serverId = 3;
        // Shop 7 and the inactive status differ from what a new branch gets (0 and active), so an
        // edit that started from those defaults would show up here.
        e.shopId = 7;
        e.name = "North";
        e.address = "MG Road";
        e.status = false;
        e.synced = true;
        BranchKind::put(e);
        partyforms::Opened<BranchFormScreen> page(new BranchFormScreen(BranchKind::toModel(e)));
        page.form->addressField()->lineEdit()->clear();
        const Branch saved = page.save().value<Branch>();
        // The model's id comes from the entity's serverId through toModel and passes through the
        // form unchanged.
        QCOMPARE(saved.id, 3);
        QCOMPARE(saved.shopId, 7);
        QVERIFY(!saved.status);
        const BranchEntity stored = *BranchKind::findByUuid("b-1");
        QVERIFY(!stored.address);
        QCOMPARE(stored.shopId, 7);
        QVERIFY(!stored.status);
    }

    void cancelGivesNoResult() {
        partyforms::Opened<BranchFormScreen> page(new BranchFormScreen);
        // A cancel looks to the caller just like a refused save: an invalid QVariant.
        QVERIFY(!page.cancel().isValid());
    }

    void listTextsAndFixedDeleteQuestion() {
        BranchEntity e;
        e.uuid = "b-1";
        e.name = "North";
        BranchKind::put(e);
        partyforms::checkList(new BranchListScreen,
                              {"Branches", "Search branch name", "Add Branch", "No branches found", "Sync", "Delete Branch",
                               "Are you sure you want to delete this branch?", false});
        // Deletion marks the row and leaves it in the store, so findByUuid still returns it.
        QVERIFY(BranchKind::findByUuid("b-1")->deleted);
    }

    void cardAndTileLines_data() {
        QTest::addColumn<bool>("card");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // The card's limit applies to the width inside it: 392 leaves 360, so 32 go to the edges.
        // At 391 only 359 are left and the address line is dropped.
        QTest::newRow("card with 360 inside") << true << 392 << QStringList{"North", "98450", "MG Road"};
        QTest::newRow("narrower card hides the address") << true << 391 << QStringList{"North", "98450"};
        // A tile keeps its address line even at 300, a width at which a card would drop it.
        QTest::newRow("tile") << false << 300
                              << QStringList{"North", QString::fromUtf8("📞 98450"), QString::fromUtf8("📍 MG Road")};
    }
    void cardAndTileLines() {
        QFETCH(bool, card);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        Branch b;
        b.name = "North";
        b.phone = "98450";
        b.address = "MG Road";
        const auto shape = card ? listkit::ItemDelegate::Shape::card : listkit::ItemDelegate::Shape::tile;
        QCOMPARE(BranchCard::textLines(b, shape, width), lines);
    }
};

QTEST_MAIN(TestBranchScreens)
#include "tst_branch_screens.moc"
