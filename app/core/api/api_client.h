#pragma once
// The program's one HTTP client for the back-end's REST interface. Every service sends its
// requests through ApiClient::instance(): it adds the JSON accept header and the bearer token,
// applies the time-outs, decodes the JSON answers and turns failures into ApiException.
// An HTTP 401 ends the stored session (see the .cpp for the exact rule). A request whose
// session changed (token saved or cleared) before its token was read is not sent.
//
// The token and the passwords go to the configured server only: a plain "http" address is
// refused unless its host is this computer (loopback), a server whose certificate the system
// does not trust gets nothing, and a redirect to another origin (scheme, host or port) is not
// followed; the request fails instead, as it does after five redirects in a row.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QCoroTask>
#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QIODevice;
class QNetworkAccessManager;

// A failed request. `statusCode` is the HTTP status of the server's answer, or 0 when no
// answer came (connection refused, time-out). `message` is the server's "message" when its
// answer carried one, else a short description. `body` is the decoded answer (null when there
// was none or it was not JSON). what() never contains a token, a password or a request body.
// `notSent` marks a request the client refused to send (see ApiClient::checkBaseUrl), or one it
// stopped before sending because the server's certificate is not trusted; its message says
// what to change or which server is not trusted.
class ApiException : public std::exception {
public:
    ApiException(int statusCode, QString message, nlohmann::ordered_json body = nullptr);
    const char* what() const noexcept override { return _what.c_str(); }

    int statusCode = 0;
    QString message;
    nlohmann::ordered_json body;
    bool notSent = false;

private:
    std::string _what;
};

class ApiClient : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    // The one client of the process, made at the first call.
    static ApiClient& instance();

    // Each completes with the decoded JSON body of a 2xx answer (null for an empty body) or
    // throws ApiException. `path` is relative to the base address ("/login", "/sales-uuid/" +
    // encodeSegment(uuid)); segments must already be percent-encoded by the caller.
    // A null `body` sends no body.
    QCoro::Task<Json> get(QString path, QUrlQuery query = {});
    QCoro::Task<Json> post(QString path, Json body = nullptr, QUrlQuery query = {});
    QCoro::Task<Json> put(QString path, Json body = nullptr, QUrlQuery query = {});
    QCoro::Task<Json> patch(QString path, Json body = nullptr, QUrlQuery query = {});
    QCoro::Task<Json> del(QString path, Json body = nullptr, QUrlQuery query = {});
    QCoro::Task<Json> send(QByteArray method, QString path, Json body, QUrlQuery query);
    // A GET whose 2xx answer is written to `sink` as it arrives, not decoded nor held whole in
    // memory (a large answer is read back in parts by its caller); failures as for get, and an
    // answer that cannot be written to `sink` fails with a message saying so.
    QCoro::Task<void> getInto(QString path, QUrlQuery query, std::shared_ptr<QIODevice> sink);

    // Percent-encodes one path segment ("a b/c" -> "a%20b%2Fc").
    static QString encodeSegment(const QString& segment);
    // The query text of both queries' items, in order, each name and value percent-encoded
    // but for letters, digits and "-._~" ("A+ Rice" -> "A%2B%20Rice"). Every request's query
    // goes out in this form.
    static QString encodeQuery(const QUrlQuery& first, const QUrlQuery& then);

    // The base address: MONDREL_API_BASE_URL, else "api_base_url" in mondrel.conf beside the
    // preferences (see configuredBaseUrl). Read once, when the client is made.
    QUrl baseUrl() const { return _baseUrl; }
    static QUrl configuredBaseUrl();
    // Why no request may go to `url`, or an empty text when it may: the address must be valid
    // and "https", or "http" to a loopback host (127.0.0.0/8, ::1, "localhost": the
    // development server and the tests), since every request carries the token or a password.
    static QString checkBaseUrl(const QUrl& url);
    // The failure of a redirect to another origin, which is never followed.
    static constexpr const char* kRedirectRefusedText = "The server redirected to another address";
    // The failure of a request that the server redirected within itself five times in a row.
    static constexpr const char* kRedirectLoopText = "The server redirected the request too many times";
    // mondrel.conf in the preferences' folder (also looked for in the application's config folder).
    static QString configFilePath();

    // Tests point the client at their fake server and shorten the time-out.
    void setBaseUrl(const QUrl& url) { _baseUrl = url; }
    void setTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }
    std::chrono::milliseconds timeout() const { return _timeout; }

    // How the session-expiry steps show "/login" alone. Installed by the entry (it hands the
    // root navigator over); empty until then, and expiry then navigates nowhere.
    static void setSessionExpiredNavigation(std::function<void()> showLoginAlone);

signals:
    // Emitted after the session-expiry steps of a 401 have run (whether they navigated or not).
    void sessionExpired();

private:
    // Gives the decoded body of a 2xx answer, or null when `sink` took it.
    QCoro::Task<Json> _exchange(QByteArray method, QString path, Json body, QUrlQuery query,
                                std::shared_ptr<QIODevice> sink);

    ApiClient();
    QCoro::Task<void> _expireSession();

    QNetworkAccessManager* _network = nullptr;
    QUrl _baseUrl;
    std::chrono::milliseconds _timeout{15000};
};
