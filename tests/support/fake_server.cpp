/*
 * Answers HTTP requests from routes and state held in memory, and can spoil chosen answers on
 * purpose. Bytes from a socket gather in `_buffers` until a whole request is there; it is then
 * recorded, checked against the staged faults, passed to a route handler and written back. A
 * socket has an entry in `_buffers` only while it may read a request, which keeps the answers on
 * one connection in order. Once an answer is out, the socket is closed or gets its entry back and
 * reads on. Logins issue tokens that map to user ids, and handlers use these to find the caller.
 */
#include "support/fake_server.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace testsupport {

namespace {

// The list is a local static, so it is constructed on first use. Installers register while other
// files' static objects are being initialised, in an order that C++ leaves open between files.
std::vector<FakeServer::Installer>& installers() {
    static std::vector<FakeServer::Installer> list;
    return list;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 422: return "Unprocessable Content";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Applies only while the blank line that ends the headers has not been found; bodies are not held
// to it.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

} // namespace

// ---- requests and responses -------------------------------------------------------------

QString FakeRequest::bearerToken() const {
    // The scheme must be spelled exactly "Bearer " (7 characters, hence the `mid(7)`); any other
    // header value gives an empty token.
    const QByteArray auth = header("authorization");
    if (!auth.startsWith("Bearer ")) return {};
    return QString::fromUtf8(auth.mid(7));
}

Json FakeRequest::json() const {
    if (body.trimmed().isEmpty()) return nullptr;
    // With exceptions turned off, bad input comes back as a discarded value, which is turned into
    // null. Handlers therefore need only check for the type they expect.
    Json j = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    return j.is_discarded() ? Json(nullptr) : j;
}

FakeResponse FakeResponse::json(Json body, int status) {
    FakeResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

FakeResponse FakeResponse::bytes(QByteArray raw, int status, QByteArray contentType) {
    FakeResponse r;
    r.status = status;
    // Setting `raw`, even to an empty array, makes `_write` send these bytes and ignore `body`.
    r.raw = std::move(raw);
    r.contentType = std::move(contentType);
    return r;
}

FakeResponse FakeResponse::failure(int status, const QString& message) {
    return json(Json{{"status", false}, {"message", message.toStdString()}}, status);
}

// ---- server -------------------------------------------------------------------------------

FakeServer::FakeServer(bool seed, QObject* parent) : QObject(parent), _server(new QTcpServer(this)) {
    connect(_server, &QTcpServer::newConnection, this, &FakeServer::_onNewConnection);
    // Order matters here: seeding comes first, so that installers find the shop and users in
    // place. The session routes come before the installers because the newest route wins, which
    // lets an installer replace "/login" or "/me".
    if (seed) _seed();
    _installSessionRoutes();
    for (Installer install : installers()) install(*this);
}

FakeServer::~FakeServer() = default;

int FakeServer::registerInstaller(Installer installer) {
    // Affects only servers constructed afterwards. The returned count gives
    // MONDREL_FAKE_SERVER_ROUTES a value to initialise a static with, and that initialisation is
    // what makes the call.
    installers().push_back(installer);
    return static_cast<int>(installers().size());
}

bool FakeServer::listen(quint16 port, const QHostAddress& address) { return _server->listen(address, port); }

bool FakeServer::listenSecure(const QSslCertificate& certificate, const QSslKey& key, quint16 port,
                              const QHostAddress& address) {
    // The server object is replaced below, so this must be called before any listening starts, and
    // instead of `listen`.
    if (_server->isListening()) return false;
    auto* secure = new QSslServer(this);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    secure->setSslConfiguration(configuration);
    // Deleting the plain server also drops the signal connection made in the constructor, so the
    // new server has to be connected again.
    delete _server;
    _server = secure;
    _secure = true;
    // A connection is pending once its handshake is done.
    connect(_server, &QTcpServer::pendingConnectionAvailable, this, &FakeServer::_onNewConnection);
    return _server->listen(address, port);
}

quint16 FakeServer::port() const { return _server->serverPort(); }

QUrl FakeServer::baseUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(_secure ? QStringLiteral("https") : QStringLiteral("http")).arg(port()).arg(_pathPrefix));
}

