// User data: the strict user reader, the "/users" requests, and the user list's changes
// against the fake server.
#include <QtTest>

#include "features/users/user_controller.h"
#include "support/await_task.h"
#include "support/fake_paged_routes.h"
#include "support/server_fixture.h"

using testsupport::awaitTask;
using testsupport::FakeFault;
using testsupport::Json;

namespace {

// Reads the loaded value, so it may be called only once the state has one; a controller whose load
// failed has none. The order is the one in which the list holds the users.
QStringList emails(const UserController& c) {
    QStringList out;
    for (const User& u : c.state().value().items) out << u.email;
    return out;
}

} // namespace

// Works without any screen: controllers are built by hand over a real repository and service, and
// only the server is a fake. It is new for each test, so created users, replaced routes and faults
// do not carry over.
class TestUserData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    testsupport::FakeServer& server() { return _world->server; }

    // Creating the controller is enough to start loading page one. This waits until that load has
    // ended, in a value or an error, so a caller may check either. After five seconds it only
    // warns and returns the controller still loading.
    std::shared_ptr<UserController> makeController() {
        auto c = std::make_shared<UserController>(std::make_shared<UserRepository>(std::make_shared<UserService>()));
        if (!QTest::qWaitFor([&] { return !c->state().isLoading(); }, 5000)) qWarning("the first page did not come");
        return c;
    }

private slots:
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _world->signInAs("admin@demo.test");
    }
    void cleanup() { _world.reset(); }

    void readsUsers_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("status");
        QTest::addColumn<QVariant>("branch");

        const char* base = R"("name": "N", "email": "e@x", "role": "staff")";
        // Puts the three required fields in front and closes the object. The extra text therefore
        // has to begin with its own comma.
        auto row = [base](const char* extra) { return QByteArray("{") + base + extra + "}"; };
        QTest::newRow("status 1, branch") << row(R"(, "status": 1, "branch_id": 3, "shop_id": 1)") << false << true
                                          << QVariant(qint64(3));
        QTest::newRow("status true") << row(R"(, "status": true)") << false << true << QVariant();
        // Status is read leniently and branch_id strictly: the text "1" makes a user inactive
        // without an error, while the text "3" as a branch, in the last row, makes the whole user
        // fail.
        QTest::newRow("status as text") << row(R"(, "status": "1", "branch_id": null)") << false << false << QVariant();
        QTest::newRow("status 0") << row(R"(, "status": 0)") << false << false << QVariant();
        // In a row that fails, the status and branch columns are placeholders, as readsUsers()
        // returns before it looks at them.
        QTest::newRow("email null") << QByteArray(R"({"name": "N", "email": null, "role": "staff"})") << true << false
                                    << QVariant();
        QTest::newRow("no role") << QByteArray(R"({"name": "N", "email": "e@x"})") << true << false << QVariant();
        QTest::newRow("branch as text") << row(R"(, "branch_id": "3")") << true << false << QVariant();
    }
    void readsUsers() {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        QFETCH(QVariant, branch);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, User::fromJson(jsonio::parse(json)));
            return;
        }
        const User u = User::fromJson(jsonio::parse(json));
        QTEST(u.status, "status");
        QCOMPARE(u.branchId.has_value(), branch.isValid());
        if (branch.isValid()) QCOMPARE(*u.branchId, branch.toLongLong());
        // Compares the exact text, so the order of the keys counts too. A missing branch is
        // written as null and not left out, and the shop_id of the first row does not come back.
        // The literal 3 is the only branch among the rows that decode.
        QCOMPARE(u.toJson().dump(), std::string(R"({"name":"N","email":"e@x","role":"staff","branch_id":)") +
                                        (branch.isValid() ? "3" : "null") + (u.status ? ",\"status\":true}" : ",\"status\":false}"));
    }

    void aUserWhoDoesNotDecodeFailsTheList() {
        // Has to be in place before the controller is made, because that already sends the first
        // request.
        server().addRoute("GET", "/users", [](const testsupport::FakeRequest&) {
            return testsupport::FakeResponse::json(Json::parse(R"({"data": {"data": [
                {"name": "A", "email": "a@x", "role": "staff"}, {"name": "B", "email": null, "role": "staff"}],
                "current_page": 1, "last_page": 1}})"));
        });
        auto c = makeController();
        QVERIFY(c->state().hasError());
        // The valid user A must not be shown alone: one bad entry rejects the page instead of
        // being skipped.
        QVERIFY(!c->state().hasValue());
    }

    void searchIsAlwaysSent() {
        auto c = makeController();
        QCOMPARE(server().requestsTo("GET", "/users").last().query.toString(), QString("page=1&search="));
        QCOMPARE(emails(*c), QStringList({"admin@demo.test", "staff@demo.test"}));
        c->search("ravi");
        // search() is not awaited, so the result is polled for. "ravi" does not occur in the
        // address found, so the match is on something other than the e-mail.
        QTRY_COMPARE(emails(*c), QStringList({"staff@demo.test"}));
    }

    // The steps build on each other: the user created first is then updated, used as the taken
    // address, and deleted.
    void changesReachTheServerAndReloadPageOne() {
        auto c = makeController();
        const Json body = Json{{"name", "Mini"}, {"email", "mini@x.test"}, {"role", "branch_admin"},
                               {"branch_id", 2}, {"status", false}, {"password", " six six "}};
        awaitTask(c->create(body));
        QCOMPARE(server().requestsTo("POST", "/users").last().json(), body);
        // The new user is in the list as soon as create() has finished, so the reload is part of
        // the awaited task and needs no polling.
        QCOMPARE(emails(*c), QStringList({"admin@demo.test", "staff@demo.test", "mini@x.test"}));
        const User made = c->state().value().items.last();
        QVERIFY(!made.status);
        QCOMPARE(made.branchId, std::optional<qint64>(2));
        QCOMPARE(server().userByEmail("mini@x.test")->password, QString(" six six "));

        // A body with one key is enough for an update; the controller passes it on without filling
        // in the other fields.
        awaitTask(c->update(*made.id, Json{{"password", "another1"}}));
        QCOMPARE(server().requestsTo("PUT", QString("/users/%1").arg(*made.id)).size(), 1);
        QCOMPARE(server().userByEmail("mini@x.test")->password, QString("another1"));

        try {
            // Differs from the existing address only in case, and must still count as taken.
            awaitTask(c->create(Json{{"name", "Twin"}, {"email", "MINI@x.test"}, {"role", "staff"}, {"branch_id", 1},
                                     {"status", true}, {"password", "secret"}}));
            QFAIL("a taken e-mail must be refused");
        } catch (const ApiException& e) {
            QCOMPARE(e.statusCode, 422);
            QCOMPARE(e.message, QString("The email has already been taken."));
        }

        awaitTask(c->del(*made.id));
        QCOMPARE(emails(*c), QStringList({"admin@demo.test", "staff@demo.test"}));
        // Counted after the successful delete and its reload, so that any further GET would come
        // from the failing delete. That one must throw and leave the list as it is, without
        // loading again.
        const int loads = server().requestsTo("GET", "/users").size();
        server().setFault("DELETE", "/users/*", FakeFault{500});
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(c->del(2)));
        QCOMPARE(server().requestsTo("GET", "/users").size(), loads);
        QCOMPARE(emails(*c).size(), 2);
    }
};

QTEST_MAIN(TestUserData)
#include "tst_user_data.moc"
