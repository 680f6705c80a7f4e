// The branch form opened for a result: a new branch (trimmed name, blank phone as none,
// shop 0, active), an edit that keeps shop and status, and the name check.
#include <QtTest>

#include "app/features/party_form_fixture.h"
#include "core/listkit/form_field.h"
#include "features/branches/branch_kind.h"
#include "features/branches/screens/branch_form_screen.h"

#include <QLineEdit>

class TestBranchScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<partyforms::World> _world;

private slots:
    void initTestCase() { _world = std::make_unique<partyforms::World>(); }
    void init() { partyforms::reset(); }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void newBranch() {
        partyforms::Opened<BranchFormScreen> page(new BranchFormScreen);
        QVERIFY(!page.save().isValid());
        QCOMPARE(page.form->nameField()->error(), QString("Branch name is required"));
        page.form->nameField()->lineEdit()->setText("  North  ");
        page.form->phoneField()->lineEdit()->setText("   ");
        const Branch saved = page.save().value<Branch>();
        QCOMPARE(saved.name, QString("North"));
        QVERIFY(!saved.phone);
        QCOMPARE(saved.shopId, 0);
        QVERIFY(saved.status);
        const BranchEntity stored = *BranchKind::findByUuid(saved.uuid);
        QCOMPARE(stored.name, QString("North"));
        QVERIFY(!stored.phone);
        QVERIFY(stored.status);
    }

    void editKeepsShopAndStatusAndClearsTheAddress() {
        BranchEntity e;
        e.uuid = "b-1";
        e.serverId = 3;
        e.shopId = 7;
        e.name = "North";
        e.address = "MG Road";
        e.status = false;
        e.synced = true;
        BranchKind::put(e);
        partyforms::Opened<BranchFormScreen> page(new BranchFormScreen(BranchKind::toModel(e)));
        page.form->addressField()->lineEdit()->clear();
        const Branch saved = page.save().value<Branch>();
        QCOMPARE(saved.id, 3);
        QCOMPARE(saved.shopId, 7);
        QVERIFY(!saved.status);
        const BranchEntity stored = *BranchKind::findByUuid("b-1");
        QVERIFY(!stored.address);
        QCOMPARE(stored.shopId, 7);
        QVERIFY(!stored.status);
    }
};

QTEST_MAIN(TestBranchScreens)
#include "tst_branch_screens.moc"
