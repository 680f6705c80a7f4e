#pragma once
// An in-memory REST server for tests and for the development server program (mondrel-devserver).
// It listens on 127.0.0.1 (port 0 picks a free one), keeps its state in memory, records every
// request for tests to inspect, and answers the session calls ("/login", "/me") itself.
// Other features add their endpoints from their own files, either per server with addRoute or
// for every server with MONDREL_FAKE_SERVER_ROUTES (see the end of this file).
//
// Built on QTcpServer (QSslServer for HTTPS, see listenSecure) with a small HTTP/1.1 parser (Content-Length bodies; a connection stays
// open for the next request unless the client asks to close it, and its requests are answered
// one after another), so that faults such as a dropped connection can be staged.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

class QSslCertificate;
class QSslKey;
class QTcpServer;
class QTcpSocket;

namespace testsupport {

using Json = nlohmann::ordered_json;

// One request as the server saw it. `path` is decoded and has the server's path prefix removed.
struct FakeRequest {
    QByteArray method;                    // "GET", "POST", ...
    QString path;                         // "/login"
    QUrlQuery query;                      // decoded query items
    QMap<QByteArray, QByteArray> headers; // names in lower case ("authorization")
    QByteArray body;                      // raw body bytes
    QStringList params;                   // the parts a route pattern's ":name" or "*" matched

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // The bearer token of the "Authorization" header, empty when absent.
    QString bearerToken() const;
    // The body decoded as JSON; null when it is empty or not JSON.
    Json json() const;
};

struct FakeResponse {
    int status = 200;
    Json body = Json::object();
    std::optional<QByteArray> raw;           // sent instead of `body` when set
    QByteArray contentType = "application/json";
    QByteArray location;                     // sent as the "Location" header when not empty

    static FakeResponse json(Json body, int status = 200);
    static FakeResponse bytes(QByteArray raw, int status = 200, QByteArray contentType = "text/plain");
    // {"status": false, "message": message} with the given HTTP status.
    static FakeResponse failure(int status, const QString& message);
};

using FakeHandler = std::function<FakeResponse(const FakeRequest&)>;

// A staged fault for the requests that match one route pattern.
struct FakeFault {
    std::optional<int> status;  // answer with this status (body {"message": ...}) instead of the handler
    QByteArray location;        // with `status`, the "Location" header of that answer (a redirect)
    bool malformedBody = false; // answer the handler's status with a body that is not JSON
    int delayMs = 0;            // answer after this delay (a QTimer; nothing blocks)
    bool dropConnection = false; // close the connection without answering
    bool noAnswer = false;      // never answer (the client's time-out fires)
    int parts = 0;              // with partMs: the answer's body in this many parts, the first
    int partMs = 0;             // with the head and each next one this many ms later (a slow link)
    int times = -1;             // how many matching requests it affects; -1 = all
};

class FakeServer : public QObject {
    Q_OBJECT
public:
    struct User {
        qint64 id = 0;
        QString name;
        QString email;
        QString password;
        QString role; // "super_admin", "shop_admin", "branch_admin", "staff"
        std::optional<qint64> shopId;
        std::optional<qint64> branchId;
        QStringList permissions;
    };
    struct Shop {
        qint64 id = 0;
        QString name, phone, email, owner, address;
        int status = 1;
    };

    // With `seed` the server holds the seeded shop, its administrator and a staff user.
    explicit FakeServer(bool seed = true, QObject* parent = nullptr);
    ~FakeServer() override;

