// Times the sales kind:
//   100,000 stored sales of five lines each: list, number search, next invoice number cold,
//   once indexed, and after one more write;
//   push of 1,000 unsynced sales and pull of 10,000 changed sales against the fake server on
//   127.0.0.1.
// Runs in a temporary HOME with its own store; prints times and whether each goal is met.
#include "../bench_support.h"
#include "core/data/sync_engine.h"
#include "core/state/preferences.h"
#include "features/sales/sale_kind.h"
#include "features/sales/sale_repository_mobile.h"
#include "features/sales/sale_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

using jsonio::Json;
using testsupport::FakeSyncRoutes;
using bench::report;
using bench::run;

namespace {

// Everything follows from `i`, so each run stores the same data. For i = 9 the number is
// INV-B2-00003 (1 + 9 % 4, then 9 / 4 + 1 padded to five digits), and sale dates lie one second
// apart.
Sale makeSale(int i) {
    Sale s;
    s.uuid = QStringLiteral("bench-sale-%1").arg(i);
    s.invoiceNo = QStringLiteral("INV-B%1-%2").arg(1 + i % 4).arg(i / 4 + 1, 5, 10, QLatin1Char('0'));
    s.saleDate = QDateTime::fromMSecsSinceEpoch(1700000000000LL + i * 1000LL);
    for (int l = 0; l < 5; ++l) {
        SaleItem line;
        line.quantity = 1 + l;
        // Prices stay between 10.5 and 99.5. Sale 0 has prices 10.5 to 14.5 with quantities 1 to
        // 5, which gives a subtotal of 197.5.
        line.price = 10.5 + (i + l) % 90;
        line.conversionFactor = 1;
        line.total = line.quantity * line.price;
        s.subtotal += line.total;
        s.items.append(line);
    }
    s.total = s.subtotal;
    s.paidAmount = s.total;
    return s;
}

// The offset of 200,000 keeps the uuids and invoice numbers of pulled sales clear of those the
// other stages create from `i` up to 100,000.
Json serverSale(int i) {
    Sale s = makeSale(200000 + i);
    Json j = s.toJson();
    j["id"] = 500000 + i;
    j["updated_at"] = 1700000000000LL + i;
    j["device_id"] = "other-device";
    // The lines are rebuilt from the sale because each needs an `id` on top of what `toJson`
    // writes; the list then replaces the one in `j`.
    Json lines = Json::array();
    for (const SaleItem& l : s.items) {
        Json line = l.toJson();
        line["id"] = 1;
        lines.push_back(line);
    }
    j["items"] = lines;
    return j;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::SyncWorld world;
    if (!world.listening) return 1;
    testsupport::FakeServer& server = world.server;

    SaleRepository repository;
    data::SyncEngine<SaleKind> engine(std::make_shared<SaleService>());
    QElapsedTimer timer;

    // Push 1,000 unsynced sales.
    for (int i = 0; i < 1000; ++i) repository.createLocal(makeSale(i));
    SyncOutcome pushOutcome;
    const data::SyncProgress noProgress;
    timer.start();
    run(engine.pushLocalChanges(noProgress, pushOutcome));
    // Counts what was really pushed, so failed sales lower the figure. The goal is 3 seconds, in
    // nanoseconds.
    report("push 1,000 unsynced sales", pushOutcome.pushed, timer.nsecsElapsed(), 3'000'000'000LL);
    if (pushOutcome.pushFailed) std::printf("  (%d failed)\n", pushOutcome.pushFailed);

    // Pull 10,000 changed sales into an empty store.
    bench::clearStore();
    state::Preferences::clear();
    // The server is filled before the timer starts, so only the pull itself is measured.
    for (int i = 0; i < 10000; ++i) FakeSyncRoutes::put(server, "sales", serverSale(i));
    SyncOutcome pullOutcome;
    timer.start();
    run(engine.pullServerChanges(pullOutcome));
    report("pull 10,000 changed sales", 10000, timer.nsecsElapsed());
    if (!pullOutcome.pullOk) std::printf("  pull failed: %s\n", qPrintable(pullOutcome.errors.join("; ")));

    // 100,000 stored sales of five lines, written in batches as a pull would.
    bench::clearStore();
    timer.start();
    // Makes 20 batches of 5,000. The time reported covers building the entities as well as storing
    // them.
    for (int start = 0; start < 100000; start += 5000) {
        std::vector<SaleEntity> batch;
        batch.reserve(5000);
        for (int i = start; i < start + 5000; ++i) {
            SaleEntity e;
            const Sale s = makeSale(i);
            e.uuid = s.uuid;
            SaleKind::applyLocal(e, s, true);
            // Set after `applyLocal`, so these values stand whatever that call writes.
            e.updatedAt = 1700000000000LL + i;
            e.deviceId = QStringLiteral("bench");
            batch.push_back(std::move(e));
        }
        SaleKind::putMany(batch);
    }
    report("store 100,000 sales of five lines", 100000, timer.nsecsElapsed());

    timer.start();
    const qint64 coldBefore = timer.nsecsElapsed();
    // The stored numbers beginning INV-B2 run from 00001 to 25000 (i = 1 to 99,997), which is what
    // the printed result can be checked against.
    const QString first = repository.getNextInvoice(2);
    report("next invoice number, cold (index built)", 100000, timer.nsecsElapsed() - coldBefore);
    std::printf("  -> %s\n", qPrintable(first));
    timer.start();
    const int rounds = 100;
    for (int r = 0; r < rounds; ++r) (void)repository.getNextInvoice(2);
    // Gives the mean of 100 calls, held against a goal of 5 ms per call.
    report("next invoice number, once indexed", 100000, timer.nsecsElapsed() / rounds, 5'000'000LL);
    Sale one = makeSale(100000);
    one.uuid.clear();
    // makeSale(100000) brings INV-B1-25001. Replacing it puts the new sale in the same number
    // series that is asked for next, so the write matters to the timed call.
    one.invoiceNo = repository.getNextInvoice(2);
    repository.createLocal(one);
    timer.start();
    const QString afterWrite = repository.getNextInvoice(2);
    report("next invoice number, after one write", 100001, timer.nsecsElapsed(), 5'000'000LL);
    std::printf("  -> %s\n", qPrintable(afterWrite));

    timer.start();
    const PaginatedSales all = run(repository.loadSales(QString()));
    report("list 100,000 sales", static_cast<int>(all.items.size()), timer.nsecsElapsed());

    // Ignoring case, the first text fits one invoice number (i = 9,994), the second fits ten,
    // INV-B4-02490 to INV-B4-02499, and the third fits none.
    const QStringList searches = {"inv-b3-02499", "b4-0249", "no such number"};
    for (const QString& text : searches) {
        timer.start();
        (void)run(repository.loadSales(text)); // the first search after a write reads the keys again
        const qint64 cold = timer.nsecsElapsed();
        timer.start();
        const int searchRounds = 10;
        int found = 0;
        for (int r = 0; r < searchRounds; ++r) found = static_cast<int>(run(repository.loadSales(text)).items.size());
        // The mean leaves out the first search, which is kept in `cold` and printed without a
        // goal.
        const qint64 perSearch = timer.nsecsElapsed() / searchRounds;
        std::printf("search 100,000 for %-18s %6d found %8.2f ms per search %s; first after a write %.2f ms\n",
                    qPrintable("\"" + text + "\""), found, perSearch / 1e6,
                    perSearch < 16'000'000 ? "(goal under 16 ms met)" : "(goal under 16 ms missed)", cold / 1e6);
    }
    return 0;
}
