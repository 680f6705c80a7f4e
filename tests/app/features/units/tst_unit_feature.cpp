// Units on the shared layer and kit: search by name then code, push and pull against the fake
// server, and the unit form and list.
#include <QtTest>

#include "support/await_task.h"
#include "core/api/api_client.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/listkit/sync_badge_button.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/units/screens/unit_form_screen.h"
#include "features/units/screens/unit_list_screen.h"
#include "features/units/unit_provider.h"
#include "features/units/unit_sync_service_mobile.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

#include <QLineEdit>

using testsupport::awaitTask;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;
using jsonio::Json;

namespace {
// Fills a Unit in memory only; nothing reaches the store until createLocal() takes it. The caller
// picks the uuid, so a test can ask for the same unit by it later, as pushesAndPulls does with
// "u1".
Unit unit(const QString& uuid, const QString& code, const QString& name) {
    Unit u;
    u.uuid = uuid;
    u.code = code;
    u.name = name;
    u.status = true;
    return u;
}
} // namespace

// The environment, the plugin registry and the store are set up once for all tests. The store's
// content, the provider container, the preferences and the server are renewed before each test, so
// no test sees another's units.
class TestUnitFeature : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<FakeServer> _server;
    std::shared_ptr<UnitRepository> _repository;

    // Returns the names in the order the repository gave them, so a comparison checks the order as
    // well as the matches.
    QStringList names(const QString& search) {
        QStringList out;
        for (const Unit& u : awaitTask(_repository->loadUnits(search)).items) out << u.name;
        return out;
    }

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    // The container is cleared first and the repository read from it last, so the repository
    // belongs to this test alone. The base URL is taken only once the server listens. A failed
    // QVERIFY here makes Qt Test skip the test function.
    void init() {
        state::ProviderContainer::root().clear();
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<FakeServer>();
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        _repository = state::ProviderContainer::root().read(unitRepositoryProvider);
    }
    // The providers go before the server, so none of them outlives the server it was pointed at.
    void cleanup() {
        state::ProviderContainer::root().clear();
        _server.reset();
    }

    // The rows rest on KG/Kilogram being made before PCS/Piece. "kg" can match only the code,
    // since "Kilogram" does not contain it, and "PIE" only the name, since the code is PCS.
    void searchByNameThenCode_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("blank lists all") << " " << QStringList{"Piece", "Kilogram"};
        QTest::newRow("code, any case") << "kg" << QStringList{"Kilogram"};
        // A search of blanks alone counts as no search, but a blank before text is part of what is
        // looked for, and neither unit contains " kg".
        QTest::newRow("leading blank kept") << " kg" << QStringList{};
        QTest::newRow("name") << "PIE" << QStringList{"Piece"};
    }
    void searchByNameThenCode() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        _repository->createLocal(unit("u1", "KG", "Kilogram"));
        // Keeps the two creation times apart. The first row expects the newer Piece ahead of
        // Kilogram, which a tie within one millisecond would leave to chance.
        QTest::qWait(2);
        _repository->createLocal(unit("u2", "PCS", "Piece"));
        QCOMPARE(names(search), found);
    }

    // One sync() call has to do both directions: u1 exists only locally and must go up, u9 only on
    // the server and must come down.
    void pushesAndPulls() {
        _repository->createLocal(unit("u1", "KG", "Kilogram"));
        FakeSyncRoutes::put(*_server, "units", Json::parse(R"({"uuid": "u9", "updated_at": 5, "code": "L", "name": "Litre"})"));
        UnitSyncServiceImpl sync(std::make_shared<UnitService>());
        const data::SyncProgress none;
        QVERIFY(awaitTask(sync.sync(none)).ok());
        const Json pushed = FakeSyncRoutes::find(*_server, "units", "u1");
        QCOMPARE(QString::fromStdString(pushed["code"].get<std::string>()), QString("KG"));
        // Litre comes last because its updated_at of 5 is far older than the time of the unit just
        // created.
        QCOMPARE(names(QString()), QStringList({"Kilogram", "Litre"}));
        // The server's record carried no device id, and it is stored as empty text.
        QCOMPARE(UnitKind::findByUuid("u9")->deviceId, QString(""));
        QVERIFY(SyncRegistry::instance().obtain(SyncKind::units));
    }

    void formRequiresCodeAndNameAndTrims() {
        navigation::Navigator nav({});
        // A page underneath gives the form something to return to: the depth is 2 while the form
        // is open and 1 once a save has closed it.
        nav.push(new QWidget);
        auto* form = new UnitFormScreen;
        nav.push(form);
        QVERIFY(!form->activeSwitch());
        // Three blanks must count as nothing entered, so this field fails the same check as the
        // untouched name.
        form->codeField()->lineEdit()->setText("   ");
        awaitTask(form->save());
        QCOMPARE(form->codeField()->error(), QString("Required"));
        QCOMPARE(form->nameField()->error(), QString("Required"));
        QVERIFY(names(QString()).isEmpty());
        form->codeField()->lineEdit()->setText(" KG ");
        form->nameField()->lineEdit()->setText(" Kilogram ");
        awaitTask(form->save());
        QCOMPARE(nav.depth(), 1);
        const Unit saved = awaitTask(_repository->loadUnits(QString())).items.first();
        QCOMPARE(saved.code, QString("KG"));
        QCOMPARE(saved.name, QString("Kilogram"));
        // The form has no active switch, so a new unit has to be active without being told.
        QVERIFY(saved.status);
    }

    void listShowsBadgeAndEmptyText() {
        navigation::Navigator nav({});
        auto* screen = new UnitListScreen;
        nav.push(screen);
        QTRY_COMPARE(screen->messageText(), QString("No units found"));
        QVERIFY(!screen->languageButton());
        // The list has already loaded empty by now, so the unit shows only after the refresh
        // below. No sync has run, and the badge counts this one unsent unit.
        state::ProviderContainer::root().read(unitProvider)->createLocal(unit("u1", "KG", "Kilogram"));
        awaitTask(screen->refresh());
        QCOMPARE(screen->syncButton()->badgeText(), QString("1"));
        QCOMPARE(screen->binding().itemName(0, "en"), QString("Kilogram"));
    }
};

QTEST_MAIN(TestUnitFeature)
#include "tst_unit_feature.moc"
