// Times the purchases kind over 20,000 stored purchases of five lines each (and 4,000 returns
// against them): the list (its first page, as the list screen shows it first, and the whole
// list), a number search, the next purchase number (cold, and after one
// more write) and the tally of what earlier returns took back of one purchase, as the return
// form reads it. Runs in a temporary HOME with its own store; prints times and whether each
// goal is met.
#include "../bench_support.h"
#include "features/purchase_return/purchase_return_lines.h"
#include "features/purchase_return/purchase_return_repository_mobile.h"
#include "features/purchases/purchase_repository_mobile.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <cstdio>

using bench::report;
using bench::run;

namespace {

// Both the uuid and the id follow from n alone, so the products main stores and the lines
// makePurchase builds refer to the same five records: product(3) is bench-product-3 with id 1003.
Product product(int n) {
    Product p;
    p.uuid = QStringLiteral("bench-product-%1").arg(n);
    p.id = 1000 + n;
    return p;
}

// Depends on i only, so a purchase can be built again later instead of being read back; main
// relies on this for the lines of the returns and for the tally's source.
Purchase makePurchase(int i) {
    Purchase p;
    p.uuid = QStringLiteral("bench-purchase-%1").arg(i);
    // i % 4 picks one of four series and i / 4 + 1 counts within it, padded to five digits. For i
    // = 9994 that is series 3 and number 2499, so PUR-B3-02499, one of the texts searched for
    // below.
    p.invoiceNo = QStringLiteral("PUR-B%1-%2").arg(1 + i % 4).arg(i / 4 + 1, 5, 10, QLatin1Char('0'));
    // One second apart, so no two purchases share a date and a higher i is newer.
    p.purchaseDate = QDateTime::fromMSecsSinceEpoch(1700000000000LL + i * 1000LL);
    for (int l = 0; l < 5; ++l) {
        PurchaseItem line;
        line.product = product(l);
        line.unitId = 1 + l % 2;
        line.quantity = 10 + l;
        // Prices run from 10.5 to 99.5 and start over every 90 steps of i + l.
        line.price = 10.5 + (i + l) % 90;
        line.conversionFactor = 1;
        line.total = line.quantity * line.price;
        p.subtotal += line.total;
        p.items.append(line);
    }
    p.total = p.subtotal;
    p.paid = p.total;
    return p;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testsupport::TestEnvironment env;
    testsupport::FakePluginRegistry plugins;
    run(ObjectBoxStore::init());
    // One product for each value of l in makePurchase, stored before the purchases whose lines
    // name them.
    for (int n = 0; n < 5; ++n) {
        ProductEntity e;
        e.uuid = product(n).uuid;
        e.serverId = product(n).id;
        e.updatedAt = 1;
        ProductKind::put(e);
    }

    PurchaseRepository purchases;
    PurchaseReturnRepository returns;
    QElapsedTimer timer;

    timer.start();
    // Ten batches, so no more than 2,000 entities are held at once. The time reported covers
    // building the purchases and filling the entities as well as the writes.
    for (int start = 0; start < 20000; start += 2000) {
        std::vector<PurchaseEntity> batch;
        batch.reserve(2000);
        for (int i = start; i < start + 2000; ++i) {
            PurchaseEntity e;
            const Purchase p = makePurchase(i);
            e.uuid = p.uuid;
            PurchaseKind::applyLocal(e, p, true);
            e.updatedAt = 1700000000000LL + i;
            e.deviceId = QStringLiteral("bench");
            batch.push_back(std::move(e));
        }
        PurchaseKind::putMany(batch);
    }
    report("store 20,000 purchases of five lines", 20000, timer.nsecsElapsed());

    // Two returns against every fifth purchase.
    std::vector<PurchaseReturnEntity> returnBatch;
    for (int i = 0; i < 20000; i += 5) {
        // Dereferenced without a check: every i here is below 20,000, so its purchase was stored
        // by the loop above. Storing fewer purchases there means lowering this bound too.
        const PurchaseEntity source = *PurchaseKind::findByUuid(QStringLiteral("bench-purchase-%1").arg(i));
        for (int k = 0; k < 2; ++k) {
            PurchaseReturn r;
            r.uuid = QStringLiteral("bench-return-%1-%2").arg(i).arg(k);
            r.purchase = PurchaseKind::toReference(source);
            r.invoiceNo = QStringLiteral("RET-%1-%2").arg(i).arg(k);
            // Only the first two of the five lines are returned, one unit each time, so the two
            // returns together take 2 of the 10 units on the first line.
            for (const PurchaseItem& line : makePurchase(i).items.mid(0, 2)) {
                PurchaseItem back = line;
                back.quantity = 1;
                r.items.append(back);
            }
            PurchaseReturnEntity e;
            e.uuid = r.uuid;
            PurchaseReturnKind::applyLocal(e, r, true);
            e.updatedAt = 1700000000000LL + i;
            returnBatch.push_back(std::move(e));
        }
    }
    // Written in one call and left out of the figures, as the timer starts afresh after it.
    PurchaseReturnKind::putMany(returnBatch);

    timer.start();
    const std::vector<PurchaseEntity> records = PurchaseKind::liveNewestFirst();
    report("  of which reading the records", static_cast<int>(records.size()), timer.nsecsElapsed());
    timer.start();
    int lines = 0;
    for (const PurchaseEntity& e : records) lines += static_cast<int>(e.items.size());
    report("  of which reading their lines", lines, timer.nsecsElapsed());

    // What the purchase list shows first: the list controller reads the ids of the whole list
    // (no record read), publishes the first page's records, then reads the rest in steps.
    timer.start();
    // The timer covers both the ids of the whole list and the first 100 records, since the page
    // cannot appear before both are there.
    const std::vector<std::uint64_t> listed = purchases.listedIds(QString());
    const QList<Purchase> firstPage = purchases.modelsOf(listed, 0, 100);
    report("list 20,000 purchases: first page shown", static_cast<int>(firstPage.size()), timer.nsecsElapsed(),
           300'000'000LL);
    timer.start();
    // Starts from the page already read and goes on at 100, so no record is read twice. With
    // 20,000 ids the last step begins at 19,100 and asks for 1,000 where 900 are left, so it
    // counts on modelsOf stopping at the end of the list.
    QList<Purchase> stepped = firstPage;
    for (std::size_t from = 100; from < listed.size(); from += 1000) stepped.append(purchases.modelsOf(listed, from, 1000));
    report("  then the rest, in steps of 1,000", static_cast<int>(stepped.size()), timer.nsecsElapsed());

    timer.start();
    const PaginatedPurchases all = run(purchases.loadPurchases(QString()));
    report("list 20,000 purchases, all read at once", static_cast<int>(all.items.size()), timer.nsecsElapsed());

    // A whole number typed in lower case, a part that occurs in ten stored numbers (B4-02490 to
    // B4-02499, letter case aside), and a text that occurs in none.
    for (const QString& text : {QStringLiteral("pur-b3-02499"), QStringLiteral("b4-0249"), QStringLiteral("no such")}) {
        (void)run(purchases.loadPurchases(text)); // builds the keys once
        timer.start();
        const int rounds = 10;
        int found = 0;
        for (int r = 0; r < rounds; ++r) found = static_cast<int>(run(purchases.loadPurchases(text)).items.size());
        // The mean of the ten searches in nanoseconds; the warm-up search before the timer is not
        // part of it.
        const qint64 per = timer.nsecsElapsed() / rounds;
        std::printf("search 20,000 for %-16s %6d found %8.2f ms per search %s\n", qPrintable("\"" + text + "\""),
                    found, per / 1e6, per < 20'000'000 ? "(goal under 20 ms met)" : "(goal under 20 ms missed)");
    }

    // Has to stay the first getNextInvoice call of the run, or the figure is no longer the cold
    // one.
    timer.start();
    const QString cold = purchases.getNextInvoice(2);
    report("next purchase number, cold (index built)", 20000, timer.nsecsElapsed(), 20'000'000LL);
    std::printf("  -> %s\n", qPrintable(cold));
    // Index 20000 is one past the stored range, so this purchase is the newest by date. Its own
    // number, PUR-B1-05001, gives way to the one just proposed, so the second call is timed right
    // after a write that used the first call's answer.
    Purchase one = makePurchase(20000);
    one.uuid.clear();
    one.invoiceNo = cold;
    purchases.createLocal(one);
    timer.start();
    const QString after = purchases.getNextInvoice(2);
    report("next purchase number, after one write", 20001, timer.nsecsElapsed(), 20'000'000LL);
    std::printf("  -> %s\n", qPrintable(after));

    // 10000 is a multiple of five, so this purchase is among those that were given returns;
    // another index might have nothing to tally.
    const Purchase source = makePurchase(10000);
    timer.start();
    const int rounds = 20;
    double balance = 0;
    // Each round reads the returns again and works out the lines from them, so the mean covers the
    // whole path and not just the arithmetic. The last balance is kept for printing.
    for (int r = 0; r < rounds; ++r) {
        const QList<PurchaseReturn> earlier = returns.returnsOfPurchase(source.uuid);
        const QList<ReturnItemUI> lines = returnLinesFor(source.items, ReturnedBefore::of(earlier, source.uuid));
        balance = lines.first().balance;
    }
    report("a return's tally (returns of one purchase)", 4000, timer.nsecsElapsed() / rounds, 20'000'000LL);
    std::printf("  -> first line's balance %.1f of %.1f\n", balance, source.items.first().quantity);
    return 0;
}
