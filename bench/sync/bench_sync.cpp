// Times the products kind end to end against the fake server on 127.0.0.1:
//   push of 1,000 unsynced products (one request each),
//   pull of 10,000 changed products into an empty store,
//   list and search of 50,000 stored products, and a search right after a write of one,
//   list and search (by name and by phone digits) of 50,000 stored customers.
// Runs in a temporary HOME with its own store; prints times and records per second.
#include "../bench_support.h"
#include "core/data/sync_engine.h"
#include "features/products/product_kind.h"
#include "features/products/product_repository_mobile.h"
#include "features/products/product_service.h"
#include "features/customers/customer_repository_mobile.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <exception>

using jsonio::Json;
using testsupport::FakeSyncRoutes;
using bench::run;

namespace {

// Derives the rate from the time: 1,000 records in 500 ms print as 2000 records/s. `nanos` must
// not be zero, as it is the divisor.
void report(const char* what, int records, qint64 nanos) {
    bench::reportTime(what, nanos, 0, QStringLiteral("(%1 records, %2 records/s)").arg(records).arg(records / (nanos / 1e9), 0, 'f', 0));
}

// Picked by `i % 10`, so each word names every tenth product and every tenth customer.
const char* kWords[] = {"Rice", "Sugar", "Salt", "Oil", "Flour", "Tea", "Coffee", "Soap", "Dal", "Spice"};

// Everything follows from `i`. Product 4999 is "Spice 4999" with SKU-004999, barcode 890100004999,
// sale price 509 and purchase price 207.
Product makeProduct(int i) {
    Product p;
    p.uuid = QStringLiteral("bench-%1").arg(i);
    p.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
    p.barcode = QStringLiteral("8901%1").arg(i, 8, 10, QLatin1Char('0'));
    p.salePrice = 10 + i % 500;
    p.purchasePrice = 8 + i % 400;
    p.taxPercent = 5;
    p.status = true;
    p.translations.insert("en", QStringLiteral("%1 %2").arg(kWords[i % 10]).arg(i));
    p.translations.insert("ml", QStringLiteral("ഉൽപ്പന്നം %1").arg(i));
    return p;
}

// The uuids are those of `makeProduct`, so the first 1,000 coincide with the products of the push
// stage; the store is emptied between the two. Each product carries the same unit, category and
// bag unit, so the pull meets these related records 10,000 times over.
Json serverProduct(int i) {
    Json j = makeProduct(i).toJson();
    j["id"] = 100000 + i;
    j["updated_at"] = 1700000000000LL + i;
    j["device_id"] = "other-device";
    j["unit"] = Json{{"id", 9}, {"uuid", "unit-kg"}, {"code", "KG"}, {"name", "Kilogram"}, {"updated_at", 1}};
    j["category"] = Json{{"id", 5}, {"uuid", "cat-grocery"}, {"translations", Json{{"en", Json{{"name", "Grocery"}}}}}, {"updated_at", 1}};
    j["multi_units"] = Json::array({Json{{"unit_id", 10}, {"unit", Json{{"id", 10}, {"uuid", "unit-bag"}, {"name", "Bag"}, {"updated_at", 1}}}, {"conversion_factor", 25}}});
    return j;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::SyncWorld world;
    if (!world.listening) return 1;
    testsupport::FakeServer& server = world.server;

    ProductRepository repository;
    data::SyncEngine<ProductKind> engine(std::make_shared<ProductService>());
    QElapsedTimer timer;

    // Push 1,000 unsynced products.
    for (int i = 0; i < 1000; ++i) repository.createLocal(makeProduct(i));
    SyncOutcome pushOutcome;
    const data::SyncProgress noProgress;
    timer.start();
    run(engine.pushLocalChanges(noProgress, pushOutcome));
    // Uses the number really pushed, so failures lower both the count and the rate.
    report("push 1,000 unsynced products", pushOutcome.pushed, timer.nsecsElapsed());
    if (pushOutcome.pushFailed) std::printf("  (%d failed)\n", pushOutcome.pushFailed);

    // Pull 10,000 changed products into an empty store.
    bench::clearStore(); // the pull mark goes with the store
    for (int i = 0; i < 10000; ++i) FakeSyncRoutes::put(server, "products", serverProduct(i));
    SyncOutcome pullOutcome;
    timer.start();
    run(engine.pullServerChanges(pullOutcome));
    // Read once and kept, because the report, the goal line and `goalsMet` must all judge the same
    // time.
    const qint64 pullNanos = timer.nsecsElapsed();
    report("pull 10,000 changed products", 10000, pullNanos);
    if (!pullOutcome.pullOk) std::printf("  pull failed: %s\n", qPrintable(pullOutcome.errors.join("; ")));
    std::printf("  goal: under 2000 ms -> %s\n", pullNanos < 2'000'000'000LL ? "met" : "missed");

    // List and search 50,000 stored products.
    bench::clearStore();
    {
        // The enclosing block frees these 50,000 entities before the list and the searches are
        // timed.
        std::vector<ProductEntity> batch;
        batch.reserve(50000);
        for (int i = 0; i < 50000; ++i) {
            ProductEntity e;
            const Product p = makeProduct(i);
            e.uuid = p.uuid;
            ProductKind::applyLocal(e, p, true);
            // Set after `applyLocal`, so that the bench's own time and device stand whatever that
            // call writes.
            e.updatedAt = 1700000000000LL + i;
            e.deviceId = QStringLiteral("bench");
            batch.push_back(std::move(e));
        }
        // One call stores the whole batch directly in the box, without going through the
        // repository; this step is not timed.
        ObjectBoxStore::store().box<ProductEntity>().putMany(batch);
    }
    timer.start();
    const PaginatedProducts all = run(repository.loadProducts(QString()));
    report("list 50,000 stored products", static_cast<int>(all.items.size()), timer.nsecsElapsed());

    // Starts with the pull result and can only turn false from here on: the mean of each product
    // search and the slowest search after a write are added to it.
    bool goalsMet = pullNanos < 2'000'000'000LL;
    // By the pattern of `makeProduct` and ignoring case, "Coffee 4999" fits only Coffee 49996,
    // "sku-0499" fits the 100 products from 49,900 to 49,999, and the Malayalam text fits 11:
    // product 4999 and products 49,990 to 49,999.
    const QStringList searches = {"Coffee 4999", "sku-0499", "ഉൽപ്പന്നം 4999", "no such thing"};
    for (const QString& text : searches) {
        timer.start();
        (void)run(repository.loadProducts(text)); // the first search after the store was filled reads the keys
        // Kept apart from the mean below; it is printed but does not count towards the goal.
        const qint64 cold = timer.nsecsElapsed();
        timer.start();
        const int rounds = 10;
        int found = 0;
        for (int r = 0; r < rounds; ++r) found = static_cast<int>(run(repository.loadProducts(text)).items.size());
        const qint64 perSearch = timer.nsecsElapsed() / rounds;
        goalsMet = goalsMet && perSearch < 16'000'000;
        std::printf("search 50,000 for %-18s %5d found %8.2f ms per search %s; first after opening %.2f ms\n",
                    qPrintable("\"" + text + "\""), found, perSearch / 1e6,
                    perSearch < 16'000'000 ? "(goal under 16 ms met)" : "(goal under 16 ms missed)", cold / 1e6);
    }

    // A search right after saving one product, as a shop edits and looks it up again: the
    // write keeps the search keys up to date, so the search reads nothing again.
    {
        const int rounds = 20;
        qint64 worst = 0;
        qint64 total = 0;
        int found = 0;
        for (int r = 0; r < rounds; ++r) {
            // Products 0, 7, 14 up to 133 are edited. Their uuids match stored products, and no
            // product is edited twice.
            Product edited = makeProduct(r * 7);
            edited.salePrice += r + 1;
            // The new name makes one more product fit "edited coffee" in each round, so the search
            // should find r + 1 products after round r.
            edited.translations.insert("en", QStringLiteral("Edited Coffee %1").arg(r));
            repository.updateLocal(edited);
            // Restarted after the write, so the time is that of the search alone.
            timer.start();
            found = static_cast<int>(run(repository.loadProducts(QStringLiteral("edited coffee"))).items.size());
            const qint64 nanos = timer.nsecsElapsed();
            worst = std::max(worst, nanos);
            total += nanos;
        }
        // Judged by the slowest round, since a mean over 20 rounds could hide a single slow
        // search.
        const bool met = worst < 16'000'000;
        // `found` holds the count of the last round, by which time all 20 edits must show up. A
        // fast search that misses an edit therefore fails the goal.
        goalsMet = goalsMet && met && found == rounds;
        std::printf("search after a write of one product, 50,000 stored: %d rounds, %d found, %.2f ms mean, "
                    "%.2f ms worst %s\n",
                    rounds, found, total / 1e6 / rounds, worst / 1e6,
                    met ? "(goal under 16 ms met)" : "(goal under 16 ms missed)");
    }
    // List and search 50,000 stored customers: the search runs inside the store query.
    bench::clearStore();
    {
        std::vector<CustomerEntity> batch;
        batch.reserve(50000);
        for (int i = 0; i < 50000; ++i) {
            CustomerEntity e;
            e.uuid = QStringLiteral("customer-%1").arg(i);
            e.name = QStringLiteral("%1 Traders %2").arg(kWords[i % 10]).arg(i);
            // Multiplying by 7919 spreads the digits while keeping every phone different: i = 1
            // gives 9800007919. The largest product, 49,999 * 7919 = 395,942,081, still fits an
            // int.
            e.phone = QStringLiteral("98%1").arg(i * 7919 % 100000000, 8, 10, QLatin1Char('0'));
            // Only every third customer has an email, so the search also runs over records without
            // one.
            if (i % 3 == 0) e.email = QStringLiteral("c%1@example.in").arg(i);
            e.updatedAt = 1700000000000LL + i;
            e.deviceId = QStringLiteral("bench");
            batch.push_back(std::move(e));
        }
        ObjectBoxStore::store().box<CustomerEntity>().putMany(batch);
    }
    CustomerRepository customers;
    timer.start();
    const PaginatedCustomers everyCustomer = run(customers.loadCustomers(QString()));
    report("list 50,000 stored customers", static_cast<int>(everyCustomer.items.size()), timer.nsecsElapsed());
    // The numbers in names, uuids and emails stop at 49,999, so "98000" and "58913" can only be
    // found in a phone. "98000" begins the phone of customer 1, for example.
    const QStringList customerSearches = {"coffee traders 4999", "TEA", "98000", "58913", "no such thing"};
    for (const QString& text : customerSearches) {
        timer.start();
        const int rounds = 10;
        int found = 0;
        // There is no separate first search here, so its cost is part of the mean.
        for (int r = 0; r < rounds; ++r) found = static_cast<int>(run(customers.loadCustomers(text)).items.size());
        const qint64 perSearch = timer.nsecsElapsed() / rounds;
        std::printf("customers 50,000 for %-21s %5d found %8.2f ms per search %s\n",
                    qPrintable("\"" + text + "\""), found, perSearch / 1e6,
                    perSearch < 16'000'000 ? "(goal under 16 ms met)" : "(goal under 16 ms missed)");
    }
    std::printf("goals: %s\n", goalsMet ? "all met" : "missed");
    // A missed goal shows only in the printed text. The exit code is 1 only when the fake server
    // is not listening.
    return 0;
}
