/*
 * Drives the shared ApiClient against servers that the tests start on this computer, and checks
 * both what the caller gets and what the server recorded. Before each test row, init() sets up a
 * fresh environment, fake storage and server and points the client at that server; cleanup() takes
 * them down again. The tests put tokens and users straight into the fake secure storage, stage
 * routes or faults on the server, then run the request through await() when it must succeed or
 * failureOf() when it must fail. Functions ending in _data supply the rows for the test of the
 * same name.
 */
#include <QtTest>
#include <QBuffer>
#include <QCoroTask>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

#include "support/await_task.h"
#include "core/api/api_client.h"
#include "core/storage/secure_storage.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/test_certificates.h"
#include "support/test_environment.h"

using testsupport::FakeFault;
using testsupport::FakeRequest;
using testsupport::FakeResponse;
using testsupport::FakeServer;
using Json = nlohmann::ordered_json;


namespace {

// Runs a task to its end and gives its result. An ApiException thrown by the task passes through,
// so this is for requests that must succeed.
template <class T>
T await(QCoro::Task<T>&& task) {
    return testsupport::awaitTask(std::move(task));
}

// Runs the request and gives the ApiException it must fail with.
ApiException failureOf(QCoro::Task<Json>&& task) {
    try {
        testsupport::awaitTask(std::move(task));
    } catch (const ApiException& e) {
        // Returned by value, so the caller can look at the status, message and notSent after the
        // task is gone. Exceptions of other types are not caught here.
        return e;
    }
    // No HTTP answer has the status -1, so a request that succeeds against expectation fails the
    // caller's next comparison instead of passing unnoticed.
    return ApiException(-1, "request did not fail");
}

} // namespace

class TestApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<FakeServer> _server;
    // Counts the calls of the session-expired callback set in init(); it stays 0 when a failure
    // must leave the session alone.
    int _navigations = 0;

    // One instance serves the whole run, so a base address or time-out set by one test stays in
    // force until init() sets it again.
    ApiClient& api() { return ApiClient::instance(); }

