/*
 * Drives PermissionSettingsController against a fake server and checks both sides of the exchange:
 * what the controller reports, and what the server was asked for or now holds. Each test function
 * or data row starts from a newly built server fixture. The controller tests adjust the server's
 * routes or faults where needed, await loadRoles(), then inspect a role or edit its selection and
 * await save(). The grouping test works on records built in memory and sends no requests.
 */
#include "support/await_task.h"
#include "core/api/api_client.h"
#include "features/settings/permission_settings_controller.h"
#include "support/fake_console_routes.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/server_fixture.h"
#include "support/test_environment.h"

#include <QtTest>

using testsupport::FakeFault;
using testsupport::FakeResponse;
using testsupport::FakeServer;
using testsupport::awaitTask;
using Json = nlohmann::ordered_json;
using Status = PermissionSettingsController::LoadStatus;

// Qt Test runs the private slots as tests, except init() and cleanup(), which surround each test
// function and data row, and the _data slots, which fill the table for the function they are named
// after.
class TestPermissionSettingsController : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    // Points into _world, so it is valid only between init() and cleanup().
    FakeServer* _server = nullptr;

    // Lists the received requests in order as "METHOD path", so one comparison covers which
    // requests were made, how many and in what sequence.
    QStringList requestLog() const {
        QStringList log;
        for (const auto& r : _server->requests()) log << QString::fromLatin1(r.method) + " " + r.path;
        return log;
    }

