// The supplier form opened for a result: a new supplier with only a name and the switch off,
// an edit that clears the e-mail, and the name check; the list's texts and delete question;
// the truck's colours.
#include <QtTest>

#include "app/features/party_form_fixture.h"
#include "features/supplier/screens/supplier_list_screen.h"
#include "features/supplier/widgets/supplier_card.h"
#include "features/supplier/widgets/supplier_tile.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "features/supplier/screens/supplier_form_screen.h"
#include "features/supplier/supplier_kind.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

class TestSupplierScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<partyforms::World> _world;

private slots:
    // One world is built once and shared by the whole run, so isolation between tests rests on
    // init() resetting it before each of them.
    void initTestCase() { _world = std::make_unique<partyforms::World>(); }
    void init() { partyforms::reset(); }
    // The root container is cleared while _world still exists, since that member is destroyed only
    // later, with the test object.
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void newInactiveSupplierWithOnlyAName() {
        partyforms::Opened<SupplierFormScreen> page(new SupplierFormScreen);
        QVERIFY(page.form->activeSwitch()->isChecked());
        // A refused save yields an invalid QVariant and leaves the page usable: the same form is
        // filled in below and saved again.
        QVERIFY(!page.save().isValid());
        QCOMPARE(page.form->nameField()->error(), QString("Name is required"));
        page.form->nameField()->lineEdit()->setText(" Kaveri ");
        // Two blanks stand for a phone that was touched but not given. It must come out as no
        // phone at all, not as an empty or blank text, just as " Kaveri " must lose its outer
        // blanks.
        page.form->phoneField()->lineEdit()->setText("  ");
        page.form->activeSwitch()->setChecked(false);
        const Supplier saved = page.save().value<Supplier>();
        QCOMPARE(saved.name, QString("Kaveri"));
        QVERIFY(!saved.status);
        QVERIFY(!saved.phone && !saved.email && !saved.address && !saved.shopId);
        // The model that save() returns and the record in the store are checked separately,
        // because a correct result could still hide a wrong write.
        const SupplierEntity stored = *SupplierKind::findByUuid(saved.uuid);
        QVERIFY(!stored.status);
        QVERIFY(!stored.phone && !stored.email && !stored.address);
    }

    void editClearsTheEmailAndKeepsIdentity() {
        SupplierEntity e;
        e.uuid = "s-1";
        e.serverId = 12;
        e.name = "Kaveri";
        e.email = "k@x.in";
        e.address = "Market Road";
        e.status = false;
        // The record starts as synced so that the last check means something: only the edit can
        // have turned the flag off.
        e.synced = true;
        SupplierKind::put(e);
        partyforms::Opened<SupplierFormScreen> page(new SupplierFormScreen(SupplierKind::toModel(e)));
        QVERIFY(!page.form->activeSwitch()->isChecked());
        QCOMPARE(page.form->addressEdit()->toPlainText(), QString("Market Road"));
        page.form->emailField()->lineEdit()->clear();
        const Supplier saved = page.save().value<Supplier>();
        // The model's id comes from the entity's serverId, 12, and must survive the edit together
        // with the uuid, or the save would no longer refer to the same supplier.
        QCOMPARE(saved.id, 12);
        QCOMPARE(saved.uuid, QString("s-1"));
        const SupplierEntity stored = *SupplierKind::findByUuid("s-1");
        QVERIFY(!stored.email);
        QCOMPARE(stored.address, QString("Market Road"));
        QCOMPARE(stored.serverId, 12);
        QVERIFY(!stored.synced);
    }

    void listTextsAndDeleteQuestion() {
        SupplierEntity e;
        e.uuid = "s-1";
        e.name = "Kaveri";
        e.status = false; // inactive suppliers are listed too
        SupplierKind::put(e);
        partyforms::checkList(new SupplierListScreen,
                              {"Suppliers", "Search name or phone", "Add Supplier", "No suppliers found", "Sync",
                               "Delete Supplier", "Are you sure you want to delete \"Kaveri\"?"});
        // A deleted supplier is still found by its uuid, with its deleted flag set: the row is
        // marked, not removed.
        QVERIFY(SupplierKind::findByUuid("s-1")->deleted);
    }

    void truckColours() {
        SupplierCard card;
        SupplierTile tile;
        // Card and tile differ only for an active supplier, blue against green; both show the same
        // red for an inactive one.
        QCOMPARE(card.truckColor(true), QColor("#2563EB"));
        QCOMPARE(tile.truckColor(true), QColor("#16A34A"));
        QCOMPARE(card.truckColor(false), QColor("#DC2626"));
        QCOMPARE(tile.truckColor(false), QColor("#DC2626"));
    }
};

QTEST_MAIN(TestSupplierScreens)
#include "tst_supplier_screens.moc"
