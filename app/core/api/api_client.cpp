#include "core/api/api_client.h"

#include "core/json/json_readers.h"
#include "core/state/preferences.h"
#include "core/storage/secure_storage.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QSettings>
#include <QStandardPaths>
#include <QCoroNetworkReply>

#include <iostream>

namespace {

std::function<void()>& navigationHook() {
    static std::function<void()> hook;
    return hook;
}

QString describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Where a redirect answer points, resolved against the address it answered; empty when the
// answer is no redirect or names no place.
QUrl redirectTarget(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return {};
    const QByteArray location = reply.rawHeader("Location").trimmed();
    if (location.isEmpty()) return {};
    const QUrl target = reply.url().resolved(QUrl::fromEncoded(location));
    return target.isValid() ? target : QUrl();
}

// How far a server may send a request on within itself before it fails: a redirect loop stops
// after this many.
constexpr int kMaxRedirects = 5;

// The scheme, host and port of `url`: the server a message names ("https://shop.example:8443").
QString serverOf(const QUrl& url) {
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const QString scheme = a.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

} // namespace

ApiException::ApiException(int status, QString text, nlohmann::ordered_json answer)
    : statusCode(status), message(std::move(text)), body(std::move(answer)) {
    _what = statusCode > 0 ? QStringLiteral("HTTP %1: %2").arg(statusCode).arg(message).toStdString()
                           : message.toStdString();
}

ApiClient::ApiClient() : _network(new QNetworkAccessManager(this)), _baseUrl(configuredBaseUrl()) {
    // Redirects are followed by _exchange, not by the network layer: one followed there over a
    // connection the server keeps open sends the first request again on that connection, and
    // the answer to the followed request comes with an error ("cut off").
    _network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient& ApiClient::instance() {
    static ApiClient* client = new ApiClient; // lives until the process ends
    return *client;
}

void ApiClient::setSessionExpiredNavigation(std::function<void()> showLoginAlone) {
    navigationHook() = std::move(showLoginAlone);
}

QString ApiClient::configFilePath() {
    // mondrel.conf lies beside the preferences but is not one of them, so clearing the
    // preferences at logout leaves the server address in place.
    return QDir(QFileInfo(QSettings().fileName()).absolutePath()).filePath(QStringLiteral("mondrel.conf"));
}

QUrl ApiClient::configuredBaseUrl() {
    QString value = qEnvironmentVariable("MONDREL_API_BASE_URL").trimmed();
    if (value.isEmpty()) {
        QStringList candidates{configFilePath()};
        const QString appConfig = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!appConfig.isEmpty()) {
            const QString other = QDir(appConfig).filePath(QStringLiteral("mondrel.conf"));
            if (!candidates.contains(other)) candidates << other;
        }
        for (const QString& file : candidates) {
            if (!QFileInfo::exists(file)) continue;
            QSettings conf(file, QSettings::IniFormat);
            value = conf.value(QStringLiteral("api_base_url")).toString().trimmed();
            if (!value.isEmpty()) break;
        }
    }
    return QUrl(value);
}

QString ApiClient::checkBaseUrl(const QUrl& url) {
    if (url.isEmpty() || !url.isValid() || url.host().isEmpty())
        return QStringLiteral("No valid server address is configured: set api_base_url in mondrel.conf "
                              "(or MONDREL_API_BASE_URL) to the server's https address");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return {};
    const QString host = url.host();
    const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                          QHostAddress(host).isLoopback();
    if (scheme == QLatin1String("http") && loopback) return {};
    return QStringLiteral("The server address %1 is not secure: set api_base_url in mondrel.conf "
                          "(or MONDREL_API_BASE_URL) to an https address")
        .arg(serverOf(url));
}

QString ApiClient::encodeSegment(const QString& segment) {
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

QString ApiClient::encodeQuery(const QUrlQuery& first, const QUrlQuery& then) {
    // QUrlQuery leaves "+" (which servers read as a space) and other delimiters as they are;
    // every name and value is encoded here instead, all but letters, digits and "-._~".
    QStringList pairs;
    for (const QUrlQuery* query : {&first, &then}) {
        for (const auto& [name, value] : query->queryItems(QUrl::FullyDecoded))
            pairs << QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    }
    return pairs.join(QLatin1Char('&'));
}

QCoro::Task<ApiClient::Json> ApiClient::get(QString path, QUrlQuery query) {
    co_return co_await send("GET", std::move(path), nullptr, std::move(query));
}
QCoro::Task<ApiClient::Json> ApiClient::post(QString path, Json body, QUrlQuery query) {
    co_return co_await send("POST", std::move(path), std::move(body), std::move(query));
}
QCoro::Task<ApiClient::Json> ApiClient::put(QString path, Json body, QUrlQuery query) {
    co_return co_await send("PUT", std::move(path), std::move(body), std::move(query));
}
QCoro::Task<ApiClient::Json> ApiClient::patch(QString path, Json body, QUrlQuery query) {
    co_return co_await send("PATCH", std::move(path), std::move(body), std::move(query));
}
QCoro::Task<ApiClient::Json> ApiClient::del(QString path, Json body, QUrlQuery query) {
    co_return co_await send("DELETE", std::move(path), std::move(body), std::move(query));
}

QCoro::Task<void> ApiClient::getInto(QString path, QUrlQuery query, std::shared_ptr<QIODevice> sink) {
    const QByteArray method = "GET"; // named: see send
    Json none;
    co_await _exchange(method, std::move(path), std::move(none), std::move(query), std::move(sink));
}

QCoro::Task<ApiClient::Json> ApiClient::send(QByteArray method, QString path, Json body, QUrlQuery query) {
    std::shared_ptr<QIODevice> decoded; // named: a coroutine takes named values only
    co_return co_await _exchange(std::move(method), std::move(path), std::move(body), std::move(query), std::move(decoded));
}

QCoro::Task<ApiClient::Json> ApiClient::_exchange(QByteArray method, QString path, Json body, QUrlQuery query,
                                                  std::shared_ptr<QIODevice> sink) {
    // Base address + path: the base keeps its own path prefix, the path is appended as given
    // (already encoded by the caller).
    QString base = _baseUrl.toString(QUrl::FullyEncoded);
    while (base.endsWith('/')) base.chop(1);
    if (!path.startsWith('/')) path.prepend('/');
    if (const QString refusal = checkBaseUrl(_baseUrl); !refusal.isEmpty()) {
        ApiException notSent(0, refusal);
        notSent.notSent = true;
        throw notSent;
    }
    QUrl url(base + path);
    if (!url.isValid()) throw ApiException(0, QStringLiteral("Invalid request address"));
    if (!query.isEmpty()) url.setQuery(encodeQuery(QUrlQuery(url), query), QUrl::StrictMode);

    // The session this request belongs to: if the token is saved or cleared before it is
    // read below, the request is not sent under another session's token.
    const std::uint64_t session = SecureStorage::sessionGeneration();

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(static_cast<int>(_timeout.count()));

    // The token is read afresh for every request and remembered, so that a 401 can be matched
    // to the session it was sent under.
    const std::optional<QString> token = co_await SecureStorage::getToken();
    if (session != SecureStorage::sessionGeneration())
        throw ApiException(0, QStringLiteral("The session changed before the request was sent"));
    const bool carriesToken = token && !token->isEmpty();
    if (carriesToken) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    QByteArray payload;
    bool hasBody = !body.is_null();
    if (hasBody) {
        payload = QByteArray::fromStdString(body.dump());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }

    // A 2xx answer for a sink is written to it as it arrives: neither the reply nor this client
    // holds a large answer whole. Another answer (an error's, a redirect's) is kept to be read.
    QByteArray kept;
    QString sinkError;
    QNetworkReply* reply = nullptr;
    const auto take = [&reply, &kept, &sinkError, device = sink.get()] {
        const QByteArray part = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!device || status < 200 || status > 299) kept.append(part);
        else if (sinkError.isEmpty() && device->write(part) != part.size()) sinkError = device->errorString();
    };
    struct Disconnect {
        QMetaObject::Connection connection;
        ~Disconnect() { QObject::disconnect(connection); }
    } streaming;
    QVariant statusAttr;
    // The certificate failures of the connection: the request is then never sent (they are
    // never ignored), and the failure says the server is not trusted.
    QList<QSslError> untrusted;
    Disconnect certificates;
    for (int redirects = 0;; ++redirects) {
        reply = hasBody ? _network->sendCustomRequest(request, method, payload) : _network->sendCustomRequest(request, method);
        kept.clear();
        if (sink) streaming.connection = connect(reply, &QNetworkReply::readyRead, reply, take);
        certificates.connection = connect(reply, &QNetworkReply::sslErrors, reply,
                                          [&untrusted](const QList<QSslError>& errors) { untrusted = errors; });
        co_await reply;
        QObject::disconnect(streaming.connection);
        QObject::disconnect(certificates.connection);
        reply->deleteLater();
        statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A redirect carries the "Authorization" header (and, with 307 and 308, the body) to
        // where it points: only one within the same scheme, host and port is followed, at most
        // kMaxRedirects times in a row. Another (other origin, no "Location") fails the request
        // below, whatever its body says.
        const QUrl target = redirectTarget(*reply);
        if (target.isEmpty() || !sameOrigin(target, url)) break;
        if (redirects == kMaxRedirects) throw ApiException(statusAttr.toInt(), QString::fromLatin1(kRedirectLoopText));
        const int moved = statusAttr.toInt();
        if (moved != 307 && moved != 308 && method != "HEAD") {
            // As a browser does: the request that follows 301, 302 and 303 is a GET without a body.
            method = "GET";
            hasBody = false;
            payload.clear();
            request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        }
        request.setUrl(target);
    }

    const int answered = statusAttr.toInt();
    if (answered >= 300 && answered <= 399) throw ApiException(answered, QString::fromLatin1(kRedirectRefusedText));
    if (!statusAttr.isValid() && !untrusted.isEmpty()) {
        ApiException notSent(0, QStringLiteral("The server's certificate for %1 is not trusted (%2)")
                                    .arg(serverOf(reply->url()), untrusted.constFirst().errorString()));
        notSent.notSent = true;
        throw notSent;
    }
    if (!statusAttr.isValid()) {
        const auto err = reply->error();
        const QString text = (err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError)
                                 ? QStringLiteral("The server did not answer in time")
                                 : QStringLiteral("Could not reach the server (%1)").arg(reply->errorString());
        throw ApiException(0, text);
    }
    const int status = statusAttr.toInt();
    take();
    const QByteArray raw = std::move(kept);
    const bool success = status >= 200 && status <= 299;
    // A transfer cut short after the status came (the time-out between two parts of a long
    // answer, a dropped connection) leaves a part of the answer, often none at all: it is a
    // failure of its own, never an answer.
    if (success && reply->error() != QNetworkReply::NoError)
        throw ApiException(0, QStringLiteral("The server's answer was cut off (%1)").arg(reply->errorString()));
    if (success && sink) {
        if (!sinkError.isEmpty()) throw ApiException(0, QStringLiteral("The server's answer could not be kept (%1)").arg(sinkError));
        co_return Json();
    }

    Json decoded = nullptr;
    bool decodedOk = true;
    if (!raw.trimmed().isEmpty()) {
        decoded = Json::parse(raw.constBegin(), raw.constEnd(), nullptr, false);
        if (decoded.is_discarded()) {
            decoded = nullptr;
            decodedOk = false;
        }
    }

    if (success) {
        if (!decodedOk) throw ApiException(status, QStringLiteral("The server's answer is not JSON"));
        co_return decoded;
    }

    QString message;
    if (decoded.is_object() && decoded.contains("message") && decoded["message"].is_string())
        message = QString::fromStdString(decoded["message"].get<std::string>());
    if (message.isEmpty()) {
        message = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        if (message.isEmpty()) message = QStringLiteral("Request failed");
    }
    ApiException failure(status, message, decoded);

    if (status == 401 && carriesToken) {
        // A 401 ends the session only when the request went out under the token that is still
        // stored: an answer to a request sent under an older session must not end a newer one,
        // and one sent without a token (the login itself) ends none.
        bool sameSession = false;
        try {
            const std::optional<QString> now = co_await SecureStorage::getToken();
            sameSession = now.value_or(QString()) == token.value_or(QString());
        } catch (const std::exception& e) {
            std::cout << "❌ Logout error: " << e.what() << std::endl;
        }
        if (sameSession) co_await _expireSession();
    }
    throw failure;
}

QCoro::Task<void> ApiClient::_expireSession() {
    try {
        const std::optional<nlohmann::ordered_json> user = co_await SecureStorage::getUserJson();
        if (user) {
            const qint64 id = jsonio::lenientInt(*user, "id").value_or(0);
            state::Preferences::setBool(QStringLiteral("has_backup_%1").arg(id), true);
        }
        co_await SecureStorage::clear();
        if (const auto& hook = navigationHook()) hook();
        std::cout << "⚠️ Session expired → moved to login safely" << std::endl;
        emit sessionExpired();
    } catch (const std::exception& e) {
        std::cout << "❌ Logout error: " << describe(e).toStdString() << std::endl;
    }
}
