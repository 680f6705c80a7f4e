// A read shared out over the read pool: it returns only once every part has ended (the parts
// look at bytes of a read transaction the caller closes then), a failure included, and the store
// accesses refuse to write from a part.
#include "core/data/box_access.h"
#include "core/data/read_in_parts.h"
#include "core/objectbox/entities/entities.h"
#include "core/objectbox/object_box_store.h"
#include "objectbox.g.h"
#include "support/test_environment.h"

#include <QtTest>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <stdexcept>

namespace {

using Customers = data::BoxAccess<CustomerEntity, CustomerEntity_>;

} // namespace

class TestReadInParts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        QCoro::waitFor(ObjectBoxStore::init());
    }

    // Part 0 (the calling thread's) fails at once; the others go on until it has failed. The
    // failure is thrown only after they all ended.
    void aFailedPartIsThrownOnceEveryPartEnded() {
        std::atomic<bool> failed{false};
        std::atomic<int> ended{0};
        bool thrown = false;
        try {
            data::readInParts(4, [&](std::size_t part) {
                if (part == 0) {
                    failed = true;
                    throw std::runtime_error("part 0");
                }
                while (!failed) QThread::yieldCurrentThread();
                ++ended;
            });
        } catch (const std::runtime_error& e) {
            thrown = QByteArray(e.what()) == "part 0";
        }
        QVERIFY(thrown);
        QCOMPARE(ended.load(), 3);
        QVERIFY(!data::readingPart());
    }

    void aWriteFromAReadingPartIsRefused() {
        const std::uint64_t before = Customers::storedCount();
        std::atomic<int> refused{0};
        data::readInParts(2, [&](std::size_t part) {
            CustomerEntity c{.uuid = QStringLiteral("from-part-%1").arg(part), .name = QStringLiteral("Part")};
            try {
                Customers::put(c);
            } catch (const std::logic_error&) {
                ++refused;
            }
        });
        QCOMPARE(refused.load(), 2);
        QCOMPARE(Customers::storedCount(), before);
        // Once the read has ended the same write goes through.
        CustomerEntity c{.uuid = QStringLiteral("after"), .name = QStringLiteral("After")};
        Customers::put(c);
        QCOMPARE(Customers::storedCount(), before + 1);
    }

private:
    std::unique_ptr<testsupport::TestEnvironment> _env;
};

QTEST_GUILESS_MAIN(TestReadInParts)
#include "tst_read_in_parts.moc"