void FakeServer::addRoute(const QByteArray& method, const QString& pattern, FakeHandler handler) {
    // Stored in upper case because `_match` and `_dispatch` compare methods exactly, and request
    // methods are put in upper case when parsed.
    _routes.push_back({method.toUpper(), pattern, std::move(handler)});
}

void FakeServer::setFault(const QByteArray& method, const QString& pattern, FakeFault fault) {
    _faults.push_back({method.toUpper(), pattern, fault});
}

void FakeServer::clearFaults() { _faults.clear(); }

QList<FakeRequest> FakeServer::requestsTo(const QByteArray& method, const QString& path) const {
    QList<FakeRequest> out;
    // Compares literal paths, not patterns, and without the path prefix. A request that lacked the
    // prefix is recorded under its full path.
    for (const FakeRequest& r : _requests)
        if (r.method == method.toUpper() && r.path == path) out << r;
    return out;
}

bool FakeServer::_match(const QByteArray& method, const QString& pattern, const FakeRequest& request,
                        QStringList* params) {
    // An empty method matches every request. `_dispatch` relies on this to test the path alone.
    if (!method.isEmpty() && method != request.method) return false;
    QStringList found;
    if (pattern.endsWith('*')) {
        const QString prefix = pattern.chopped(1);
        if (!request.path.startsWith(prefix)) return false;
        found << request.path.mid(prefix.size());
    } else {
        const QStringList want = pattern.split('/');
        const QStringList got = request.path.split('/');
        if (want.size() != got.size()) return false;
        for (qsizetype i = 0; i < want.size(); ++i) {
            // "/roles/:id/permissions" against "/roles/7/permissions" captures "7". An empty
            // segment never fills a ":name": it falls through to the comparison below and fails
            // there.
            if (want[i].startsWith(':') && !got[i].isEmpty()) found << got[i];
            else if (want[i] != got[i]) return false;
        }
    }
    // Written only on a full match, so a failed attempt leaves the caller's list as it was.
    if (params) *params = found;
    return true;
}

void FakeServer::_onNewConnection() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _onReadable(socket); });
        // The three containers are keyed by the socket's address, so its entries must go before
        // the socket is deleted.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            _early.remove(socket);
            _keepOpen.remove(socket);
            socket->deleteLater();
        });
        _buffers.insert(socket, {});
    }
}

void FakeServer::_onReadable(QTcpSocket* socket) {
    // While an answer is pending, the bytes stay unread in the socket; `_answered` fetches them
    // later.
    if (!_buffers.contains(socket)) return; // already answered
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        // Without this limit, a client that never ends its headers would make the buffer grow
        // without end.
        if (buffer.size() > kMaxHeaderBytes) socket->abort();
        return;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        // Taking the entry out stops further reading. The socket is not in `_keepOpen` at this
        // point, so `_write` closes the connection after the 400.
        _buffers.remove(socket);
        _write(socket, FakeResponse::failure(400, QStringLiteral("Malformed request line")));
        return;
    }
    FakeRequest request;
    request.method = requestLine[0].toUpper();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splitting at the line feed leaves a carriage return on each line, which the trim
        // removes. Lines without a name before a colon are skipped, and a repeated header keeps
        // its last value.
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    bool ok = true;
    const qsizetype length = request.headers.contains("content-length")
                                 ? request.headers.value("content-length").toLongLong(&ok)
                                 : 0;
    if (!ok || length < 0) {
        _buffers.remove(socket);
        _write(socket, FakeResponse::failure(400, QStringLiteral("Bad Content-Length")));
        return;
    }
    // The 4 is the length of the blank-line separator: with headers ending at 100 and a body of 20
    // bytes, 124 bytes are needed. Until then the buffer is kept, and the headers are parsed
    // afresh when more data arrives.
    if (buffer.size() < headerEnd + 4 + length) return; // body still arriving
    request.body = buffer.mid(headerEnd + 4, length);
    // What came after this request (the next one on the same connection) waits until it is
    // answered: the connection is read again once the answer is written.
    const QByteArray next = buffer.mid(headerEnd + 4 + length);
    // `buffer` refers to the entry removed here, so the body and the following bytes had to be
    // copied out first.
    _buffers.remove(socket);
    if (!next.isEmpty()) _early.insert(socket, next);

    const QUrl target(QString::fromLatin1(requestLine[1]));
    request.path = target.path(QUrl::FullyDecoded);
    // Read as a web server reads a query: "+" is a space, so only "%2B" is a plus.
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%20")));
    if (!_pathPrefix.isEmpty()) {
        if (!request.path.startsWith(_pathPrefix)) {
            // Recorded here because the request never reaches `_handle`. For the same reason it is
            // not marked to stay open, and the connection closes after the 404.
            _requests << request;
            emit requestReceived(request);
            _write(socket, FakeResponse::failure(404, QStringLiteral("Not found")));
            return;
        }
        request.path = request.path.mid(_pathPrefix.size());
    }
    _handle(socket, std::move(request));
}

