// What is derived from a kind's writes (its search keys and the links beside them, the
// documents' numbering index, the write count that unsynced counts and read lists are taken
// at) follows only writes that commit: a write whose commit fails on a full disk, or that is
// given up by an exception inside it, leaves all of it as it was, and the same write committed
// later moves it. This test program stands in for the system's write calls (the ones the store
// writes its pages with) and its free-space query, so that a commit can find the disk full.
#include <QtTest>

#include "core/data/sync_engine.h"
#include "core/objectbox/object_box_store.h"
#include "features/customers/customer_kind.h"
#include "features/products/product_repository_mobile.h"
#include "features/sales/sale_repository_mobile.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <dlfcn.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

using testsupport::awaitTask;

namespace {

bool g_diskFull = false;

template <class F> F next(const char* name) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" __attribute__((visibility("default"))) ssize_t pwrite(int fd, const void* buf, size_t size, off_t at)
{
    static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (g_diskFull) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, size, at);
}

extern "C" __attribute__((visibility("default"))) ssize_t writev(int fd, const struct iovec* iov, int count)
{
    static auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (g_diskFull) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, iov, count);
}

extern "C" __attribute__((visibility("default"))) int statvfs(const char* path, struct statvfs* out)
{
    static auto real = next<int (*)(const char*, struct statvfs*)>("statvfs");
    const int rc = real(path, out);
    if (rc == 0 && g_diskFull) out->f_bavail = out->f_bfree = 0;
    return rc;
}

namespace {

CustomerEntity storeCustomer(const QString& uuid) {
    CustomerEntity c;
    c.uuid = uuid;
    c.name = uuid;
    c.synced = true;
    c.updatedAt = 1;
    CustomerKind::put(c);
    return c;
}

// What the tests compare before and after a write: everything derived from the products' and
// the sales' writes, as the program reads it.
struct Derived {
    std::vector<std::uint64_t> productIds;                   // the whole list, from the keys
    QStringList foundBasmati, foundJasmine;                  // the list's search
    QStringList counterBasmati, counterJasmine;              // the counter's pages
    std::vector<std::pair<std::uint64_t, std::uint64_t>> saleLinks; // each sale's party link
    std::vector<std::uint64_t> foundNumber;                  // sales found by the new number
    QString nextNumber;
    bool newNumberHeld = false;
    std::pair<std::uint64_t, std::uint64_t> productMark, saleMark;
    int unsyncedProducts = 0, unsyncedSales = 0;

    bool operator==(const Derived&) const = default;
};

QStringList uuidsOf(ProductRepository::Pages pages) {
    QStringList read;
    for (const Product& p : pages.next(1000)) read << p.uuid;
    return read;
}

Derived derived(const ProductRepository& products, const SaleRepository& sales) {
    Derived d;
    d.productIds = products.listedIds(QString());
    for (const ProductEntity& e : products.searchInMemory(QStringLiteral("basmati"))) d.foundBasmati << e.uuid;
    for (const ProductEntity& e : products.searchInMemory(QStringLiteral("jasmine"))) d.foundJasmine << e.uuid;
    d.counterBasmati = uuidsOf(products.pagesOf(QStringLiteral("basmati"), std::nullopt));
    d.counterJasmine = uuidsOf(products.pagesOf(QStringLiteral("jasmine"), std::nullopt));
    sales.idsWhereKey([&d](std::uint64_t id, QStringView, std::uint64_t link) {
        d.saleLinks.emplace_back(id, link);
        return true;
    });
    d.foundNumber = sales.listedIds(QStringLiteral("inv-b1-00009"));
    d.nextNumber = sales.getNextInvoice(1);
    d.newNumberHeld = SaleKind::Numbers::holds(QStringLiteral("INV-B1-00009"));
    d.productMark = products.writeMark();
    d.saleMark = sales.writeMark();
    d.unsyncedProducts = products.getUnsyncedCount();
    d.unsyncedSales = sales.getUnsyncedCount();
    return d;
}

} // namespace

class TestCommittedWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        awaitTask(ObjectBoxStore::init());
    }
    void init() { QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit())); }
    void cleanup() { g_diskFull = false; }

    // A pull's part: a stored product renamed, 300 new products, a stored sale renumbered and
    // linked to another customer, stored together (or each on its own) and failing.
    void failedWriteLeavesDerivedDataAsItWas_data() {
        QTest::addColumn<bool>("together"); // in one transaction (inOneWrite)
        QTest::addColumn<bool>("diskFull"); // the commit fails; else an exception gives the write up
        QTest::newRow("one transaction, its commit on a full disk") << true << true;
        QTest::newRow("one transaction, given up by an exception") << true << false;
        QTest::newRow("each write on its own, on a full disk") << false << true;
    }
    void failedWriteLeavesDerivedDataAsItWas() {
        QFETCH(bool, together);
        QFETCH(bool, diskFull);
        const CustomerEntity asha = storeCustomer("asha"), ravi = storeCustomer("ravi");
        ProductEntity rice;
        rice.uuid = "basmati";
        rice.translationsJson = R"({"en":"Basmati Rice"})";
        rice.synced = true;
        rice.updatedAt = 100;
        ProductKind::put(rice);
        SaleEntity sale;
        sale.uuid = "sale";
        sale.invoiceNo = "INV-B1-00001";
        sale.customer.setTargetId(static_cast<std::uint64_t>(asha.id));
        sale.synced = true;
        sale.updatedAt = 100;
        SaleKind::put(sale);

        const ProductRepository products;
        const SaleRepository sales;
        const Derived before = derived(products, sales); // the keys and the numbers read, following
        QCOMPARE(before.foundBasmati, QStringList{"basmati"});
        QCOMPARE(before.counterBasmati, QStringList{"basmati"});
        QCOMPARE(before.nextNumber, QString("INV-B1-00002"));
        QCOMPARE(before.saleLinks.size(), std::size_t(1));
        QCOMPARE(before.saleLinks.front().second, std::uint64_t(asha.id));

        // Taken afresh for each attempt: a failed one gives back the ids it gave new records.
        const auto writes = [&] {
            std::vector<std::function<void()>> w;
            w.push_back([rice]() mutable {
                rice.translationsJson = R"({"en":"Jasmine Rice"})";
                rice.synced = false;
                rice.updatedAt = 200;
                ProductKind::put(rice);
            });
            w.push_back([] {
                std::vector<ProductEntity> pulled(300);
                for (std::size_t i = 0; i < pulled.size(); ++i) {
                    pulled[i].uuid = QStringLiteral("pulled-%1").arg(i);
                    pulled[i].translationsJson = R"({"en":"Jasmine Rice"})";
                    pulled[i].updatedAt = 300;
                }
                ProductKind::putMany(pulled);
            });
            w.push_back([sale, ravi]() mutable {
                sale.invoiceNo = "INV-B1-00009";
                sale.customer.setTargetId(static_cast<std::uint64_t>(ravi.id));
                sale.synced = false;
                sale.updatedAt = 200;
                SaleKind::put(sale);
            });
            return w;
        };

        int failures = 0;
        const auto attempt = [&](const std::function<void()>& write) {
            try {
                write();
            } catch (const objectstore::StoreException& e) {
                QVERIFY2(diskFull && QString::fromUtf8(e.what()).contains("is full"), e.what());
                ++failures;
            } catch (const std::runtime_error& e) {
                QVERIFY2(!diskFull, e.what());
                ++failures;
            }
        };
        g_diskFull = diskFull;
        if (together) {
            attempt([&] {
                ProductKind::inOneWrite([&] {
                    for (const auto& write : writes()) write();
                    if (!diskFull) throw std::runtime_error("given up");
                });
            });
            QCOMPARE(failures, 1);
        } else {
            for (const auto& write : writes()) attempt(write);
            QCOMPARE(failures, 3);
        }
        g_diskFull = false;

        const Derived after = derived(products, sales);
        QCOMPARE(after.productIds, before.productIds);
        QCOMPARE(after.foundBasmati, before.foundBasmati);
        QCOMPARE(after.foundJasmine, QStringList());
        QCOMPARE(after.counterJasmine, QStringList());
        QCOMPARE(after.counterBasmati, before.counterBasmati);
        QCOMPARE(after.saleLinks, before.saleLinks);
        QCOMPARE(after.foundNumber, before.foundNumber);
        QCOMPARE(after.nextNumber, before.nextNumber);
        QCOMPARE(after.newNumberHeld, false);
        QCOMPARE(after.productMark, before.productMark);
        QCOMPARE(after.saleMark, before.saleMark);
        QCOMPARE(after.unsyncedProducts, before.unsyncedProducts);
        QCOMPARE(after.unsyncedSales, before.unsyncedSales);
        // Read again from the store, the same.
        QCOMPARE(derived(ProductRepository(), SaleRepository()), after);

        // With room again the same write commits, and everything follows it.
        ProductKind::inOneWrite([&] {
            for (const auto& write : writes()) write();
        });
        const Derived committed = derived(products, sales);
        QCOMPARE(committed.productIds.size(), std::size_t(301));
        QCOMPARE(committed.foundBasmati, QStringList());
        QCOMPARE(committed.foundJasmine.size(), 301);
        QCOMPARE(committed.counterJasmine.size(), 301);
        QCOMPARE(committed.saleLinks.front().second, std::uint64_t(ravi.id));
        QCOMPARE(committed.foundNumber.size(), std::size_t(1));
        QCOMPARE(committed.nextNumber, QString("INV-B1-00010"));
        QVERIFY(committed.newNumberHeld);
        QVERIFY(committed.productMark != before.productMark);
        QVERIFY(committed.saleMark != before.saleMark);
        QCOMPARE(committed.unsyncedProducts, before.unsyncedProducts + 301);
        QCOMPARE(committed.unsyncedSales, before.unsyncedSales + 1);
        QCOMPARE(derived(ProductRepository(), SaleRepository()), committed);
    }
};

QTEST_GUILESS_MAIN(TestCommittedWrites)
#include "tst_committed_writes.moc"