private slots:
    void init() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        _server = std::make_unique<FakeServer>();
        // Routes and recorded paths leave this prefix out, while baseUrl() contains it. A request
        // for "/echo/x" therefore goes to "/billing_api/public/api/echo/x" and is recorded as
        // "/echo/x".
        _server->setPathPrefix("/billing_api/public/api");
        QVERIFY(_server->listen());
        // The empty method lets the route answer every method, which the tests with GET, POST,
        // PUT, PATCH and DELETE rows rely on.
        _server->addRoute("", "/echo/*", [](const FakeRequest&) { return FakeResponse::json({{"ok", true}}); });
        api().setBaseUrl(_server->baseUrl());
        // Undoes the short time-outs of 300 or 500 ms that some tests leave on the shared client.
        api().setTimeout(std::chrono::milliseconds(15000));
        _navigations = 0;
        ApiClient::setSessionExpiredNavigation([this] { ++_navigations; });
    }
    void cleanup() {
        // The callback holds `this` and the client outlives this object, so it is removed first.
        // The rest then goes in the reverse order of its creation in init().
        ApiClient::setSessionExpiredNavigation({});
        _server.reset();
        _plugins.reset();
        _env.reset();
    }

    void sendsAcceptAndBearerOnlyForNonEmptyToken_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("no token") << false << QString() << QByteArray();
        // A stored but empty token counts as no token: the header must be absent, not "Bearer "
        // with nothing after it.
        QTest::newRow("empty token") << true << QString("") << QByteArray();
        QTest::newRow("token") << true << QString("7|abc") << QByteArray("Bearer 7|abc");
    }
    void sendsAcceptAndBearerOnlyForNonEmptyToken() {
        QFETCH(bool, stored);
        QFETCH(QString, token);
        QFETCH(QByteArray, authorization);
        if (stored) _plugins->secureStorage().values().insert("token", token);
        await(api().get("/echo/x"));
        const FakeRequest r = _server->requests().last();
        QCOMPARE(r.header("accept"), QByteArray("application/json"));
        // Presence is checked apart from the value, because a header sent with an empty value
        // would also equal the empty QByteArray expected in the rows without a token.
        QCOMPARE(r.headers.contains("authorization"), !authorization.isEmpty());
        QCOMPARE(r.header("authorization"), authorization);
    }

    void everyMethodCarriesPathQueryAndBody_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::newRow("GET") << QByteArray("GET") << false;
        QTest::newRow("POST") << QByteArray("POST") << true;
        QTest::newRow("PUT") << QByteArray("PUT") << true;
        QTest::newRow("PATCH") << QByteArray("PATCH") << true;
        QTest::newRow("DELETE with body") << QByteArray("DELETE") << true;
        QTest::newRow("POST without body") << QByteArray("POST") << false;
    }
    void everyMethodCarriesPathQueryAndBody() {
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        // A null Json stands for "no body": such a request must arrive without a JSON content
        // type, and r.json() must give null again.
        const Json body = withBody ? Json{{"updated_at", 1700000000000LL}, {"device_id", "d-1"}} : Json(nullptr);
        QUrlQuery query;
        query.addQueryItem("since", "5");
        query.addQueryItem("q", "a b&c");
        // The segment holds a space and a slash, both of which have a meaning of their own in a
        // request line or path. The server records the path decoded, so it is compared with the
        // text as it was before encoding.
        const QString path = "/echo/" + ApiClient::encodeSegment("uu id/1");
        const Json answer = await(api().send(method, path, body, query));
        QCOMPARE(answer, Json({{"ok", true}}));

        const FakeRequest r = _server->requests().last();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, QString("/echo/uu id/1"));
        QCOMPARE(r.query.queryItemValue("since"), QString("5"));
        // FullyDecoded is needed here: the default form of QUrlQuery would keep the ampersand as
        // "%26" and the comparison with "a b&c" would fail.
        QCOMPARE(r.query.queryItemValue("q", QUrl::FullyDecoded), QString("a b&c"));
        QCOMPARE(r.json(), body);
        QCOMPARE(r.header("content-type").startsWith("application/json"), withBody);
    }

    // The server reads "+" as a space: every value goes out encoded and arrives as typed.
    void queryValuesArriveAsTyped_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plus") << "A+ Rice";
        QTest::newRow("ampersand and equals") << "salt&pepper=1";
        // Here "%2B" is part of the typed text and must arrive as these three characters, not
        // turned into a plus.
        QTest::newRow("percent") << "50% off %2B";
        QTest::newRow("hash") << "#12";
        QTest::newRow("kannada") << QString::fromUtf8("ಅಕ್ಕಿ 1+1");
        QTest::newRow("all at once") << QString::fromUtf8("A+ & = % # ಕನ್ನಡ");
    }
    void queryValuesArriveAsTyped() {
        QFETCH(QString, value);
        QUrlQuery query;
        query.addQueryItem("search", value);
        query.addQueryItem("page", "2");
        await(api().get("/echo/x", query));
        const FakeRequest r = _server->requests().last();
        QCOMPARE(r.query.queryItemValue("search", QUrl::FullyDecoded), value);
        QCOMPARE(r.query.queryItemValue("page"), QString("2"));
        // Catches a value that breaks out of its item: "salt&pepper=1" sent without encoding would
        // arrive as search=salt, pepper=1 and page=2, three items instead of two.
        QCOMPARE(r.query.queryItems().size(), 2);
    }

    void failuresCarryStatusAndServerMessage_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        FakeFault f422;
        f422.status = 422;
        QTest::newRow("422 with message") << f422 << 422 << QString("Staged failure");
        FakeFault garbage500;
        garbage500.status = 500;
        // With no JSON to take a message from, the exception falls back to the HTTP reason phrase
        // of the status.
        garbage500.malformedBody = true;
        QTest::newRow("500 not JSON") << garbage500 << 500 << QString("Internal Server Error");
        FakeFault garbage200;
        // The status stays at its default, so the server answers 200. An answer that cannot be
        // decoded is still a failure, and the exception keeps the 200 it came with.
        garbage200.malformedBody = true;
        QTest::newRow("200 not JSON") << garbage200 << 200 << QString("The server's answer is not JSON");
        FakeFault drop;
        drop.dropConnection = true;
        // Status 0 means that no complete answer came. The empty message tells the test not to
        // compare the text.
        QTest::newRow("dropped connection") << drop << 0 << QString();
    }
    void failuresCarryStatusAndServerMessage() {
        QFETCH(FakeFault, fault);
        QFETCH(int, status);
        QFETCH(QString, message);
        _server->setFault("POST", "/echo/*", fault);
        const ApiException e = failureOf(api().post("/echo/x", Json{{"password", "s3cret pass"}}));
        QCOMPARE(e.statusCode, status);
        if (!message.isEmpty()) QCOMPARE(e.message, message);
        // The request body holds a password, so the text of the exception must not repeat what was
        // sent.
        QVERIFY(!QString::fromUtf8(e.what()).contains("s3cret"));
        // None of these failures is a 401, so none of them may send the user to the login.
        QCOMPARE(_navigations, 0);
    }

    void timeOutAndServerDownFailWithoutAnswer() {
        FakeFault silent;
        // First case: the server takes the request and stays silent, so the client's own time-out
        // has to end it.
        silent.noAnswer = true;
        _server->setFault("GET", "/echo/*", silent);
        api().setTimeout(std::chrono::milliseconds(300));
        ApiException e = failureOf(api().get("/echo/slow"));
        QCOMPARE(e.statusCode, 0);
        QCOMPARE(e.message, QString("The server did not answer in time"));

        // The status and the start of a long answer come, then nothing more: the answer is cut
        // off, never a null or partial answer.
        QTcpServer stalling;
        QVERIFY(stalling.listen(QHostAddress::LocalHost));
        connect(&stalling, &QTcpServer::newConnection, &stalling, [&stalling] {
            QTcpSocket* socket = stalling.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // The header announces 5000 bytes but only the 10 bytes of {"data": [ follow, and
                // the socket stays open. The client thus has a status of 200 in hand and must
                // still report 0.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 5000\r\n\r\n{\"data\": [");
            });
        });
        api().setBaseUrl(QUrl(QString("http://127.0.0.1:%1/api").arg(stalling.serverPort())));
        // Both ways of reading an answer are tried, as they end differently: get() decodes the
        // body, while getInto() passes it on to a device.
        for (const bool raw : {false, true}) {
            // getInto() gives no Json, so a small coroutine wraps it into the task type that
            // failureOf() takes. The lambda captures nothing, and its locals live in the coroutine
            // frame until the request ends.
            e = failureOf(raw ? []() -> QCoro::Task<Json> {
                std::shared_ptr<QIODevice> sink = std::make_shared<QBuffer>();
                sink->open(QIODevice::WriteOnly);
                const QUrlQuery none;
                co_await ApiClient::instance().getInto("/sales-changed", none, sink);
                co_return Json(sink->size());
            }()
                              : api().get("/sales-changed"));
            QCOMPARE(e.statusCode, 0);
            QVERIFY2(e.message.startsWith("The server's answer was cut off"), qPrintable(e.message));
        }

        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 freePort = probe.serverPort();
        // Listening and closing again yields a port number that was free a moment ago, so the
        // connection to it is refused rather than left unanswered.
        probe.close();
        api().setBaseUrl(QUrl(QString("http://127.0.0.1:%1/api").arg(freePort)));
        e = failureOf(api().get("/me"));
        QCOMPARE(e.statusCode, 0);
    }

    // The time-out limits silence, not the whole transfer: an answer that keeps coming for
    // longer than the time-out, each part well within it, is waited for to its end.
    void aSlowAnswerThatKeepsComingIsWaitedFor() {
        Json rows = Json::array();
        for (int i = 0; i < 500; ++i) rows.push_back({{"uuid", "s-" + std::to_string(i)}});
        _server->addRoute("GET", "/echo/long", [rows](const FakeRequest&) { return FakeResponse::json({{"data", rows}}); });
        // Ten parts at 50 ms make about 500 ms for the answer, beyond the time-out of 300 ms set
        // below, while each gap stays far under it. A limit on the whole transfer would fail here.
        _server->setFault("GET", "/echo/long", FakeFault{.parts = 10, .partMs = 50});
        api().setTimeout(std::chrono::milliseconds(300));
        QElapsedTimer took;
        took.start();
        QCOMPARE(await(api().get("/echo/long")), Json({{"data", rows}}));
        // Kept under its own type as well, because data() is read after the transfer and QIODevice
        // does not have it.
        auto buffer = std::make_shared<QBuffer>();
        buffer->open(QIODevice::WriteOnly);
        std::shared_ptr<QIODevice> sink = buffer;
        testsupport::awaitTask(api().getInto("/echo/long", {}, sink));
        QCOMPARE(Json::parse(buffer->data().toStdString()), Json({{"data", rows}}));
        QVERIFY(took.elapsed() > 2 * 300); // each answer took longer than the time-out
    }

    void unauthorizedEndsTheSessionItWasSentUnder_data() {
        QTest::addColumn<bool>("userStored");
        QTest::addColumn<bool>("tokenReplacedMeanwhile");
        QTest::newRow("stored user") << true << false;
        QTest::newRow("no stored user") << false << false;
        QTest::newRow("answer to an older session") << true << true;
    }
    void unauthorizedEndsTheSessionItWasSentUnder() {
        QFETCH(bool, userStored);
        QFETCH(bool, tokenReplacedMeanwhile);
        _plugins->secureStorage().values().insert("token", "old-token");
        if (userStored) _plugins->secureStorage().values().insert("user", R"({"id": 7, "name": "Asha"})");
        FakeFault unauthorized;
        unauthorized.status = 401;
        // The delay leaves time to replace the token after the request has gone out and before its
        // 401 comes back.
        unauthorized.delayMs = 100;
        _server->setFault("GET", "/echo/*", unauthorized);
        QSignalSpy expired(&api(), &ApiClient::sessionExpired);

        // The task starts running at once, not when it is awaited. The wait below depends on this,
        // since it looks for the request on the server before failureOf() takes the task.
        auto pending = api().get("/echo/x");
        if (tokenReplacedMeanwhile) {
            QTRY_COMPARE(_server->requests().size(), 1); // sent under the old token
            _plugins->secureStorage().values().insert("token", "new-token");
            _plugins->secureStorage().values().insert("user", R"({"id": 8})");
        }
        const ApiException e = failureOf(std::move(pending));
        QCOMPARE(e.statusCode, 401);

        // The 401 belongs to "old-token", but "new-token" is stored by the time it arrives. The
        // newer session must stay as it is: no navigation, no signal, and no backup mark for user
        // 7 or 8.
        if (tokenReplacedMeanwhile) {
            QCOMPARE(_plugins->secureStorage().values().value("token"), QString("new-token"));
            QCOMPARE(_navigations, 0);
            QCOMPARE(expired.size(), 0);
            QVERIFY(!QSettings().contains("has_backup_7"));
            QVERIFY(!QSettings().contains("has_backup_8"));
            return;
        }
        // Ending the session empties the store, so the user goes along with the token.
        QVERIFY(_plugins->secureStorage().values().isEmpty());
        QCOMPARE(_navigations, 1);
        QCOMPARE(expired.size(), 1);
        // The mark is named after the id in the stored user, here 7. Without a stored user there
        // is no id to name it by, the key is missing and toBool() gives false, which equals
        // userStored.
        QCOMPARE(QSettings().value("has_backup_7").toBool(), userStored);
    }

    // A request sent without a token (the login itself) ends no session with its 401.
    void unauthorizedWithoutATokenEndsNothing() {
        _plugins->secureStorage().values().insert("user", R"({"id": 7, "name": "Asha"})");
        _server->addRoute("POST", "/login", [](const FakeRequest&) { return FakeResponse::failure(401, "Bad credentials"); });
        QSignalSpy expired(&api(), &ApiClient::sessionExpired);
        const ApiException e = failureOf(api().post("/login", Json{{"email", "a@b.c"}, {"password", "x"}}));
        QCOMPARE(e.statusCode, 401);
        QCOMPARE(expired.size(), 0);
        QCOMPARE(_navigations, 0);
        // The stored user shows that the store was not cleared: without a token sent, there is no
        // session for the 401 to end.
        QVERIFY(_plugins->secureStorage().values().contains("user"));
        QVERIFY(!QSettings().contains("has_backup_7"));
    }

    // A redirect takes the token (and with 307 the body) where it points: one to another
    // origin is not followed and fails the request; one within the server is followed.
    void redirectsStayWithTheServer_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("target"); // "other port", "other host", "same server"
        // Two methods, two statuses and three targets give 12 rows. A 302 and a 307 differ in
        // whether a followed POST keeps its method and body, yet the rule about origins is the
        // same for both.
        for (const QByteArray method : {QByteArray("GET"), QByteArray("POST")})
            for (const int status : {302, 307})
                for (const QString target : {QString("other port"), QString("other host"), QString("same server")})
                    QTest::addRow("%s %d to %s", method.constData(), status, qPrintable(target)) << method << status << target;
    }
    void redirectsStayWithTheServer() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(QString, target);
        _plugins->secureStorage().values().insert("token", "7|secret");
        FakeServer other;
        QVERIFY(other.listen());
        // Answers whatever reaches it, so a redirect followed by mistake would succeed and show up
        // in other.requests() instead of failing for lack of a route.
        other.addRoute("", "/*", [](const FakeRequest&) { return FakeResponse::json({{"ok", true}}); });
        QUrl to = target == "same server" ? _server->baseUrl() : other.baseUrl();
        if (target == "other host") to.setHost("localhost"); // the same socket, named otherwise
        // The Location header needs the full path, prefix included, because the client follows it
        // as it stands and does not add the prefix.
        to.setPath(_server->baseUrl().path() + "/echo/there");
        _server->setFault(method, "/echo/here", FakeFault{.status = status, .location = to.toEncoded(), .times = 1});

        const Json body = Json{{"uuid", "s-1"}};
        if (target == "same server") {
            QCOMPARE(await(api().send(method, "/echo/here", body, {})), Json({{"ok", true}}));
            const FakeRequest followed = _server->requests().last();
            QCOMPARE(followed.path, QString("/echo/there"));
            QCOMPARE(followed.bearerToken(), QString("7|secret"));
            return;
        }
        const ApiException e = failureOf(api().send(method, "/echo/here", body, {}));
        QCOMPARE(e.message, QString("The server redirected to another address"));
        // The exception carries the status of the redirect itself, 302 or 307, since that is the
        // last answer the client received.
        QCOMPARE(e.statusCode, status);
        QVERIFY(other.requests().isEmpty());
        // The one request is the redirected one: the client neither follows nor tries again.
        QCOMPARE(_server->requests().size(), 1);
        QCOMPARE(_navigations, 0);
    }

    // A redirect within the server, answered over a connection the server keeps open for the
    // next request: the followed request's answer is the request's answer, whole, whether it is
    // decoded or written to a sink.
    void redirectsOverAKeptConnection_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("intoSink");
        QTest::newRow("GET 307") << QByteArray("GET") << 307 << false;
        QTest::newRow("POST 307") << QByteArray("POST") << 307 << false;
        QTest::newRow("GET 308") << QByteArray("GET") << 308 << false;
        QTest::newRow("PUT 308") << QByteArray("PUT") << 308 << false;
        QTest::newRow("GET 307 into a sink") << QByteArray("GET") << 307 << true;
        QTest::newRow("GET 308 into a sink") << QByteArray("GET") << 308 << true;
    }
    void redirectsOverAKeptConnection() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(bool, intoSink);
        _plugins->secureStorage().values().insert("token", "7|secret");
        const QByteArray there = _server->baseUrl().toEncoded() + "/echo/there";
        // The redirect's own body is longer than the answer it points to, and the answer is
        // large enough to come in parts.
        _server->addRoute("", "/moved/*", [there, status](const FakeRequest&) {
            FakeResponse moved = FakeResponse::json({{"message", std::string(4000, 'm')}}, status);
            moved.location = there;
            return moved;
        });
        Json big = Json::array();
        for (int i = 0; i < 2000; ++i) big.push_back({{"uuid", "s-" + std::to_string(i)}, {"name", "A line of text"}});
        _server->addRoute("", "/echo/there", [big](const FakeRequest&) { return FakeResponse::json({{"data", big}}); });

        for (int round = 0; round < 2; ++round) { // the second finds the connection in use before
            // getInto() sends a GET, so the sink rows also expect a null body from the followed
            // request.
            const Json body = method == "GET" ? Json(nullptr) : Json{{"uuid", "s-1"}};
            Json answer;
            if (intoSink) {
                auto buffer = std::make_shared<QBuffer>();
                buffer->open(QIODevice::WriteOnly);
                std::shared_ptr<QIODevice> sink = buffer;
                testsupport::awaitTask(api().getInto("/moved/x", {}, sink));
                answer = Json::parse(buffer->data().toStdString());
            } else {
                answer = await(api().send(method, "/moved/x", body, {}));
            }
            QCOMPARE(answer, Json({{"data", big}}));
            const FakeRequest followed = _server->requests().last();
            QCOMPARE(followed.path, QString("/echo/there"));
            // 307 and 308 both demand that the request is repeated unchanged, so a POST or PUT
            // must arrive at the new address with its method, body and token.
            QCOMPARE(followed.method, method);
            QCOMPARE(followed.json(), body);
            QCOMPARE(followed.bearerToken(), QString("7|secret"));
        }
        // Two rounds of two requests each, the redirected one and the followed one.
        QCOMPARE(_server->requests().size(), 4);
    }

    // A server that sends the request on within itself again and again (a loop) fails it after
    // five redirects in a row, with a message of its own; five in a row are followed.
    void redirectLoopStops_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("answered");
        // "/hop/0" to "/hop/4" redirect, which makes five, and "/hop/5" answers: six requests in
        // all. This is the longest chain that still succeeds.
        QTest::newRow("five redirects, then the answer") << "/hop/0" << 6 << true;
        // The first request and five followed ones make six. The sixth answer is one more
        // redirect, and it ends the request with the failure.
        QTest::newRow("to itself") << "/loop" << 6 << false;
        QTest::newRow("between two addresses") << "/ping" << 6 << false;
    }
    void redirectLoopStops() {
        QFETCH(QString, path);
        QFETCH(int, requests);
        QFETCH(bool, answered);
        const QByteArray base = _server->baseUrl().toEncoded();
        // Builds a redirect to a path on this server. The base is copied into the lambda, and the
        // lambda into each route, so the routes do not depend on locals of this function.
        const auto to = [base](const QByteArray& where, int status) {
            FakeResponse moved = FakeResponse::json({{"message", "moved"}}, status);
            moved.location = base + where;
            return moved;
        };
        _server->addRoute("", "/hop/:n", [to](const FakeRequest& r) {
            const int n = r.params[0].toInt();
            return n < 5 ? to("/hop/" + QByteArray::number(n + 1), 302) : FakeResponse::json({{"ok", true}});
        });
        _server->addRoute("", "/loop", [to](const FakeRequest&) { return to("/loop", 302); });
        _server->addRoute("", "/ping", [to](const FakeRequest&) { return to("/pong", 307); });
        _server->addRoute("", "/pong", [to](const FakeRequest&) { return to("/ping", 307); });
        const Json body = Json{{"uuid", "s-1"}};
        if (answered) {
            QCOMPARE(await(api().get(path)), Json({{"ok", true}}));
        } else {
            const ApiException e = failureOf(api().post(path, body));
            QCOMPARE(e.message, QString("The server redirected the request too many times"));
            // "/loop" ends on a 302 and "/ping" on a 307; the integer division gives 3 for both.
            QCOMPARE(e.statusCode / 100, 3);
        }
        QCOMPARE(_server->requests().size(), requests);
    }

    // A server whose certificate the system does not trust, or one made out for another name,
    // gets nothing: the request fails, naming the server and why, and is marked not sent (the
    // login screen shows its message as it is). One trusted for its address answers.
    void untrustedCertificateGetsNothing_data() {
        using testsupport::TestCertificate;
        QTest::addColumn<int>("certificate"); // a TestCertificate
        QTest::addColumn<bool>("trustTheAuthority");
        QTest::addColumn<QString>("reason"); // empty when the request is answered
        // The reasons are Qt's own texts for its certificate errors, so these rows depend on the
        // wording of the Qt in use.
        QTest::newRow("from an authority not trusted") << int(TestCertificate::ForThisComputer) << false
                                                       << "The issuer certificate of a locally looked up certificate could not be found";
        // The test authority is trusted in this row, yet that does not help a certificate which
        // the authority did not sign.
        QTest::newRow("self-signed") << int(TestCertificate::SelfSigned) << true
                                     << "The certificate is self-signed, and untrusted";
        QTest::newRow("for another name") << int(TestCertificate::ForAnotherName) << true
                                          << "The host name did not match any of the valid hosts for this certificate";
        QTest::newRow("trusted, for this address") << int(TestCertificate::ForThisComputer) << true << "";
    }
    void untrustedCertificateGetsNothing() {
        QFETCH(int, certificate);
        QFETCH(bool, trustTheAuthority);
        QFETCH(QString, reason);
        // Trust is added before the first connection and held until the test returns, so it covers
        // the handshake of the request below.
        std::optional<testsupport::TrustTestAuthority> trust;
        if (trustTheAuthority) trust.emplace();
        FakeServer secure;
        secure.setPathPrefix("/billing_api/public/api");
        QVERIFY(secure.listenSecure(testsupport::testCertificate(testsupport::TestCertificate(certificate)), testsupport::testCertificateKey()));
        secure.addRoute("", "/echo/*", [](const FakeRequest&) { return FakeResponse::json({{"ok", true}}); });
        api().setBaseUrl(secure.baseUrl());
        _plugins->secureStorage().values().insert("token", "7|secret");
        const Json body{{"password", "p"}};
        if (reason.isEmpty()) {
            QCOMPARE(await(api().post("/echo/x", body)), Json({{"ok", true}}));
            QCOMPARE(secure.requests().size(), 1);
            return;
        }
        const ApiException e = failureOf(api().post("/echo/x", body));
        QCOMPARE(e.message, QString("The server's certificate for https://127.0.0.1:%1 is not trusted (%2)")
                                .arg(secure.port())
                                .arg(reason));
        QCOMPARE(QString::fromUtf8(e.what()), e.message); // what the synchronisation console shows
        // The connection fails in the TLS handshake, before any HTTP is exchanged. So there is no
        // status, notSent is set and the server has recorded nothing, neither token nor password.
        QCOMPARE(e.statusCode, 0);
        QVERIFY(e.notSent);
        QVERIFY(secure.requests().isEmpty());
        QCOMPARE(_navigations, 0);
    }

    // Every request carries the token or a password: plain http only to this computer.
    void plainHttpOnlyToLoopback_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("sent");
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:%1/billing_api/public/api" << true;
        QTest::newRow("http localhost") << "http://localhost:%1/billing_api/public/api" << true;
        QTest::newRow("http 10.0.0.5") << "http://10.0.0.5:%1/api" << false;
        QTest::newRow("http name") << "http://shop.example:%1/api" << false;
        QTest::newRow("http 127 as a name") << "http://127.0.0.1.example:%1/api" << false;
        // Being on this computer is not enough: the scheme has to be http or https.
        QTest::newRow("other scheme") << "ftp://127.0.0.1:%1/api" << false;
    }
    void plainHttpOnlyToLoopback() {
        QFETCH(QString, address);
        QFETCH(bool, sent);
        _plugins->secureStorage().values().insert("token", "7|secret");
        api().setBaseUrl(QUrl(address.arg(_server->port())));
        if (sent) {
            await(api().post("/echo/x", Json{{"password", "p"}}));
            QCOMPARE(_server->requests().size(), 1);
            return;
        }
        api().setTimeout(std::chrono::milliseconds(500)); // a request sent anyway must not hang the test
        const ApiException e = failureOf(api().post("/echo/x", Json{{"password", "p"}}));
        QVERIFY(e.notSent);
        QCOMPARE(e.statusCode, 0);
        // The message has to tell the user how to put it right, so it names the config key, the
        // environment variable and the scheme needed.
        QVERIFY2(e.message.contains("api_base_url") && e.message.contains("MONDREL_API_BASE_URL") &&
                     e.message.contains("https"),
                 qPrintable(e.message));
        QVERIFY(_server->requests().isEmpty());
        // checkBaseUrl() gives an empty text for an address it accepts: https to any host, and
        // plain http to the IPv6 loopback "::1" as well.
        QVERIFY(ApiClient::checkBaseUrl(QUrl("https://shop.example/billing_api/public/api")).isEmpty());
        QVERIFY(ApiClient::checkBaseUrl(QUrl("http://[::1]:8080/api")).isEmpty());
    }

    void baseAddressFromEnvironmentBeforeConfigFile() {
        // The variable may be set on the computer that runs the tests, so its value is kept and
        // put back at the end.
        const QByteArray saved = qgetenv("MONDREL_API_BASE_URL");
        qunsetenv("MONDREL_API_BASE_URL");
        QCOMPARE(ApiClient::configuredBaseUrl(), QUrl());
        QDir().mkpath(QFileInfo(ApiClient::configFilePath()).absolutePath());
        {
            // The inner block matters: QSettings writes its values out at the latest when it is
            // destroyed, so the file is complete before configuredBaseUrl() reads it.
            QSettings conf(ApiClient::configFilePath(), QSettings::IniFormat);
            conf.setValue("api_base_url", "https://shop.example/billing_api/public/api");
        }
        QCOMPARE(ApiClient::configuredBaseUrl(), QUrl("https://shop.example/billing_api/public/api"));
        // The file still holds the https address, so this shows which of the two wins. Reading the
        // setting does not judge it: this plain http address is returned although a request to
        // such a host is refused.
        qputenv("MONDREL_API_BASE_URL", "http://10.0.0.5:8080/x");
        QCOMPARE(ApiClient::configuredBaseUrl(), QUrl("http://10.0.0.5:8080/x"));
        // A null value means that the variable was not set, which differs from set but empty: the
        // first is removed again, the second is put back as empty.
        if (saved.isNull()) qunsetenv("MONDREL_API_BASE_URL");
        else qputenv("MONDREL_API_BASE_URL", saved);
    }
};


// Starts a QCoreApplication without a display; its event loop is what carries the sockets, timers
// and coroutines of these tests.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