void FakeServer::_handle(QTcpSocket* socket, FakeRequest request) {
    // Must happen before any answer is written, since `_write` takes the mark out again to choose
    // the Connection header.
    if (request.header("connection").toLower() != "close") _keepOpen.insert(socket);
    _requests << request;
    emit requestReceived(request);

    std::optional<FakeFault> fault;
    // The newest matching fault wins, and only that one is applied. A fault with `times` 2 goes to
    // 1 and then 0, after which it is passed over and an older fault or the route takes effect; a
    // negative count never runs down.
    for (auto it = _faults.rbegin(); it != _faults.rend(); ++it) {
        if (it->fault.times == 0 || !_match(it->method, it->pattern, request, nullptr)) continue;
        fault = it->fault;
        if (it->fault.times > 0) --it->fault.times;
        break;
    }

    // A staged failure or redirect is an answer like any other: its connection stays open for
    // the next request (a dropped or unanswered one does not).
    FakeResponse response;
    // With a staged status, a drop or no answer, the handler does not run, so the request changes
    // no state. In the other cases, a delayed answer included, it runs at once and only the
    // writing waits.
    if (fault && fault->status) {
        response = FakeResponse::failure(*fault->status, QStringLiteral("Staged failure"));
        response.location = fault->location;
    } else if (!(fault && (fault->dropConnection || fault->noAnswer))) {
        response = _dispatch(request);
    }
    // Only the body is replaced; the status and the content type stay as they were, also for a
    // staged failure.
    if (fault && fault->malformedBody) response.raw = QByteArray("<html>not json");

    // The client may disconnect during a delay, which deletes the socket. The guard then turns
    // null and the answer is dropped.
    QPointer<QTcpSocket> guard(socket);
    auto finish = [this, guard, response, fault] {
        if (!guard) return;
        // The socket has no entry in `_buffers` now, so whatever the client still sends is left
        // unread.
        if (fault && fault->noAnswer) return; // keep the connection open and silent
        if (fault && fault->dropConnection) {
            guard->abort();
            return;
        }
        _write(guard, response, fault ? fault->parts : 1, fault ? fault->partMs : 0);
    };
    if (fault && fault->delayMs > 0) QTimer::singleShot(fault->delayMs, this, finish);
    else finish();
}

FakeResponse FakeServer::_dispatch(FakeRequest& request) {
    bool pathKnown = false;
    // Goes from the newest route to the oldest, so a later route overrides an earlier one. A path
    // that matches under another method only is remembered, which separates 405 from 404.
    for (auto it = _routes.rbegin(); it != _routes.rend(); ++it) {
        QStringList params;
        if (!_match({}, it->pattern, request, &params)) continue;
        pathKnown = true;
        if (!it->method.isEmpty() && it->method != request.method) continue;
        // Set on the copy given to the handler; the request recorded earlier in `_requests` has no
        // params.
        request.params = params;
        // A handler may simply throw, for instance on a JSON type error: the client gets a 500
        // carrying the exception's text.
        try {
            return it->handler(request);
        } catch (const std::exception& e) {
            return FakeResponse::failure(500, QString::fromUtf8(e.what()));
        }
    }
    return pathKnown ? FakeResponse::failure(405, QStringLiteral("Method not allowed"))
                     : FakeResponse::failure(404, QStringLiteral("Not found"));
}