    bool listen(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    // Listens as listen does, but answers over HTTPS only, showing `certificate` (see
    // support/test_certificates.h); a client that does not trust it gets no answer.
    bool listenSecure(const QSslCertificate& certificate, const QSslKey& key, quint16 port = 0,
                      const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const;
    // "http://127.0.0.1:<port>" ("https" after listenSecure) followed by the path prefix.
    QUrl baseUrl() const;
    // A path prefix that every request must carry ("/billing_api/public/api"); "" by default.
    void setPathPrefix(const QString& prefix) { _pathPrefix = prefix; }

    // Routes: `pattern` is an exact path ("/login"), may hold ":name" segments
    // ("/roles/:id/permissions") or end in "*" to match a prefix ("/sales-uuid/*").
    // Later routes win over earlier ones for the same method and pattern. An empty method
    // matches every method.
    void addRoute(const QByteArray& method, const QString& pattern, FakeHandler handler);

    // Faults for matching requests (same pattern syntax); cleared by clearFaults.
    void setFault(const QByteArray& method, const QString& pattern, FakeFault fault);
    void clearFaults();

    // Every request received so far, oldest first.
    const QList<FakeRequest>& requests() const { return _requests; }
    QList<FakeRequest> requestsTo(const QByteArray& method, const QString& path) const;
    void clearRequests() { _requests.clear(); }

    // Users and sessions.
    const Shop& shop() const { return _shop; }
    const std::vector<User>& users() const { return _users; }
    const User* userByEmail(const QString& email) const;
    const User* userById(qint64 id) const;
    qint64 addUser(User user); // gives the id
    void updateUser(const User& user);
    // Removes the user and ends their sessions.
    void removeUser(qint64 id);
    // Issues a fresh token for the user (what "/login" does).
    QString issueToken(qint64 userId);
    void revokeToken(const QString& token);
    void revokeAllTokens() { _tokens.clear(); }
    // The user whose valid token the request carries, or null.
    const User* authenticate(const FakeRequest& request) const;
    // The user as "/login" and "/me" give it (flat keys plus a nested "shop" object: the seeded
    // shop, or one of state()["paged_shops"]).
    Json userJson(const User& user) const;

    // Free-form in-memory state for the routes that other features add.
    Json& state() { return _state; }

    // Routes to install on every FakeServer at construction (see MONDREL_FAKE_SERVER_ROUTES).
    using Installer = void (*)(FakeServer&);
    static int registerInstaller(Installer installer);

signals:
    void requestReceived(const testsupport::FakeRequest& request);

private:
    struct Route {
        QByteArray method;
        QString pattern;
        FakeHandler handler;
    };
    struct StagedFault {
        QByteArray method;
        QString pattern;
        FakeFault fault;
    };
    struct Connection;

    void _onNewConnection();
    void _onReadable(QTcpSocket* socket);
    void _handle(QTcpSocket* socket, FakeRequest request);
    FakeResponse _dispatch(FakeRequest& request);
    void _write(QTcpSocket* socket, const FakeResponse& response, int parts = 1, int partMs = 0);
    void _answered(QTcpSocket* socket, bool keepOpen);
    static bool _match(const QByteArray& method, const QString& pattern, const FakeRequest& request,
                       QStringList* params);
    void _installSessionRoutes();
    void _seed();

    QTcpServer* _server = nullptr;
    bool _secure = false;
    QString _pathPrefix;
    std::vector<Route> _routes;
    std::vector<StagedFault> _faults;
    QList<FakeRequest> _requests;
    QMap<QTcpSocket*, QByteArray> _buffers;   // connections reading a request
    QMap<QTcpSocket*, QByteArray> _early;     // what came after a request not answered yet
    QSet<QTcpSocket*> _keepOpen;              // connections to keep open after their answer
    Shop _shop;
    std::vector<User> _users;
    QMap<QString, qint64> _tokens;
    qint64 _nextUserId = 1;
    int _nextToken = 1;
    Json _state = Json::object();
};

} // namespace testsupport

// Adds routes to every FakeServer (tests and mondrel-devserver) from a feature's own file:
//   MONDREL_FAKE_SERVER_ROUTES(products) { server.addRoute("GET", "/products-changed", ...); }
#define MONDREL_FAKE_SERVER_ROUTES(name)                                                             \
    static void mondrelFakeRoutes_##name(::testsupport::FakeServer& server);                        \
    [[maybe_unused]] static const int mondrelFakeRoutesReg_##name =                                  \
        ::testsupport::FakeServer::registerInstaller(&mondrelFakeRoutes_##name);                     \
    static void mondrelFakeRoutes_##name(::testsupport::FakeServer& server)
