// mondrel-devserver: the in-memory REST server of the tests as a program, so that mondrel can
// be tried on a machine without a back-end. Seeded with one shop, its administrator and a staff
// user (their passwords are made afresh at every start and printed), and a customer, a supplier
// and an account head with a receipt and a payment, so that the voucher form shows a balance,
// and branches and two months of documents and vouchers that fill every report; a small
// catalogue with categories for the counter screens.
//
//   mondrel-devserver [--port N] [--port-file FILE]
//
// --port 0 (the default) picks a free port; --port-file receives the port once it listens.
//
// MONDREL_DEVSERVER_SLOW_SEARCH_MS=N slows the server-paged lists ("/stocks", "/shops",
// "/users") for trying late answers by hand: a page is answered after N ms divided by one more
// than the length of its search text, so the answers to fast typing arrive newest first.
//
// MONDREL_DEVSERVER_FAIL lists routes to answer with a server error (500), to try how the
// program meets a failing server: "METHOD /path" items separated by commas, with the patterns
// of FakeServer::addRoute ("GET /sales-changed, POST /sales-upsert").
#include "support/fake_counter_seed.h"
#include "support/fake_server.h"
#include "support/fake_purchase_routes.h"
#include "support/fake_report_routes.h"
#include "support/fake_sale_seed.h"
#include "support/fake_voucher_routes.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>
#include <iostream>

namespace {

QString randomPassword() {
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 12; ++i)
        out += QChar(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return out;
}

// The delay of a paged list's answer under MONDREL_DEVSERVER_SLOW_SEARCH_MS: shorter search
// texts wait longer.
int slowSearchDelay(int slowMs, const testsupport::FakeRequest& request) {
    static const QStringList paged{QStringLiteral("/stocks"), QStringLiteral("/shops"), QStringLiteral("/users")};
    if (request.method != "GET" || !paged.contains(request.path)) return 0;
    const QString search = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    return slowMs / int(search.size() + 1);
}

int usage(const char* message) {
    std::cerr << "mondrel-devserver: " << message << "\nusage: mondrel-devserver [--port N] [--port-file FILE]"
              << std::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    quint16 port = 0;
    QString portFile;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--port" && i + 1 < args.size()) {
            bool ok = false;
            const uint p = args[++i].toUInt(&ok);
            if (!ok || p > 65535) return usage("--port needs a number from 0 to 65535");
            port = static_cast<quint16>(p);
        } else if (args[i] == "--port-file" && i + 1 < args.size()) {
            portFile = args[++i];
        } else {
            return usage("unknown argument");
        }
    }

    testsupport::FakeServer server;
    testsupport::seedPartyHistory(server);
    testsupport::seedPurchaseMasters(server);
    testsupport::seedReportHistory(server);
    testsupport::seedCounterCatalogue(server);
    testsupport::seedSaleDocuments(server);
    for (testsupport::FakeServer::User user : server.users()) {
        user.password = randomPassword();
        server.updateUser(user);
    }
    const int slowSearchMs = qEnvironmentVariableIntValue("MONDREL_DEVSERVER_SLOW_SEARCH_MS");
    if (slowSearchMs > 0) {
        // The server looks for a staged fault right after announcing a request: a one-time
        // delay staged here applies to that request alone.
        QObject::connect(&server, &testsupport::FakeServer::requestReceived, &server,
                         [&server, slowSearchMs](const testsupport::FakeRequest& request) {
                             server.clearFaults();
                             if (const int delay = slowSearchDelay(slowSearchMs, request); delay > 0)
                                 server.setFault(request.method, request.path, {.delayMs = delay, .times = 1});
                         });
    }
    for (const QString& item : qEnvironmentVariable("MONDREL_DEVSERVER_FAIL").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 2 || !parts[1].startsWith(QLatin1Char('/')))
            return usage("MONDREL_DEVSERVER_FAIL takes \"METHOD /path\" items separated by commas");
        server.addRoute(parts[0].toUpper().toLatin1(), parts[1], [](const testsupport::FakeRequest&) {
            return testsupport::FakeResponse::failure(500, QStringLiteral("Server Error"));
        });
        std::cout << "Failing with 500: " << item.trimmed().toStdString() << "\n";
    }
    if (!server.listen(port)) return usage("cannot listen on 127.0.0.1 at that port");

    std::cout << "mondrel-devserver listening on " << server.baseUrl().toString().toStdString() << "\n";
    std::cout << "Shop: " << server.shop().name.toStdString() << "\n";
    for (const auto& user : server.users())
        std::cout << "  " << user.role.toStdString() << "  e-mail: " << user.email.toStdString()
                  << "  password: " << user.password.toStdString() << "\n";
    std::cout << std::flush;

    if (!portFile.isEmpty()) {
        QSaveFile f(portFile);
        if (!f.open(QIODevice::WriteOnly)) return usage("cannot write the port file");
        f.write(QByteArray::number(server.port()));
        if (!f.commit()) return usage("cannot write the port file");
    }
    return app.exec();
}