void FakeServer::_write(QTcpSocket* socket, const FakeResponse& response, int parts, int partMs) {
    const QByteArray body = response.raw ? *response.raw : QByteArray::fromStdString(response.body.dump());
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    if (!response.location.isEmpty()) head += "Location: " + response.location + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // The connection stays open for the client's next request (as a web server keeps it),
    // unless the request asked to close it or was malformed.
    const bool keepOpen = _keepOpen.remove(socket);
    // Removing the mark also reads it, so each request on a connection decides anew whether the
    // connection stays open.
    head += keepOpen ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket->write(head);
    // The body goes out in one piece unless there are at least two parts, a positive interval and
    // at least one byte for each part.
    if (parts <= 1 || partMs <= 0 || body.size() < parts) {
        socket->write(body);
        _answered(socket, keepOpen);
        return;
    }
    // A slow link: the body in parts, one now and the others a timer's step apart.
    const qsizetype size = (body.size() + parts - 1) / parts;
    // The part size is rounded up: 10 bytes in 4 parts gives 3, 3, 3 and 1. Rounding can also give
    // fewer parts than asked for, as 5 bytes in 4 parts go out as 2, 2 and 1.
    socket->write(body.left(size));
    // The timer is a child of the socket, so it ends with the socket if the client disconnects
    // midway.
    auto* timer = new QTimer(socket);
    timer->setInterval(partMs);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, body, size, keepOpen, at = size]() mutable {
        if (socket->state() != QAbstractSocket::ConnectedState) return timer->stop(); // the client gave up
        socket->write(body.mid(at, size));
        at += size;
        // `_answered` must wait for the last part, or the next answer could land in the middle of
        // this body.
        if (at < body.size()) return;
        timer->stop();
        timer->deleteLater();
        _answered(socket, keepOpen);
    });
    timer->start();
}

void FakeServer::_answered(QTcpSocket* socket, bool keepOpen) {
    if (!keepOpen) {
        // A closing connection answers nothing more, so requests that had already arrived behind
        // this one are dropped.
        _early.remove(socket);
        socket->disconnectFromHost();
        return;
    }
    // The new entry allows reading again and starts with the bytes that followed the last request,
    // if there were any.
    _buffers.insert(socket, _early.take(socket));
    // Data that has already arrived brings no new readyRead signal, so it has to be handled here
    // or a waiting request would stall.
    if (!_buffers.value(socket).isEmpty() || socket->bytesAvailable() > 0) _onReadable(socket);
}

// ---- users and sessions -------------------------------------------------------------------

const FakeServer::User* FakeServer::userByEmail(const QString& email) const {
    for (const User& u : _users)
        if (u.email.compare(email, Qt::CaseInsensitive) == 0) return &u;
    return nullptr;
}

const FakeServer::User* FakeServer::userById(qint64 id) const {
    // The pointer given back points into `_users`, so it must not be kept across adding or
    // removing a user.
    for (const User& u : _users)
        if (u.id == id) return &u;
    return nullptr;
}

qint64 FakeServer::addUser(User user) {
    // An id of 0 asks for the next free one. The counter then moves past any id given explicitly:
    // after adding a user with id 10, the next automatic id is 11 or higher.
    if (user.id == 0) user.id = _nextUserId;
    _nextUserId = std::max(_nextUserId, user.id + 1);
    _users.push_back(user);
    return user.id;
}

void FakeServer::updateUser(const User& user) {
    // The id selects the user to replace; an unknown id changes nothing. Tokens refer to ids, so
    // the user's sessions go on and see the new data.
    for (User& u : _users)
        if (u.id == user.id) u = user;
}

void FakeServer::removeUser(qint64 id) {
    _users.erase(std::remove_if(_users.begin(), _users.end(), [id](const User& u) { return u.id == id; }), _users.end());
    for (auto it = _tokens.begin(); it != _tokens.end();) it = it.value() == id ? _tokens.erase(it) : std::next(it);
}

QString FakeServer::issueToken(qint64 userId) {
    // The running number in front makes each token of this server distinct, and the part after the
    // bar is a random UUID in 32 hex digits.
    const QString token = QStringLiteral("%1|%2").arg(_nextToken++).arg(QUuid::createUuid().toString(QUuid::Id128));
    _tokens.insert(token, userId);
    return token;
}

void FakeServer::revokeToken(const QString& token) { _tokens.remove(token); }

const FakeServer::User* FakeServer::authenticate(const FakeRequest& request) const {
    const QString token = request.bearerToken();
    // Null covers a missing header, an unknown or revoked token and, through `userById`, a token
    // whose user does not exist.
    if (token.isEmpty() || !_tokens.contains(token)) return nullptr;
    return userById(_tokens.value(token));
}

