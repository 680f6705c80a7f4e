// The session against the fake server: restore at start with the "/me" refresh, login and its
// failures, the 401 expiry, logout with its backup, the restore offer, and the local store's
// owner across users.
#include "support/damaged_store_file.h"

#include <QtTest>

#include "support/await_task.h"
#include "core/api/api_client.h"
#include "core/objectbox/entities/entities.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/storage/secure_storage.h"
#include "features/auth/auth_controller.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/test_environment.h"

#include <iostream>
#include <sstream>

using testsupport::awaitTask;
using testsupport::FakeFault;
using testsupport::FakeRequest;
using testsupport::FakeResponse;
using testsupport::FakeServer;
using Json = nlohmann::ordered_json;


namespace {

const QString kAdmin = "admin@demo.test";
const QString kAdminPassword = "admin-pass-1";
const QString kStaff = "staff@demo.test";
const QString kStaffPassword = "staff-pass-1";

// Swaps the buffer of std::cout for its own while in scope, so a test can search what the program
// printed. The destructor puts the old buffer back before _buffer is destroyed; without that
// std::cout would write into freed memory.
class CapturedOutput {
public:
    CapturedOutput() : _old(std::cout.rdbuf(_buffer.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(_old); }
    QString text() const { return QString::fromStdString(_buffer.str()); }

private:
    // Must stay declared before _old: members are initialised in this order, and the initialiser
    // of _old already hands over this stream's buffer.
    std::stringstream _buffer;
    std::streambuf* _old;
};

// Writes one customer per uuid: a second call with the same uuid replaces the record. The defaults
// describe a record made here and not yet sent.
void putCustomer(const QString& uuid, bool synced = false, std::int64_t updatedAt = 0) {
    CustomerEntity c{.uuid = uuid, .name = "Customer " + uuid, .phone = "", .synced = synced, .updatedAt = updatedAt,
                     .deviceId = "dev"};
    // An id of 0 makes ObjectBox insert a new record, while a known id overwrites it. Taking over
    // the held id is what lets a test turn "unsent-customer" into a synced record without raising
    // the count.
    if (const auto held = ObjectBoxStore::store().box<CustomerEntity>().query(CustomerEntity_::uuid.equals(uuid)).build().findFirst())
        c.id = held->id;
    ObjectBoxStore::store().box<CustomerEntity>().put(c);
}
int customers() { return int(ObjectBoxStore::store().box<CustomerEntity>().count()); }
// A folder that does not exist gives an empty list, so the result also serves for a user who never
// had a backup. The entries come sorted by name, not by age: the tests take first() only where a
// single backup exists.
QStringList backupsOf(qint64 userId) {
    return QDir(ObjectBoxStore::backupBaseDir(userId)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// The environment, the plugins and the object store serve the whole run, while the server, the
// container and the screen are made anew for each test. What outlives a test is therefore reset by
// hand in init().
class TestAuthController : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment _env; // one for the run: the store keeps its folder
    testsupport::FakePluginRegistry _plugins;
    std::unique_ptr<FakeServer> _server;
    std::unique_ptr<state::ProviderContainer> _container;
    std::unique_ptr<QWidget> _screen;
    // The counts the logout question was asked with, and over which screen; it answers _leave.
    QList<std::optional<int>> _asked;
    // Only compared with _screen, never followed; it does not own the widget.
    QWidget* _askedOver = nullptr;
    // Read at the moment the question is asked, so a test may change it after startController()
    // and before the logout.
    bool _leave = true;

    // Hands out the fake's own map, so a test can plant a session or wipe it behind the
    // controller's back. Wiping it this way leaves the controller's state untouched, as after an
    // expired session.
    QMap<QString, QString>& secure() { return _plugins.secureStorage().values(); }

    // A controller as the program makes it, after its start-up restore.
    std::shared_ptr<AuthController> startController() {
        // A new container stands for a restart of the program: the controller is built afresh,
        // while the preferences, the secure store and the object store keep their contents. A
        // pointer to the previous controller stays usable as long as the caller holds it.
        _container = std::make_unique<state::ProviderContainer>();
        auto c = _container->read(authControllerProvider);
        c->setLogoutQuestion([this](QWidget* screen, std::optional<int> unsent) -> QCoro::Task<bool> {
            _askedOver = screen;
            _asked << unsent;
            co_return _leave;
        });
        // On failure QTRY_VERIFY expands to a plain "return;", which does not compile in a
        // function that returns a value, hence the void lambda. A time-out marks the test as
        // failed but leaves only the lambda, so the controller is still returned.
        [&] { QTRY_VERIFY(c->state().initialized); }();
        return c;
    }
    void loginAs(AuthController& c, const QString& email, const QString& password) {
        awaitTask(c.login(_screen.get(), email, password));
    }
    // Plants a session as an earlier run would have left it. extraJson is pasted directly after
    // the last field, so it must be empty or begin with a comma, as in ,"permissions":["old.key"].
    void storedUser(qint64 id, const QString& extraJson = {}) {
        secure().insert("token", "stale");
        secure().insert("user", QString(R"({"id":%1,"name":"Asha","role":"shop_admin","shop_id":1%2})").arg(id).arg(extraJson));
    }

private slots:
    void initTestCase() { awaitTask(ObjectBoxStore::init()); }

    // Qt Test calls this before each test function and again before each data row, so the rows of
    // a table do not see one another's sessions or records.
    void init() {
        state::Preferences::clear();
        secure().clear();
        awaitTask(ObjectBoxStore::clearAndReinit());
        // The environment serves the whole run, so files written under the documents folder would
        // still be there for the next test, and the tests compare the number of backups with exact
        // values.
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Mondrel").removeRecursively();
        _server = std::make_unique<FakeServer>();
        QVERIFY(_server->listen());
        // The client is a single instance for the process, and each test has a new server, so the
        // address has to be set again, after listen().
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        // Undoes the 300 ms that the login failure test sets on the shared client.
        ApiClient::instance().setTimeout(std::chrono::milliseconds(15000));
        _screen = std::make_unique<QWidget>();
        _screen->show();
        _asked.clear();
        _askedOver = nullptr;
        _leave = true;
    }
    void cleanup() {
        // The container goes first, so that the controller is released while the screen and the
        // server it worked with still exist.
        _container.reset();
        _screen.reset();
        _server.reset();
    }

    void restoresStoredSessionAndRefreshesIt_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("serverUp");
        // The permissions expected after the refresh, not those planted: the stored user starts
        // with "old.key", which survives only where the server cannot answer.
        QTest::addColumn<QStringList>("permissions");
        QTest::newRow("no stored user") << false << true << QStringList();
        QTest::newRow("/me merges") << true << true << QStringList{"reports.sales"};
        QTest::newRow("server down") << true << false << QStringList{"old.key"};
    }
    void restoresStoredSessionAndRefreshesIt() {
        QFETCH(bool, stored);
        QFETCH(bool, serverUp);
        QFETCH(QStringList, permissions);
        if (stored) {
            storedUser(1, R"(,"permissions":["old.key"])");
            // The server knows the token; its answer carries no "shop_id" and new keys.
            FakeServer::User admin = *_server->userByEmail(kAdmin);
            admin.permissions = {"reports.sales"};
            admin.shopId.reset();
            admin.name = "Asha R.";
            _server->updateUser(admin);
            // Answers with the new data only for the planted token, so the merged permissions also
            // prove that the token was read back from the secure store and sent.
            _server->addRoute("GET", "/me", [this](const FakeRequest& r) {
                if (r.bearerToken() != "stale") return FakeResponse::json({{"message", "Unauthenticated."}}, 401);
                Json data = _server->userJson(*_server->userById(1));
                data["permissions"] = {"reports.sales"};
                return FakeResponse::json({{"status", true}, {"data", data}});
            });
        }
        // Set before the controller starts, because the restore may send its request before
        // startController() returns.
        if (!serverUp) _server->setFault("GET", "/me", FakeFault{.dropConnection = true});

        auto c = startController();
        QCOMPARE(c->state().isLoading, false);
        QCOMPARE(c->state().user.has_value(), stored);
        if (!stored) {
            // Without a stored user there is no session to refresh, so no request may go out.
            QVERIFY(_server->requestsTo("GET", "/me").isEmpty());
            return;
        }
        // The refresh runs on after the state counts as initialised, so both the request and its
        // result are waited for. With the server down the permissions already match; waiting for
        // the request first makes sure the refresh was really tried.
        QTRY_VERIFY(!_server->requestsTo("GET", "/me").isEmpty()); // a dropped GET may be retried once
        QTRY_COMPARE(c->state().user->permissions, permissions);
        QCOMPARE(c->state().user->shopId, std::optional<qint64>(1)); // kept: the server gave none
        QCOMPARE(c->state().user->name, serverUp ? QString("Asha R.") : QString("Asha"));
        // The merged user must reach the secure store too, or the next start would show the old
        // permissions again.
        const auto saved = awaitTask(SecureStorage::getUser<UserModel>());
        QCOMPARE(saved->permissions, permissions);
        QCOMPARE(_server->requestsTo("GET", "/me").first().header("authorization"), QByteArray("Bearer stale"));
    }

    void loginStoresSessionThatSurvivesARestart() {
        auto c = startController();
        // Placed before the login so that its whole output is caught; the password and the token
        // must not appear in it.
        CapturedOutput out;
        loginAs(*c, kStaff, kStaffPassword);
        QVERIFY(c->state().user);
        QCOMPARE(c->state().user->email, kStaff);
        QCOMPARE(c->state().user->permissions, _server->userByEmail(kStaff)->permissions);
        QCOMPARE(c->state().user->shopName, std::optional<QString>("Demo Traders"));
        QCOMPARE(c->state().error, std::nullopt);
        QVERIFY(!secure().value("token").isEmpty());
        QCOMPARE(AuthController::storeOwner(), std::optional<qint64>(c->state().user->id));
        const FakeRequest login = _server->requestsTo("POST", "/login").first();
        QCOMPARE(login.header("accept"), QByteArray("application/json"));
        QVERIFY(!login.headers.contains("authorization"));
        QVERIFY(!out.text().contains(kStaffPassword));
        QVERIFY(!out.text().contains(secure().value("token")));

        auto restarted = startController();
        // Compares the complete user, so a field that is lost on its way through the secure store
        // fails here.
        QCOMPARE(restarted->state().user, c->state().user);
        // The first controller found no stored user and asked nothing, so the single "/me" comes
        // from the restart.
        QTRY_COMPARE(_server->requestsTo("GET", "/me").size(), 1);
        QCOMPARE(_server->requestsTo("GET", "/me").first().header("authorization"),
                 "Bearer " + secure().value("token").toUtf8());
    }

    // The account's password has two spaces at either end. Trimming it anywhere would both fail
    // the login and differ from the request body compared below.
    void passwordIsSentAsTyped() {
        FakeServer::User staff = *_server->userByEmail(kStaff);
        staff.password = "  spaced pass  ";
        _server->updateUser(staff);
        auto c = startController();
        loginAs(*c, kStaff, "  spaced pass  ");
        QVERIFY(c->state().user);
        QCOMPARE(_server->requestsTo("POST", "/login").first().json()["password"], Json("  spaced pass  "));
    }

    // Every failure stores nothing; its text tells a refusal by the server from a server that
    // cannot be reached and from a secure store that failed.
    void loginFailureStoresNothingAndKeepsPreviousUser_data() {
        // A null answer leaves the server's usual login in place, so that such a row depends on
        // its fault or on the keyring alone; another value replaces the body of the reply.
        QTest::addColumn<Json>("answer");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("keyringFails");
        QTest::addColumn<QString>("error");
        const Json user = {{"id", 9}, {"name", "X"}};
        // Wraps data in an envelope that reports success, so the rows using it fail for what is
        // inside the data and not for the status.
        auto ok = [&](Json data) { return Json{{"status", true}, {"data", data}}; };
        const QString refused = AuthController::kLoginFailedText;
        const QString unreachable = AuthController::kServerUnreachableText;
        const QString serverFailed = AuthController::kServerProblemText;
        QTest::newRow("status false") << Json{{"status", false}, {"message", "Wrong password"}} << FakeFault{} << false << refused;
        QTest::newRow("401") << Json() << FakeFault{.status = 401} << false << refused;
        QTest::newRow("422") << Json() << FakeFault{.status = 422} << false << refused;
        // Only the JSON boolean true counts as success. The text "true" and the number 1 are
        // refused even though a token comes with them, and they are reported as a server problem,
        // not as a wrong password.
        QTest::newRow("status text true") << Json{{"status", "true"}, {"data", {{"token", "t"}}}} << FakeFault{} << false << serverFailed;
        QTest::newRow("status 1") << Json{{"status", 1}, {"data", {{"token", "t"}}}} << FakeFault{} << false << serverFailed;
        QTest::newRow("no token") << ok({{"user", user}}) << FakeFault{} << false << serverFailed;
        QTest::newRow("user not object") << ok({{"token", "t"}, {"user", "x"}}) << FakeFault{} << false << serverFailed;
        QTest::newRow("permission not text") << ok({{"token", "t"}, {"user", user}, {"permissions", {1}}}) << FakeFault{} << false << serverFailed;
        QTest::newRow("shop not object") << ok({{"token", "t"}, {"user", {{"id", 9}, {"shop", 3}}}}) << FakeFault{} << false << serverFailed;
        QTest::newRow("answer is array") << Json::array() << FakeFault{} << false << serverFailed;
        QTest::newRow("500") << Json() << FakeFault{.status = 500} << false << serverFailed;
        QTest::newRow("503 not JSON") << Json() << FakeFault{.status = 503, .malformedBody = true} << false << serverFailed;
        QTest::newRow("200 not JSON") << Json() << FakeFault{.malformedBody = true} << false << serverFailed;
        // This row and the next get no reply at all, which is what sets them apart from a 500 or
        // an unreadable body: there the server was reached.
        QTest::newRow("server drops") << Json() << FakeFault{.dropConnection = true} << false << unreachable;
        QTest::newRow("time-out") << Json() << FakeFault{.noAnswer = true} << false << unreachable;
        // Here the server accepts the login and only the saving fails, so the test also shows that
        // a session that cannot be stored does not replace the user in the state.
        QTest::newRow("keyring locked") << Json() << FakeFault{} << true << QString(AuthController::kKeyringFailedText);
    }
    void loginFailureStoresNothingAndKeepsPreviousUser() {
        QFETCH(Json, answer);
        QFETCH(FakeFault, fault);
        QFETCH(bool, keyringFails);
        QFETCH(QString, error);
        // A session that a 401 ended: the state still holds the user, the secure store is empty.
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const UserModel previous = *c->state().user;
        secure().clear();

        if (!answer.is_null())
            _server->addRoute("POST", "/login", [answer](const FakeRequest&) { return FakeResponse::json(answer); });
        _server->setFault("POST", "/login", fault);
        if (keyringFails) _plugins.secureStorage().setFailure(QString("the unlock prompt was dismissed"));
        // Shortened only now, so the successful login above keeps the long limit and the
        // "time-out" row ends after 300 ms.
        ApiClient::instance().setTimeout(std::chrono::milliseconds(300));
        CapturedOutput out;
        loginAs(*c, kStaff, kStaffPassword);
        // Lifted before the checks: a failing QCOMPARE returns at once, and the plugins are
        // shared, so the failure would otherwise reach the tests that follow.
        _plugins.secureStorage().setFailure(std::nullopt);
        QCOMPARE(c->state().error, std::optional<QString>(error));
        QCOMPARE(c->state().isLoading, false);
        QCOMPARE(c->state().user, previous);
        // The store was emptied before the attempt, so anything found here was written by the
        // failed login, for example a token saved before the user was checked.
        QVERIFY(secure().isEmpty());
        QVERIFY(out.text().contains("❌ LOGIN ERROR: "));
        QVERIFY(!out.text().contains(kStaffPassword));

        // The next attempt clears the error while it runs.
        _server->clearFaults();
        _server->addRoute("POST", "/login", [this](const FakeRequest&) {
            return FakeResponse::json({{"status", false}, {"message", "Nope"}});
        });
        // Collects the error at each state change made while loading. Exactly one entry without a
        // value is expected: the old error is gone as soon as loading begins, and the state
        // changes only once in that phase.
        QList<std::optional<QString>> errorsWhileLoading;
        connect(c.get(), &AuthController::stateChanged, this, [&] {
            if (c->state().isLoading) errorsWhileLoading << c->state().error;
        });
        loginAs(*c, kStaff, kStaffPassword);
        QCOMPARE(errorsWhileLoading, QList<std::optional<QString>>{std::nullopt});
    }

    void secondSubmitIsIgnoredWhileLoginRuns() {
        auto c = startController();
        // Keeps the first login waiting for 200 ms, so the second one is certain to fall within
        // it.
        _server->setFault("POST", "/login", FakeFault{.delayMs = 200});
        // The task is held, not awaited: the login runs up to its first wait, and isLoginRunning()
        // is already true without a turn of the event loop.
        auto first = c->login(_screen.get(), kStaff, kStaffPassword);
        QVERIFY(c->isLoginRunning());
        // Returns without a request of its own. The other account is used so that the user in the
        // state shows which of the two logins took effect.
        awaitTask(c->login(_screen.get(), kAdmin, kAdminPassword));
        awaitTask(std::move(first));
        QCOMPARE(_server->requestsTo("POST", "/login").size(), 1);
        QCOMPARE(c->state().user->email, kStaff);
        QVERIFY(!c->isLoginRunning());
    }

    void refreshOfAnEndedSessionMergesNothing() {
        storedUser(1);
        FakeServer::User admin = *_server->userByEmail(kAdmin);
        // Gives the late answer a role and a permission the staff user lacks, so that a wrong
        // merge would be visible in the state and in the secure store.
        _server->addRoute("GET", "/me", [this](const FakeRequest&) {
            Json data = _server->userJson(*_server->userById(1));
            data["role"] = "super_admin";
            data["permissions"] = {"shops.manage"};
            return FakeResponse::json({{"status", true}, {"data", data}});
        });
        _server->setFault("GET", "/me", FakeFault{.delayMs = 300});
        auto c = startController();
        QCOMPARE(c->state().user->id, 1);
        // The session expires and the staff user signs in before "/me" answers.
        secure().clear();
        loginAs(*c, kStaff, kStaffPassword);
        const UserModel staff = *c->state().user;
        QTRY_COMPARE(_server->requestsTo("GET", "/me").size(), 1);
        // The wait is longer than the 300 ms delay. Comparing at once would pass simply because
        // the answer had not come yet.
        QTest::qWait(400); // let the delayed answer arrive (the fake's timer)
        QCOMPARE(c->state().user, staff);
        QCOMPARE(c->state().user->role, QString("staff"));
        QCOMPARE(awaitTask(SecureStorage::getUser<UserModel>())->role, QString("staff"));
    }

    void unauthorizedAnswerEndsTheStoredSessionOnly() {
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const UserModel user = *c->state().user;
        // The client still holds a token that the server no longer knows, so the next request is
        // answered with 401.
        _server->revokeAllTokens();
        try {
            awaitTask(ApiClient::instance().get("/me"));
            // Reached only if the request succeeds, which would leave the expiry untested.
            QFAIL("no 401");
        } catch (const ApiException& e) {
            QCOMPARE(e.statusCode, 401);
        }
        QVERIFY(secure().isEmpty());
        // The flag's name ends in the user's id, has_backup_1 for user 1, so accounts sharing this
        // computer do not mix.
        QCOMPARE(state::Preferences::getBool(QString("has_backup_%1").arg(user.id)), std::optional<bool>(true));
        QCOMPARE(c->state().user, user); // the state keeps its user until the next login or logout
        // A request after that goes out without a token.
        try {
            // The outcome does not matter here, only the headers that were sent, so the exception
            // is swallowed.
            awaitTask(ApiClient::instance().get("/me"));
        } catch (const ApiException&) {
        }
        QVERIFY(!_server->requests().last().headers.contains("authorization"));
    }

    void logoutBacksUpAndClears() {
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const qint64 id = c->state().user->id;
        // Not synced, so the logout asks its question; init() has set the answer to leave.
        putCustomer("c-1");
        state::Preferences::setString("products_last_sync", "x");
        awaitTask(c->logout(_screen.get()));
        QCOMPARE(c->state().user, std::nullopt);
        QVERIFY(c->state().initialized);
        QCOMPARE(backupsOf(id).size(), 1);
        QCOMPARE(customers(), 0);
        QVERIFY(secure().isEmpty());
        QVERIFY(!state::Preferences::containsKey("products_last_sync"));
        QCOMPARE(AuthController::storeOwner(), std::nullopt);
        QVERIFY(c->takeNotices().isEmpty());
    }

    // With records not yet sent (deleted ones included) the logout asks first, naming how many:
    // "go back" leaves the session and the store as they were, "log out" backs them up and
    // clears. With every record sent it asks nothing.
    void logoutAsksWhileRecordsAreNotSent_data() {
        QTest::addColumn<bool>("unsent");
        QTest::addColumn<bool>("leave");
        QTest::newRow("unsent, go back") << true << false;
        QTest::newRow("unsent, log out") << true << true;
        QTest::newRow("all sent") << false << true;
    }
    void logoutAsksWhileRecordsAreNotSent() {
        QFETCH(bool, unsent);
        QFETCH(bool, leave);
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const qint64 id = c->state().user->id;
        // Already on the server, so it must not be counted: of the three records in the "unsent"
        // rows the question names two.
        putCustomer("sent", true, 1000);
        if (unsent) {
            putCustomer("new-here");
            // Written directly because putCustomer() cannot mark a record as deleted. The record
            // stays in the box with its mark, since the server has yet to learn of the deletion.
            CustomerEntity deleted{.uuid = "deleted-here", .name = "Gone", .synced = false, .deleted = true, .deviceId = "dev"};
            ObjectBoxStore::store().box<CustomerEntity>().put(deleted);
        }
        _leave = leave;
        awaitTask(c->logout(_screen.get()));
        QCOMPARE(_asked, unsent ? QList<std::optional<int>>{2} : QList<std::optional<int>>{});
        if (unsent) QCOMPARE(_askedOver, _screen.get());
        QVERIFY(!c->isLogoutRunning());
        if (!leave) {
            QCOMPARE(c->state().user->id, id);
            // The count includes the record marked as deleted, hence three.
            QCOMPARE(customers(), 3);
            QVERIFY(backupsOf(id).isEmpty());
            QVERIFY(!secure().value("token").isEmpty());
            QCOMPARE(AuthController::storeOwner(), std::optional<qint64>(id));
            return;
        }
        QCOMPARE(c->state().user, std::nullopt);
        QCOMPARE(backupsOf(id).size(), 1);
        QCOMPARE(customers(), 0);
    }

    // A backup that holds a record not yet sent outlives six later logouts (the clean-up keeps
    // five), is offered past the newest three with the count in its label, and is restored
    // alone; once its record is on the server (restored and synchronised) it goes as any other.
    void backupWithUnsentRecordsIsKeptAndOffered() {
        auto c = startController();
        QList<AuthController::Backups> offers;
        std::optional<qsizetype> pick;
        // Notes each offer even when it declines, so the list can be examined later. While pick is
        // empty the offer is skipped; afterwards it is the position of the backup to restore.
        c->setBackupChooser([&](QWidget*, AuthController::Backups backups) -> QCoro::Task<std::optional<QString>> {
            offers << backups;
            if (!pick) co_return std::nullopt;
            co_return backups.value(*pick).value("path");
        });
        loginAs(*c, kAdmin, kAdminPassword);
        const qint64 id = c->state().user->id;
        putCustomer("unsent-customer", false, 5000);
        awaitTask(c->logout(_screen.get()));
        QCOMPARE(_asked, QList<std::optional<int>>{1});
        const QString kept = ObjectBoxStore::backupBaseDir(id) + "/" + backupsOf(id).first();
        // Makes six more backups, seven in all. The clean-up keeps the newest five, and the first
        // stays as a sixth because its record was never sent.
        for (int i = 0; i < 6; ++i) {
            loginAs(*c, kAdmin, kAdminPassword); // the offer skipped
            putCustomer(QString("synced-%1").arg(i), true, 1000);
            awaitTask(c->logout(_screen.get()));
        }
        // Still the one question from the first logout: stores holding only synced records ask
        // nothing.
        QCOMPARE(_asked.size(), 1);
        QCOMPARE(backupsOf(id).size(), 6); // the newest five, and the one whose record is not sent
        QVERIFY(QDir(kept).exists());

        // Positions 0 to 2 are the newest three, so the kept backup is the fourth entry.
        pick = 3;
        loginAs(*c, kAdmin, kAdminPassword);
        const AuthController::Backups offered = offers.last();
        QCOMPARE(offered.size(), 4);
        for (qsizetype i = 0; i < 3; ++i) QVERIFY2(!offered[i].value("name").contains("not sent"), qPrintable(offered[i].value("name")));
        QCOMPARE(offered[3].value("path"), kept);
        QVERIFY2(offered[3].value("name").endsWith(QString::fromUtf8(" · 1 not sent")), qPrintable(offered[3].value("name")));
        // Only the record of the chosen backup is in the store; none of the "synced" ones came
        // along.
        QCOMPARE(customers(), 1);
        QVERIFY(!QFile::exists(ObjectBoxStore::dbDirectory() + "/unsent.txt")); // the list stays with the backup

        // A synchronisation sends it: the server's copy is the one the store holds now.
        putCustomer("unsent-customer", true, 5000);
        awaitTask(c->logout(_screen.get()));
        QCOMPARE(_asked.size(), 1);
        QVERIFY(!QDir(kept).exists());
        // This logout adds a seventh backup. The one that was kept has lost its exemption and goes
        // together with the oldest of the others, leaving five.
        QCOMPARE(backupsOf(id).size(), 5);
    }

    // A store without records has nothing to keep: the logout makes no backup, reports no
    // failure and clears the store as after a backup.
    void logoutOfAnEmptyStoreMakesNoBackup() {
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const qint64 id = c->state().user->id;
        awaitTask(c->logout(_screen.get()));
        QCOMPARE(c->state().user, std::nullopt);
        QVERIFY(backupsOf(id).isEmpty());
        QVERIFY(secure().isEmpty());
        QCOMPARE(AuthController::storeOwner(), std::nullopt);
        // The missing backup must not be taken for a failed one, which would leave a notice and
        // keep the store.
        QVERIFY(c->takeNotices().isEmpty());
    }

    // Log out with the shop's records, sign in and restore them, log out again: the restore
    // backed up no empty store, and the two backups offered at the next sign-in read apart.
    void backupsOfferedAfterARestoreReadApart() {
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const qint64 id = c->state().user->id;
        putCustomer("shop-record");
        awaitTask(c->logout(_screen.get()));
        QList<QMap<QString, QString>> offered;
        // The chooser belongs to one controller, so after this restart it has to be set again
        // before the login that makes the offer.
        c = startController();
        c->setBackupChooser([&](QWidget*, AuthController::Backups backups) -> QCoro::Task<std::optional<QString>> {
            offered = backups;
            co_return backups.first().value("path");
        });
        loginAs(*c, kAdmin, kAdminPassword);
        QCOMPARE(offered.size(), 1);
        QCOMPARE(customers(), 1);
        QCOMPARE(backupsOf(id).size(), 1); // the empty store before the restore was not kept
        awaitTask(c->logout(_screen.get()));
        loginAs(*c, kAdmin, kAdminPassword);
        QCOMPARE(offered.size(), 2);
        QVERIFY2(offered[0].value("name") != offered[1].value("name"), qPrintable(offered[0].value("name")));
        // Both backups hold the same single record, so the count is one whichever of them is
        // listed first.
        QCOMPARE(customers(), 1);
    }

    void logoutKeepsStoreWhoseBackupFailed() {
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const qint64 id = c->state().user->id;
        putCustomer("c-1");
        // A file where the user's backup folder belongs: no backup can be made.
        QDir().mkpath(QFileInfo(ObjectBoxStore::backupBaseDir(id)).absolutePath());
        QFile blocker(ObjectBoxStore::backupBaseDir(id));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        awaitTask(c->logout(_screen.get()));
        QCOMPARE(c->state().user, std::nullopt);
        QVERIFY(secure().isEmpty());
        QCOMPARE(customers(), 1);
        // The records stay tied to their user, so a later login by somebody else can still tell
        // whose they are.
        QCOMPARE(AuthController::storeOwner(), std::optional<qint64>(id));
        QCOMPARE(c->takeNotices(), QStringList{"Backup failed: your local records were kept on this computer"});
        QFile::remove(ObjectBoxStore::backupBaseDir(id));
    }

    void anotherUsersLoginBacksUpAndClearsTheStore() {
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const qint64 admin = c->state().user->id;
        putCustomer("unsynced-of-admin");
        secure().clear(); // a 401 ended the session: nothing was backed up
        // The store still names the admin as its owner. The login must save the records under the
        // admin's id, not under that of the user signing in, and only then empty the store.
        loginAs(*c, kStaff, kStaffPassword);
        QCOMPARE(c->state().user->email, kStaff);
        QCOMPARE(customers(), 0);
        QCOMPARE(backupsOf(admin).size(), 1);
        QCOMPARE(AuthController::storeOwner(), std::optional<qint64>(c->state().user->id));
        // The same user logging in again keeps the store.
        putCustomer("unsynced-of-staff");
        secure().clear();
        loginAs(*c, kStaff, kStaffPassword);
        QCOMPARE(customers(), 1);
    }

    // All rows start from the same place: one backup holding "in-backup" and a store holding
    // "unsynced". They differ only in what the chooser returns and in whether the backup can be
    // read.
    void restoreOfferBacksUpCurrentStoreFirst_data() {
        QTest::addColumn<QString>("choice"); // "first", "skip", "missing" or "damaged"
        QTest::newRow("restore") << "first";
        QTest::newRow("skip") << "skip";
        QTest::newRow("restore fails") << "missing";
        QTest::newRow("backup damaged") << "damaged";
    }
    void restoreOfferBacksUpCurrentStoreFirst() {
        QFETCH(QString, choice);
        auto c = startController();
        loginAs(*c, kAdmin, kAdminPassword);
        const qint64 id = c->state().user->id;
        putCustomer("in-backup");
        awaitTask(c->logout(_screen.get()));
        // Give the backup an older name, as a backup from an earlier day.
        const QString old = ObjectBoxStore::backupBaseDir(id) + "/2025-3-7_9-5-0";
        QVERIFY(QDir().rename(ObjectBoxStore::backupBaseDir(id) + "/" + backupsOf(id).first(), old));
        // Damages the copy on disk before it is offered, so the fault shows only when the restore
        // tries to read it.
        if (choice == "damaged") QVERIFY(testsupport::zeroMainDatabaseRoot(old + "/data.mdb"));

        QList<QMap<QString, QString>> offered;
        bool armed = false;
        c = startController();
        c->setBackupChooser([&](QWidget*, AuthController::Backups backups) -> QCoro::Task<std::optional<QString>> {
            // Skips the offer of the first login, which serves only to open a session in which the
            // unsynced record can be written.
            if (!armed) co_return std::nullopt;
            offered = backups;
            if (choice == "skip") co_return std::nullopt;
            if (choice == "missing") co_return ObjectBoxStore::backupBaseDir(id) + "/2024-1-1_0-0-0";
            co_return backups.first().value("path");
        });
        // After a 401 the same user logs in on a store holding an unsynchronised record.
        loginAs(*c, kAdmin, kAdminPassword);
        putCustomer("unsynced");
        secure().clear();
        armed = true;
        CapturedOutput out;
        loginAs(*c, kAdmin, kAdminPassword);
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().value("name"), QString::fromUtf8("07/03/2025  09:05 · 1 not sent"));
        if (choice == "skip") {
            QCOMPARE(customers(), 1);
            QVERIFY(out.text().contains("⚠️ User skipped restore"));
            QCOMPARE(backupsOf(id).size(), 1);
            return;
        }
        // Holds for the failing rows too: the current store is saved before the chosen backup is
        // tried.
        QCOMPARE(backupsOf(id).size(), 2); // the current store was saved first
        if (choice == "first") {
            QCOMPARE(customers(), 1);
            // Both stores hold exactly one record, so the count cannot tell them apart; the uuid
            // shows which one is in place.
            QCOMPARE(ObjectBoxStore::store().box<CustomerEntity>().getAll().front().uuid, QString("in-backup"));
            QVERIFY(out.text().contains("✅ Restored backup: " + old));
            QVERIFY(c->takeNotices().isEmpty());
        } else {
            QCOMPARE(ObjectBoxStore::store().box<CustomerEntity>().getAll().front().uuid, QString("unsynced"));
            QVERIFY(!out.text().contains("✅ Restored backup"));
            // Both failures keep the records, but only the damaged backup is named with its path;
            // a folder that does not exist gets the general text.
            QCOMPARE(c->takeNotices(),
                     QStringList{choice == "damaged" ? "Restore failed: the backup in " + old +
                                                           " is damaged; your records were left as they were"
                                                     : "Restore failed: your records were left as they were"});
        }
    }
};

// Supplies main() with an application object, which must exist before the QWidget of init() is
// made. The moc include below is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