private slots:
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _server = &_world->server;
    }
    void cleanup() {
        _server = nullptr;
        _world.reset();
    }

    void grouping_data() {
        QTest::addColumn<QStringList>("keys");  // "-" for a permission without a key
        QTest::addColumn<QStringList>("groups");
        // The second sales key joins the existing group although a reports key stands between
        // them, and sales stays ahead because it was met first.
        QTest::newRow("areas in order of first occurrence")
            << QStringList{"sales.manage", "reports.sales", "sales.view"} << QStringList{"sales:2", "reports:1"};
        // The group is the text before the first point: "a.b.c" falls under "a", a key without a
        // point is its own group, and a missing key goes to "other".
        QTest::newRow("key without a point, record without a key")
            << QStringList{"dashboard", "-", "a.b.c"} << QStringList{"dashboard:1", "other:1", "a:1"};
    }
    void grouping() {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, groups);
        QList<PermissionRecord> records;
        qint64 id = 1;
        // The "-" marker turns into an empty optional here, because a string list cannot hold a
        // missing key itself.
        for (const QString& k : keys) records.append({id++, k == "-" ? std::nullopt : std::optional<QString>(k), k});
        QStringList got;
        for (const auto& [name, items] : groupPermissions(records)) got << name + ":" + QString::number(items.size());
        QCOMPARE(got, groups);
    }

    void loadsEveryRoleOneAfterAnother() {
        PermissionSettingsController controller;
        awaitTask(controller.loadRoles());
        QVERIFY(!controller.isLoading());
        QCOMPARE(controller.roles().size(), 3);
        // Permissions are requested role by role in the order of the list. The parentheses around
        // the list keep the macro from splitting it at its commas.
        QCOMPARE(requestLog(), (QStringList{"GET /roles", "GET /roles/1/permissions", "GET /roles/2/permissions",
                                            "GET /roles/3/permissions"}));
        QCOMPARE(controller.assignedOf(1).size(), 22);
        QCOMPARE(controller.assignedOf(3), (QList<qint64>{6, 17}));
        for (const auto& role : controller.roles()) QVERIFY(controller.canSave(role.id));
    }

    // A role whose permissions were not read is not saved: that would wipe it on the server.
    void aRoleThatFailedToLoadCannotBeSavedUntilRetried() {
        // With times = 1 the fault is used up by the first request, so the loadPermissions(2)
        // retry below gets the normal answer.
        _server->setFault("GET", "/roles/2/permissions", FakeFault{.status = 500, .times = 1});
        PermissionSettingsController controller;
        awaitTask(controller.loadRoles());
        QCOMPARE(controller.loadStatus(1), Status::loaded);
        QCOMPARE(controller.loadStatus(2), Status::failed);
        QCOMPARE(controller.loadStatus(3), Status::failed);  // loading ended before it
        QVERIFY(!controller.loadError(2).isEmpty());
        // Role 3 was never requested, so its error has no answer of its own to report and carries
        // the text of role 2's failure.
        QVERIFY(controller.loadError(3).contains(controller.loadError(2)));
        QVERIFY(_server->requestsTo("GET", "/roles/3/permissions").isEmpty());

        // Selecting everything must not get round the guard: save() throws before any POST is
        // sent, and the server still holds the role's five assignments.
        controller.selectAll(2);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, awaitTask(controller.save(2)));
        QVERIFY(_server->requestsTo("POST", "/roles/2/permissions").isEmpty());
        QCOMPARE(_server->state()["role_assigned"]["2"].size(), 5u);

        awaitTask(controller.loadPermissions(2));
        QCOMPARE(controller.loadStatus(2), Status::loaded);
        QCOMPARE(controller.assignedOf(2).size(), 5);
        QVERIFY(controller.canSave(2));
    }

    void answersOfAnotherShapeFailTheRole_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no data") << QByteArray(R"({"status": true})");
        QTest::newRow("assigned not whole numbers") << QByteArray(R"({"data": {"permissions": [], "assigned": ["x"]}})");
    }
    void answersOfAnotherShapeFailTheRole() {
        QFETCH(QByteArray, answer);
        // Takes the place of the fixture's permissions route for every role id, while GET /roles
        // still answers normally. That is why three roles are listed although their permissions
        // fail.
        _server->addRoute("GET", "/roles/:id/permissions", [answer](const testsupport::FakeRequest&) {
            return FakeResponse::bytes(answer, 200, "application/json");
        });
        PermissionSettingsController controller;
        awaitTask(controller.loadRoles());
        QCOMPARE(controller.roles().size(), 3);
        QCOMPARE(controller.loadStatus(1), Status::failed);
        QVERIFY(!controller.canSave(1));
    }

    void absentListsCountAsEmpty() {
        // The data object is present but has neither "permissions" nor "assigned". Unlike an
        // answer without "data", this counts as a successful load with two empty lists.
        _server->addRoute("GET", "/roles/:id/permissions", [](const testsupport::FakeRequest&) {
            return FakeResponse::json({{"data", Json::object()}});
        });
        _server->addRoute("GET", "/roles", [](const testsupport::FakeRequest&) {
            return FakeResponse::json({{"data", Json::array({{{"id", 9}, {"name", "staff"}}})}});
        });
        PermissionSettingsController controller;
        awaitTask(controller.loadRoles());
        QCOMPARE(controller.loadStatus(9), Status::loaded);
        QVERIFY(controller.permissionsOf(9).isEmpty());
        QVERIFY(controller.assignedOf(9).isEmpty());
    }

    void failedRolesRequestShowsNoRoles() {
        _server->setFault("GET", "/roles", FakeFault{.status = 500});
        PermissionSettingsController controller;
        awaitTask(controller.loadRoles());
        QVERIFY(!controller.isLoading());
        QVERIFY(controller.roles().isEmpty());
        QVERIFY(!controller.rolesError().isEmpty());
    }

    void savesTheRolesChoice() {
        PermissionSettingsController controller;
        awaitTask(controller.loadRoles());

        controller.clearAll(3);
        awaitTask(controller.save(3));
        // Clearing a role sends an explicit empty array rather than leaving the field out.
        QCOMPARE(_server->requestsTo("POST", "/roles/3/permissions").last().json(), Json({{"permissions", Json::array()}}));

        // Starting from the cleared selection, 4 goes in, 2 goes in and 4 comes out again, which
        // leaves [2].
        controller.toggle(3, 4);
        controller.toggle(3, 2);
        controller.toggle(3, 4);
        awaitTask(controller.save(3));
        QCOMPARE(_server->state()["role_assigned"]["3"], Json::array({2}));

        controller.selectAll(2);
        awaitTask(controller.save(2));
        QCOMPARE(_server->state()["role_assigned"]["2"].size(), 22u);

        // Set only now, because the saves above have to succeed first.
        _server->setFault("POST", "/roles/:id/permissions", FakeFault{.status = 500});
        controller.clearAll(2);
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(controller.save(2)));
        QVERIFY(controller.assignedOf(2).isEmpty());  // the choice stays on screen
    }
};

// The .moc file has to be included after the class, since Q_OBJECT is used in a source file and
// the generated code needs the full definition.
QTEST_MAIN(TestPermissionSettingsController)
#include "tst_permission_settings_controller.moc"