Json FakeServer::userJson(const User& user) const {
    auto opt = [](const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); };
    Json j = Json::object();
    j["id"] = user.id;
    j["name"] = user.name.toStdString();
    j["email"] = user.email.toStdString();
    j["role"] = user.role.toStdString();
    j["shop_id"] = opt(user.shopId);
    j["branch_id"] = opt(user.branchId);
    // The seeded shop is built from `_shop`. Other shop ids are looked up in the state's
    // "paged_shops" rows, where the owner is stored as "owner_name"; without a matching row "shop"
    // stays null.
    if (user.shopId && *user.shopId == _shop.id) {
        j["shop"] = Json{{"id", _shop.id},
                         {"name", _shop.name.toStdString()},
                         {"phone", _shop.phone.toStdString()},
                         {"email", _shop.email.toStdString()},
                         {"owner", _shop.owner.toStdString()},
                         {"address", _shop.address.toStdString()},
                         {"status", _shop.status}};
    } else {
        j["shop"] = nullptr;
        const auto shops = _state.find("paged_shops");
        if (user.shopId && shops != _state.end() && shops->is_array()) {
            for (const Json& s : *shops) {
                if (s.value("id", qint64(0)) != *user.shopId) continue;
                j["shop"] = Json{{"id", s["id"]},      {"name", s["name"]},
                                 {"phone", s["phone"]}, {"email", s["email"]},
                                 {"owner", s["owner_name"]}, {"address", s["address"]},
                                 {"status", s["status"]}};
            }
        }
    }
    return j;
}

void FakeServer::_seed() {
    // The shop is set first because both users copy its id. On the new server, their id of 0
    // becomes 1 and 2.
    _shop = Shop{1, QStringLiteral("Demo Traders"), QStringLiteral("9800000001"), QStringLiteral("shop@demo.test"),
                 QStringLiteral("Asha Rao"), QStringLiteral("12 Market Road"), 1};
    addUser(User{0, QStringLiteral("Asha Rao"), QStringLiteral("admin@demo.test"), QStringLiteral("admin-pass-1"),
                 QStringLiteral("shop_admin"), _shop.id, std::nullopt, {}});
    addUser(User{0, QStringLiteral("Ravi Kumar"), QStringLiteral("staff@demo.test"), QStringLiteral("staff-pass-1"),
                 QStringLiteral("staff"), _shop.id, std::nullopt,
                 {QStringLiteral("sales.manage"), QStringLiteral("products.view"), QStringLiteral("customers.manage")}});
}

void FakeServer::_installSessionRoutes() {
    addRoute("POST", QStringLiteral("/login"), [this](const FakeRequest& r) {
        const Json body = r.json();
        // A body that is empty or not JSON arrives as null, so it fails the object check and gets
        // the same 422 as a missing field.
        if (!body.is_object() || !body.contains("email") || !body["email"].is_string() || !body.contains("password") ||
            !body["password"].is_string())
            return FakeResponse::failure(422, QStringLiteral("The email and password fields are required."));
        const User* user = userByEmail(QString::fromStdString(body["email"].get<std::string>()));
        // The password is compared exactly as sent.
        if (!user || user->password != QString::fromStdString(body["password"].get<std::string>()))
            return FakeResponse::json(Json{{"status", false}, {"message", "Invalid credentials"}});
        Json permissions = Json::array();
        for (const QString& p : user->permissions) permissions.push_back(p.toStdString());
        Json data = Json::object();
        // Each login adds a token and leaves the earlier ones valid, so one user can have several
        // sessions.
        data["token"] = issueToken(user->id).toStdString();
        data["user"] = userJson(*user);
        data["permissions"] = permissions;
        return FakeResponse::json(Json{{"status", true}, {"message", "Login successful"}, {"data", data}});
    });
    addRoute("GET", QStringLiteral("/me"), [this](const FakeRequest& r) {
        const User* user = authenticate(r);
        // Unlike a refused login, this is a real 401, and its body has no "status" key.
        if (!user) return FakeResponse::json(Json{{"message", "Unauthenticated."}}, 401);
        Json data = userJson(*user);
        Json permissions = Json::array();
        for (const QString& p : user->permissions) permissions.push_back(p.toStdString());
        // Here the permissions sit inside the user object, whereas "/login" puts them beside it.
        data["permissions"] = permissions;
        return FakeResponse::json(Json{{"status", true}, {"data", data}});
    });
}

} // namespace testsupport
