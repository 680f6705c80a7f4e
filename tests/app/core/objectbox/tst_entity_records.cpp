// Every record type round-trips through the store with every field; optional fields come back
// absent and are not stored; lines and vouchers that share a layout encode to equal bytes;
// lists, links, unique uuids and the query holders behave as the repositories rely on.
#include "core/objectbox/entities/entities.h"
#include "core/objectbox/object_box_store.h"
#include "objectbox.g.h"
#include "support/test_environment.h"
#include "entity_test_support.h"

#include <QtTest>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>

using namespace storetest;

namespace {

// Puts a record with every field set (or every optional none), reads it back and checks
// every field, the stored slots and the vtable length.
template <class T>
void roundTrip(bool optionalsAbsent) {
    // Reached through the roundTrips() table, with the Qt Test macros inside. A failing check
    // returns from this function at once, so the later steps can count on the earlier ones having
    // held.
    auto box = ObjectBoxStore::store().box<T>();
    T record{};
    // Seed 7 makes the values traceable: a plain integer at property 3 becomes 7000000000003 and a
    // plain double there becomes 7003.25. Links get target 424242, or 0 when optionals are absent.
    // No record is stored here under 424242, so the check concerns the link's id and not its
    // target.
    fill(record, 7, optionalsAbsent, 424242);
    // fill() leaves property 1 alone, so the id is still 0 here and the box picks one. The put
    // also writes that id back into the record, which the comparison with record.id confirms and
    // the later lookups depend on.
    const auto id = box.put(record);
    QVERIFY(id > 0);
    QCOMPARE(record.id, static_cast<std::int64_t>(id));

    const std::optional<T> back = box.get(id);
    QVERIFY(back.has_value());
    QCOMPARE(back->id, record.id);
    // difference() returns an empty text when all fields match, so a failure shows the number of
    // the first property that differs instead of just "not equal".
    QCOMPARE(difference(*back, record), QString());

    // Reading back through the box cannot tell a stored zero from a missing field, because both
    // read as the default. The raw bytes are therefore fetched separately and looked at slot by
    // slot.
    const auto bytes = storedBytes<T>(record.id);
    const objectstore::RecordView view(bytes.data(), bytes.size());
    // The slot count is expected to equal the binding's number in both modes, so a record with its
    // optionals absent must not come out with a shorter vtable.
    QCOMPARE(int(view.slotCount()), EntityBinding<T>::slotCount);
    // Optional fields are left out when none; every other field is written, zeros included.
    std::apply(
        [&](auto... f) {
            // Runs once per field of the layout through the fold below. QFAIL returns from this
            // lambda and not from roundTrip, so the remaining fields are still looked at after a
            // mismatch.
            auto one = [&](auto fd) {
                using V = typename decltype(fd)::Value;
                const bool optional = recordcodec::IsOptional<V>::value;
                // Worked through: an optional double with optionalsAbsent true gives !(true &&
                // true), so the slot must be empty. A plain double holding 0.0 in the same run
                // gives !(false && true), so its slot must be there.
                const bool expectStored = !(optional && optionalsAbsent);
                // On a mismatch the actual state is the opposite of the expected one, which is why
                // the message prints !expectStored.
                if (view.has(fd.propertyId) != expectStored)
                    QFAIL(qPrintable(QStringLiteral("property %1 stored: %2").arg(fd.propertyId).arg(!expectStored)));
            };
            (one(f), ...);
        },
        recordcodec::fieldsOf<T>());
}

// Turns the entity name carried by a data row into the matching roundTrip instantiation, since a
// template argument cannot come from run-time data. A new entity needs an entry here and its name
// in one of the addRows lists; a name that is listed but not entered here makes at() throw
// std::out_of_range.
const std::map<QString, std::function<void(bool)>>& roundTrips() {
    // A function-local static, so the table is built on the first call and the returned reference
    // stays valid for the rest of the run.
    static const std::map<QString, std::function<void(bool)>> all = {
        {"ProductEntity", roundTrip<ProductEntity>},
        {"ProductMultiUnitEntity", roundTrip<ProductMultiUnitEntity>},
        {"CategoryEntity", roundTrip<CategoryEntity>},
        {"UnitEntity", roundTrip<UnitEntity>},
        {"StockEntity", roundTrip<StockEntity>},
        {"CustomerEntity", roundTrip<CustomerEntity>},
        {"SupplierEntity", roundTrip<SupplierEntity>},
        {"BranchEntity", roundTrip<BranchEntity>},
        {"AccountHeadEntity", roundTrip<AccountHeadEntity>},
        {"SaleEntity", roundTrip<SaleEntity>},
        {"SaleItemEntity", roundTrip<SaleItemEntity>},
        {"SaleReturnEntity", roundTrip<SaleReturnEntity>},
        {"SaleReturnItemEntity", roundTrip<SaleReturnItemEntity>},
        {"EstimateEntity", roundTrip<EstimateEntity>},
        {"EstimateItemEntity", roundTrip<EstimateItemEntity>},
        {"PurchaseEntity", roundTrip<PurchaseEntity>},
        {"PurchaseItemEntity", roundTrip<PurchaseItemEntity>},
        {"PurchaseReturnEntity", roundTrip<PurchaseReturnEntity>},
        {"PurchaseReturnItemEntity", roundTrip<PurchaseReturnItemEntity>},
        {"PaymentEntity", roundTrip<PaymentEntity>},
        {"ReceiptEntity", roundTrip<ReceiptEntity>},
    };
    return all;
}

// Shared by the _data slots for the round trips. Qt Test needs the columns declared before the
// first row, and their names and types must match the QFETCH calls in runRoundTrip. Two rows are
// added per entity, so five names give ten runs.
void addRows(std::initializer_list<const char*> entities) {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<bool>("optionalsAbsent");
    for (const char* e : entities) {
        QTest::addRow("%s every field", e) << QString(e) << false;
        QTest::addRow("%s optionals absent", e) << QString(e) << true;
    }
}

// QFETCH reads the current data row, so this works only when called from a slot whose _data
// function used addRows.
void runRoundTrip() {
    QFETCH(QString, entity);
    QFETCH(bool, optionalsAbsent);
    roundTrips().at(entity)(optionalsAbsent);
}

// A document with two new lines; after a put the lines carry the document's id, and a refilled
// list replaces them.
template <class Doc, class Line>
void documentLines(objectstore::ToOne<Doc> Line::*parent) {
    // The member pointer names the line's link back to its document, which lets one body serve
    // document types whose lines call that link sale, estimate, purchase and so on.
    auto docs = ObjectBoxStore::store().box<Doc>();
    Doc doc{};
    // No link target is passed, so fill() uses its default of 0 and leaves the document's links
    // unset. The lines below are filled the same way.
    fill(doc, 3, false);
    Line a{}, b{};
    // Different seeds keep the two lines apart: a plain double at property p is 1000 + p + 0.25 in
    // a and 2000 + p + 0.25 in b. Comparing items[0] with a and items[1] with b therefore checks
    // the order of the list as well as its content.
    fill(a, 1, false);
    fill(b, 2, false);
    doc.items.add(a);
    doc.items.add(b);
    // The lines are never put on their own. This one put has to store the document, store both
    // lines and set their links, and it leaves the new id in doc.id for the lookup that follows.
    docs.put(doc);

    Doc back = *docs.get(doc.id);
    QCOMPARE(back.items.size(), std::size_t(2));
    for (const Line& line : back.items) QCOMPARE((line.*parent).targetId(), static_cast<std::uint64_t>(doc.id));
    QCOMPARE(back.items[0].total, a.total);
    QCOMPARE(back.items[1].unitName, b.unitName);
    QCOMPARE(back.items[1].product.targetId(), b.product.targetId());

    // The id must be taken before clear(), because afterwards the list no longer holds the line
    // and there would be no way to find it in its own box.
    const auto replacedId = back.items[0].id;
    Line c{};
    fill(c, 9, false);
    back.items.clear();
    back.items.add(c);
    // back carries the id it was read with, so this put updates the same document. The changed
    // list is compared with the stored one at this point, which is when the two old lines lose
    // their link and the new one gains it.
    docs.put(back);
    const Doc again = *docs.get(doc.id);
    QCOMPARE(again.items.size(), std::size_t(1));
    QCOMPARE(again.items[0].total, c.total);
    // A replaced line stays in its box, detached from the document.
    const Line replaced = *ObjectBoxStore::store().box<Line>().get(replacedId);
    QCOMPARE((replaced.*parent).targetId(), std::uint64_t(0));
}


// The stored bytes of a record as its layout writes them, in hex.
template <class T>
QByteArray encoded(const T& record) {
    // Encodes outside the store, so the result depends on the record and its layout alone.
    flatbuffers::FlatBufferBuilder fbb;
    // By default FlatBuffers leaves out a scalar that equals its default. Forcing defaults keeps
    // zeros and false values in the table, in line with the rule roundTrip checks on stored
    // records.
    fbb.ForceDefaults(true);
    writeRecord(record, fbb);
    // The QByteArray copies out of the builder's buffer, which goes away when this function
    // returns. toHex() gives two lower-case digits per byte, the form the expected texts are
    // written in.
    return QByteArray(reinterpret_cast<const char*>(fbb.GetBufferPointer()), qsizetype(fbb.GetSize())).toHex();
}

// A document and one of its lines with a distinct value in every member, named member by
// member (not from the layout), so a member bound to another property changes the bytes.
template <class D>
void fillDocument(D& d, int k) {
    // The offsets keep members of one type apart within a record. With k = 1 the ids are 12, 22,
    // 32 and 42 for id, serverId, shopId and branch, and the amounts are 2.25, 3.5, 4.75 and 5.5.
    // Changing any of these values changes the expected bytes of the documents.
    d.id = 11 + k;
    d.uuid = "u" + QString::number(k);
    d.serverId = 21 + k;
    d.shopId = 31 + k;
    d.branch.setTargetId(41 + k);
    d.subtotal = 1.25 + k;
    d.discount = 2.5 + k;
    d.tax = 3.75 + k;
    d.total = 4.5 + k;
    d.notes = "n" + QString::number(k);
    d.synced = true;
    d.deleted = true;
    d.updatedAt = 99 + k;
    d.deviceId = "dev";
}
template <class L>
void fillLine(L& l, int k, double quantity) {
    // With k = 1 this gives id 6, product 7 and unitId 8, while the callers set the parent link to
    // 3, so the integer members stay distinguishable. Only k and quantity vary between line kinds;
    // the other amounts are the same for all of them.
    l.id = 5 + k;
    l.product.setTargetId(6 + k);
    l.unitId = 7 + k;
    l.unitName = "kg";
    l.conversionFactor = 1.5;
    l.quantity = quantity;
    l.price = 8.25;
    l.taxPercent = 5;
    l.taxAmount = 0.4;
    l.discount = 0.1;
    l.total = 9.9;
}

// Builds one fixed record per document and line type and returns its hex. The lambdas run when the
// caller invokes them, not when the table is built. Keys must match the entity column of
// documentRecordsKeepTheirStoredBytes_data, as at() throws for an unknown name.
const std::map<QString, std::function<QByteArray()>>& documentRecords() {
    static const std::map<QString, std::function<QByteArray()>> all = {
        {"SaleEntity", [] {
             // The shared members come from fillDocument and the ones particular to a sale are set
             // here by name. Customer gets 71 and accountHead 72, so exchanging the two links in
             // the layout would change the bytes.
             SaleEntity s;
             fillDocument(s, 1);
             s.customer.setTargetId(71);
             s.invoiceNo = "INV";
             s.saleDate = 123;
             s.accountHead.setTargetId(72);
             s.paidAmount = 6.5;
             return encoded(s);
         }},
        {"SaleItemEntity", [] {
             SaleItemEntity l;
             fillLine(l, 1, 2);
             l.sale.setTargetId(3);
             return encoded(l);
         }},
        {"EstimateEntity", [] {
             EstimateEntity e;
             fillDocument(e, 2);
             e.customer.setTargetId(73);
             e.estimateNo = "EST";
             e.estimateDate = 124;
             // The conversion flag and the id of the sale it led to exist on estimates and not on
             // the shared part, so they are set here. Both get non-default values, so their slots
             // carry real content.
             e.isConverted = true;
             e.convertedSaleId = 77;
             return encoded(e);
         }},
        {"EstimateItemEntity", [] {
             EstimateItemEntity l;
             fillLine(l, 2, 3);
             l.estimate.setTargetId(3);
             return encoded(l);
         }},
        {"PurchaseEntity", [] {
             PurchaseEntity p;
             fillDocument(p, 3);
             p.supplier.setTargetId(74);
             p.invoiceNo = "P";
             p.purchaseDate = 125;
             p.paid = 7.5;
             return encoded(p);
         }},
        {"PurchaseItemEntity", [] {
             PurchaseItemEntity l;
             fillLine(l, 3, 4);
             l.purchase.setTargetId(3);
             return encoded(l);
         }},
        {"PurchaseReturnEntity", [] {
             // This type has four links counting the branch: 45 from fillDocument with k = 4, then
             // 75, 76 and 77. Four different ids pin each link to its own property.
             PurchaseReturnEntity r;
             fillDocument(r, 4);
             r.supplier.setTargetId(75);
             r.accountHead.setTargetId(76);
             r.purchase.setTargetId(77);
             r.invoiceNo = "PR";
             r.returnDate = 126;
             r.paidAmount = 8.5;
             return encoded(r);
         }},
        {"PurchaseReturnItemEntity", [] {
             PurchaseReturnItemEntity l;
             fillLine(l, 4, 5);
             l.purchaseReturn.setTargetId(3);
             return encoded(l);
         }},
        {"SaleReturnEntity", [] {
             // The order of these assignments has no effect on the bytes: writeRecord runs after
             // all of them and reads the finished record through its layout.
             SaleReturnEntity r;
             fillDocument(r, 5);
             r.returnDate = 127;
             r.accountHead.setTargetId(78);
             r.customer.setTargetId(79);
             r.invoiceNo = "SR";
             r.paidAmount = 9.5;
             r.sale.setTargetId(80);
             return encoded(r);
         }},
        {"SaleReturnItemEntity", [] {
             SaleReturnItemEntity l;
             fillLine(l, 5, 6);
             l.saleReturn.setTargetId(3);
             return encoded(l);
         }},
    };
    return all;
}

} // namespace

// The slots share a single store, opened once in initTestCase, and records put by one slot are
// still there for the next. Tests that count records therefore either take the count first and
// compare against it, or empty the box before they start.
class TestEntityRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots, which all but linkAndListOrder and the byte tests
    // need, since they go through ObjectBoxStore::store(). init() is asynchronous, and waitFor
    // keeps the event loop turning until it has finished.
    void initTestCase() { QCoro::waitFor(ObjectBoxStore::init()); }

    // Qt Test pairs a slot with its rows by name: the function with the _data suffix runs first
    // and the slot then runs once per row. The entity groups below follow this pattern, so
    // renaming a slot means renaming both halves.
    void catalogueRoundTrip_data() {
        addRows({"ProductEntity", "ProductMultiUnitEntity", "CategoryEntity", "UnitEntity", "StockEntity"});
    }
    void catalogueRoundTrip() { runRoundTrip(); }
    void partyRoundTrip_data() { addRows({"CustomerEntity", "SupplierEntity", "BranchEntity", "AccountHeadEntity"}); }
    void partyRoundTrip() { runRoundTrip(); }
    void saleRoundTrip_data() {
        addRows({"SaleEntity", "SaleItemEntity", "SaleReturnEntity", "SaleReturnItemEntity"});
    }
    void saleRoundTrip() { runRoundTrip(); }
    void estimateRoundTrip_data() { addRows({"EstimateEntity", "EstimateItemEntity"}); }
    void estimateRoundTrip() { runRoundTrip(); }
    void purchaseRoundTrip_data() {
        addRows({"PurchaseEntity", "PurchaseItemEntity", "PurchaseReturnEntity", "PurchaseReturnItemEntity"});
    }
    void purchaseRoundTrip() { runRoundTrip(); }
    void voucherRoundTrip_data() { addRows({"PaymentEntity", "ReceiptEntity"}); }
    void voucherRoundTrip() { runRoundTrip(); }

    // The documents and their lines keep the bytes stores hold: each member at the property
    // it has always had (a store written before reads the same after).
    void documentRecordsKeepTheirStoredBytes_data() {
        // The bytes column holds the whole encoded buffer for the record that documentRecords()
        // builds under the same name. A failing row means that the layout, or the values set in
        // the builder functions, no longer match; a changed layout would also affect stores
        // already on disk.
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("bytes");
        QTest::newRow("SaleEntity") << "SaleEntity"
                                 << "38000000000000003000880080007c007000680060005800000000005400480040000000380030002800200018001400130012000800040030000000840000006400000000000000000001017c000000000000000000164000000000000013400000000000000c4000000000000002400000000000001a4048000000000000007b00000000000000000000004400000047000000000000002a000000000000002000000000000000160000000000000000000000240000000c000000000000000300000064657600020000006e31000003000000494e56000200000075310000";
        QTest::newRow("SaleItemEntity") << "SaleItemEntity"
                                 << "24000000000000001c0064005c0054004c004400400034002c0024001c0014000c0004001c000000cdcccccccccc23409a9999999999b93f9a9999999999d93f000000000000144000000000008020400000000000000040000000000000f83f00000000240000000800000000000000070000000000000003000000000000000600000000000000020000006b670000";
        QTest::newRow("EstimateEntity") << "EstimateEntity"
                                 << "3000000000002a00880080007c00700068006000580054004800400038003000280024002300180017001600080004002a00000084000000650000000000000000000000000001014d00000000000000000000016c0000000000000000001a40000000000000174000000000000012400000000000000a407c00000000000000000000004400000049000000000000002b000000000000002100000000000000170000000000000000000000240000000d000000000000000300000064657600020000006e32000003000000455354000200000075320000";
        QTest::newRow("EstimateItemEntity") << "EstimateItemEntity"
                                 << "24000000000000001c0064005c0054004c004400400034002c0024001c0014000c0004001c000000cdcccccccccc23409a9999999999b93f9a9999999999d93f000000000000144000000000008020400000000000000840000000000000f83f00000000240000000900000000000000080000000000000003000000000000000700000000000000020000006b670000";
        QTest::newRow("PurchaseEntity") << "PurchaseEntity"
                                 << "34000000000000002c0084007c0078006c0064005c005400500044003c0034002c00240020001f001e00140010000000000004002c0000000000000000001e4000000000740000006600000000000000000001016c0000000000000000001e400000000000001b40000000000000164000000000000011407d0000000000000000000000440000004a000000000000002c000000000000002200000000000000180000000000000000000000240000000e000000000000000300000064657600020000006e33000001000000500000000200000075330000";
        QTest::newRow("PurchaseItemEntity") << "PurchaseItemEntity"
                                 << "280000000000000000001e00600058005000480040003800300028002000180010000800000004001e0000005c000000cdcccccccccc23409a9999999999b93f9a9999999999d93f000000000000144000000000008020400000000000001040000000000000f83f0a00000000000000090000000000000003000000000000000800000000000000020000006b670000";
        QTest::newRow("PurchaseReturnEntity") << "PurchaseReturnEntity"
                                 << "300000002c009000880084007800700068006000580050004c00400038003000280020001800140013001200080004002c0000008c0000006700000000000000000001018400000000000000000021400000000000001f400000000000001a40000000000000154000000000000021407e0000000000000000000000540000004d000000000000004c000000000000004b000000000000002d000000000000002300000000000000190000000000000000000000240000000f000000000000000300000064657600020000006e34000002000000505200000200000075340000";
        QTest::newRow("PurchaseReturnItemEntity") << "PurchaseReturnItemEntity"
                                 << "24000000000000001c0064005c0054004c004400400034002c0024001c0014000c0004001c000000cdcccccccccc23409a9999999999b93f9a9999999999d93f000000000000144000000000008020400000000000001440000000000000f83f00000000240000000b000000000000000a0000000000000003000000000000000900000000000000020000006b670000";
        QTest::newRow("SaleReturnEntity") << "SaleReturnEntity"
                                 << "3c00000000000000340094008c0088007c0074006c000000000064005c000000000054004c0044003c003800370036002c0028001c0018000c0004003400000050000000000000000000000000002340000000007c0000004f0000000000000000000000740000006800000000000000000001016c000000000000000000234000000000008021400000000000001e4000000000000019404e000000000000007f000000000000002e0000000000000024000000000000001a000000000000000000000024000000100000000000000002000000535200000300000064657600020000006e3500000200000075350000";
        QTest::newRow("SaleReturnItemEntity") << "SaleReturnItemEntity"
                                 << "24000000000000001c0064005c0054004c004400400034002c0024001c0014000c0004001c000000cdcccccccccc23409a9999999999b93f9a9999999999d93f000000000000144000000000008020400000000000001840000000000000f83f00000000240000000c000000000000000b0000000000000003000000000000000a00000000000000020000006b670000";
    }
    void documentRecordsKeepTheirStoredBytes() {
        QFETCH(QString, entity);
        QFETCH(QString, bytes);
        // The first call looks the builder up and the second pair of parentheses runs it. Hex
        // digits are plain ASCII, so the Latin-1 conversion loses nothing.
        QCOMPARE(QString::fromLatin1(documentRecords().at(entity)()), bytes);
    }

    // Lines of sales, estimates and purchase returns share one layout; so do payments and
    // receipts. Equal values give equal stored bytes, and each reads back as its own kind.
    void sharedLayoutsEncodeEqualBytes() {
        auto& store = ObjectBoxStore::store();
        SaleItemEntity sale{};
        // fill() derives values from the seed and the property number, not from member names. Two
        // types with the same layout thus receive the same value at the same property: seed 5 at
        // property 3 gives 5003.25 for a plain double in either of them. The links all point at
        // 77.
        fill(sale, 5, false, 77);
        EstimateItemEntity estimate{};
        fill(estimate, 5, false, 77);
        PurchaseReturnItemEntity purchaseReturn{};
        fill(purchaseReturn, 5, false, 77);
        // Same ids too: a fresh id from each box would differ.
        sale.id = estimate.id = purchaseReturn.id = 5000;
        store.box<SaleItemEntity>().put(sale);
        store.box<EstimateItemEntity>().put(estimate);
        store.box<PurchaseReturnItemEntity>().put(purchaseReturn);
        const auto saleBytes = storedBytes<SaleItemEntity>(5000);
        // storedBytes returns an empty vector when there is no such record. Without this check,
        // three missing records would compare equal below.
        QVERIFY(!saleBytes.empty());
        QCOMPARE(storedBytes<EstimateItemEntity>(5000), saleBytes);
        QCOMPARE(storedBytes<PurchaseReturnItemEntity>(5000), saleBytes);

        PaymentEntity payment{};
        fill(payment, 6, false, 88);
        ReceiptEntity receipt{};
        fill(receipt, 6, false, 88);
        // As with the lines above, both ids have to be set before the puts: the id is itself a
        // stored property, so differing ids would make the bytes differ.
        payment.id = receipt.id = 6000;
        store.box<PaymentEntity>().put(payment);
        store.box<ReceiptEntity>().put(receipt);
        QCOMPARE(storedBytes<ReceiptEntity>(6000), storedBytes<PaymentEntity>(6000));
        // Equal bytes alone would not show that each box decodes them into its own members, so
        // both records are also read back and compared field by field.
        QCOMPARE(difference(*store.box<ReceiptEntity>().get(6000), receipt), QString());
        QCOMPARE(difference(*store.box<PaymentEntity>().get(6000), payment), QString());
    }

    // Tables written before later properties existed read those as their defaults or none;
    // text that is not UTF-8 fails the read.
    void olderAndDamagedTables() {
        flatbuffers::FlatBufferBuilder fbb;
        fbb.ForceDefaults(true);
        objectstore::RecordWriter w(fbb);
        // Texts are written before begin(), because FlatBuffers does not allow a string to be
        // created while a table is open. The table then refers to them through the returned
        // offsets.
        const auto uuid = w.text(std::string("sr-old"));
        const auto notes = w.text(std::string("kept"));
        w.begin();
        // The first argument is the property number. The reads below show which member each one
        // belongs to: 1 is the id, 2 the uuid, 5 the branch, 15 the total, 16 the notes and 17 the
        // synced flag.
        w.addLong(1, 9);
        w.addText(2, uuid);
        w.addLink(5, 3);
        w.addDouble(15, 120.0);
        w.addText(16, notes);
        w.addBool(17, true);
        w.finish();
        // Decodes straight from the builder's buffer without the store, which makes it possible to
        // present a table that today's writer would not produce.
        const SaleReturnEntity r = readRecord<SaleReturnEntity>(fbb.GetBufferPointer(), fbb.GetSize());
        QCOMPARE(r.id, std::int64_t(9));
        QCOMPARE(r.uuid, QString("sr-old"));
        QCOMPARE(r.branch.targetId(), std::uint64_t(3));
        QCOMPARE(r.total, 120.0);
        QCOMPARE(r.notes, std::optional<QString>("kept"));
        QVERIFY(r.synced);
        // From here on the properties were never written. They cover each kind of fallback: false
        // for a flag, 0 for a link's target, none for an optional and 0.0 for a plain double.
        QVERIFY(!r.deleted);
        QCOMPARE(r.customer.targetId(), std::uint64_t(0));
        QVERIFY(!r.invoiceNo.has_value());
        QCOMPARE(r.paidAmount, 0.0);
        QCOMPARE(r.sale.targetId(), std::uint64_t(0));
        QVERIFY(!r.serverId.has_value() && !r.shopId.has_value() && !r.deviceId.has_value());

        // Clear() discards the finished buffer so the builder can start another table. The checks
        // on the previous record are complete by now, and a new RecordWriter is made for the next
        // one.
        fbb.Clear();
        objectstore::RecordWriter est(fbb);
        const auto number = est.text(std::string("EST-1"));
        est.begin();
        est.addLong(1, 4);
        est.addText(7, number);
        est.addDouble(12, 50.0);
        est.finish();
        const EstimateEntity e = readRecord<EstimateEntity>(fbb.GetBufferPointer(), fbb.GetSize());
        QCOMPARE(e.estimateNo, std::optional<QString>("EST-1"));
        // Neither the flag nor the sale id is in the table, so an estimate stored without them
        // reads as not converted.
        QVERIFY(!e.isConverted);
        QVERIFY(!e.convertedSaleId.has_value());

        // A line stored before lines kept their unit's uuid.
        fbb.Clear();
        objectstore::RecordWriter ln(fbb);
        const auto unitName = ln.text(std::string("Jar"));
        ln.begin();
        ln.addLong(1, 6);
        ln.addLong(4, 21);
        ln.addText(5, unitName);
        ln.addDouble(7, 3.0);
        ln.finish();
        const SaleItemEntity l = readRecord<SaleItemEntity>(fbb.GetBufferPointer(), fbb.GetSize());
        QCOMPARE(l.unitId, std::optional<std::int64_t>(21));
        QCOMPARE(l.unitName, std::optional<QString>("Jar"));
        QCOMPARE(l.quantity, 3.0);
        QVERIFY(!l.unitUuid.has_value());

        fbb.Clear();
        objectstore::RecordWriter bad(fbb);
        // The bytes 0xff and 0xfe never occur in valid UTF-8. The table around them is well
        // formed, so the exception has to come from decoding the text and not from a broken
        // structure.
        const auto text = bad.text(std::string("\xff\xfe name"));
        bad.begin();
        bad.addText(3, text);
        bad.finish();
        QVERIFY_THROWS_EXCEPTION(objectstore::StoreException,
                                 readRecord<CustomerEntity>(fbb.GetBufferPointer(), fbb.GetSize()));
        // Here the structure itself is broken. A buffer starts with a four-byte offset to its
        // table, and 0xeeeeeeee points far beyond these 40 bytes, so the read must be refused
        // before any field is reached.
        const std::vector<std::uint8_t> garbage(40, 0xee);
        QVERIFY_THROWS_EXCEPTION(objectstore::StoreException, readRecord<CustomerEntity>(garbage.data(), garbage.size()));
    }

    void linkAndListOrder() {
        SaleReturnEntity r{};
        const auto links = toOneLinks(r);
        // The expected lists hold the addresses of the record's own members, so this checks
        // identity as well as order. The order belongs to the type: a sale return gives
        // accountHead before customer, while a sale gives customer first.
        QCOMPARE(links, (std::vector<objectstore::ToOneBase*>{&r.branch, &r.accountHead, &r.customer, &r.sale}));
        SaleEntity s{};
        QCOMPARE(toOneLinks(s), (std::vector<objectstore::ToOneBase*>{&s.branch, &s.customer, &s.accountHead}));
        CustomerEntity c{};
        // A type without links or lists has to return empty vectors, so callers can loop over the
        // result without a special case.
        QVERIFY(toOneLinks(c).empty());
        QVERIFY(toManyLists(c).empty());
        ProductEntity p{};
        QCOMPARE(toManyLists(p), (std::vector<objectstore::ToManyBase*>{&p.multiUnits}));
    }

    void documentLinesAreStoredWithTheDocument() {
        // The template arguments and the member pointer must describe the same pair: the line type
        // has to be the one held in the document's items, and the pointer its link back to that
        // document.
        documentLines<SaleEntity, SaleItemEntity>(&SaleItemEntity::sale);
        documentLines<SaleReturnEntity, SaleReturnItemEntity>(&SaleReturnItemEntity::saleReturn);
        documentLines<EstimateEntity, EstimateItemEntity>(&EstimateItemEntity::estimate);
        documentLines<PurchaseEntity, PurchaseItemEntity>(&PurchaseItemEntity::purchase);
        documentLines<PurchaseReturnEntity, PurchaseReturnItemEntity>(&PurchaseReturnItemEntity::purchaseReturn);
    }

    void productMultiUnitsAreLinkedAndUnlinked() {
        auto& store = ObjectBoxStore::store();
        UnitEntity box{.uuid = "u-box", .code = "BOX", .name = "Box", .status = true};
        ProductEntity product{.uuid = "p-multi", .translationsJson = R"({"en":"Rice"})"};
        ProductMultiUnitEntity a{.productId = 0, .conversionFactor = 10, .salePrice = 90.0};
        a.unit.setTarget(box); // stored together with the product
        // salePrice is left out on purpose, so the two lines cover both a set and an absent
        // optional once they are read back.
        ProductMultiUnitEntity b{.productId = 0, .conversionFactor = 25};
        product.multiUnits.add(a);
        product.multiUnits.add(b);
        store.box<ProductEntity>().put(product);

        ProductEntity back = *store.box<ProductEntity>().get(product.id);
        QCOMPARE(back.multiUnits.size(), std::size_t(2));
        QCOMPARE(back.multiUnits[0].conversionFactor, 10.0);
        QCOMPARE(back.multiUnits[0].salePrice, std::optional<double>(90.0));
        QVERIFY(!back.multiUnits[1].salePrice.has_value());
        // Following the link to a named unit shows that the unit really was stored and that its
        // new id reached the line, although the unit itself was never put directly.
        QCOMPARE(back.multiUnits[0].unit.target()->name, QString("Box"));

        // Taken after the first put and before the removal. Earlier slots have already stored
        // records of this type, so the check below compares with this number instead of a fixed
        // one.
        const auto stored = store.box<ProductMultiUnitEntity>().count();
        // Changes just the list in memory; the put that follows applies it. The list then has one
        // entry while the box still holds the same number of records.
        back.multiUnits.removeAt(0);
        store.box<ProductEntity>().put(back);
        QCOMPARE(store.box<ProductEntity>().get(product.id)->multiUnits.size(), std::size_t(1));
        QCOMPARE(store.box<ProductMultiUnitEntity>().count(), stored); // unlinked, not removed
    }

    void linkTargetsWithoutIdAreStoredFirst() {
        auto& store = ObjectBoxStore::store();
        PaymentEntity payment{.uuid = "pay-1", .amount = 250};
        payment.accountHead.setTarget(AccountHeadEntity{.uuid = "ah-new", .name = "Rent", .type = "expense"});
        payment.customer.setTarget(CustomerEntity{.uuid = "cu-new", .name = "Asha", .phone = ""});
        store.box<PaymentEntity>().put(payment);
        // The put must write the new target's id back into the caller's object, not just into the
        // stored record, so the payment can be used further without being read again.
        QVERIFY(payment.accountHead.targetId() != 0);
        const PaymentEntity back = *store.box<PaymentEntity>().get(payment.id);
        QCOMPARE(back.accountHead.target()->name, QString("Rent"));
        QCOMPARE(back.customer.target()->phone, QString(""));
        // The supplier was never set. A link without a target has id 0 and target() gives none, so
        // code that follows a link has to test the result first.
        QVERIFY(!back.supplier.target().has_value());
        QCOMPARE(back.supplier.targetId(), std::uint64_t(0));
    }

    void uuidUniqueOnlyForParties_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<bool>("unique");
        // Four types expect a refusal and five expect acceptance, which gives nine rows. The names
        // must also be keys of the map in the test below.
        for (const char* e : {"CustomerEntity", "SupplierEntity", "BranchEntity", "AccountHeadEntity"})
            QTest::newRow(e) << QString(e) << true;
        for (const char* e : {"ProductEntity", "CategoryEntity", "UnitEntity", "SaleEntity", "ReceiptEntity"})
            QTest::newRow(e) << QString(e) << false;
    }
    void uuidUniqueOnlyForParties() {
        QFETCH(QString, entity);
        QFETCH(bool, unique);
        const std::map<QString, std::function<int()>> twice = {
            {"CustomerEntity", putTwice<CustomerEntity>}, {"SupplierEntity", putTwice<SupplierEntity>},
            {"BranchEntity", putTwice<BranchEntity>},     {"AccountHeadEntity", putTwice<AccountHeadEntity>},
            {"ProductEntity", putTwice<ProductEntity>},   {"CategoryEntity", putTwice<CategoryEntity>},
            {"UnitEntity", putTwice<UnitEntity>},         {"SaleEntity", putTwice<SaleEntity>},
            {"ReceiptEntity", putTwice<ReceiptEntity>},
        };
        // Inconsistent equals neither expected value, so a put that throws but leaves something
        // behind fails the row whichever way uniqueness is expected.
        QCOMPARE(twice.at(entity)(), unique ? Refused : Accepted);
    }

    void queryHoldersSelectAndOrder() {
        auto customers = ObjectBoxStore::store().box<CustomerEntity>();
        // The earlier slots have left customers of their own behind, and the checks below expect
        // exact lists and a total of three.
        customers.removeAll();
        for (auto [uuid, name, phone, updated, synced, server] :
             std::vector<std::tuple<const char*, const char*, const char*, int, bool, int>>{
                 {"q1", "Asha Rao", "98450 11111", 300, false, 0},
                 {"q2", "ravi", "080-2222", 100, true, 55},
                 {"q3", "Meera RAO", "98451 3333", 200, false, 0}}) {
            CustomerEntity c{.uuid = uuid, .name = name, .phone = phone, .synced = synced, .updatedAt = updated};
            // A 0 in the table stands for "no server id" and leaves the optional as none. Only q2
            // gets one, so the later search for 55 has a single possible match.
            if (server) c.serverId = server;
            customers.put(c);
        }
        auto names = [](const std::vector<CustomerEntity>& list) {
            QStringList out;
            for (const auto& c : list) out << c.name;
            return out;
        };
        // Passing false makes the match ignore case: "rao" finds both "Asha Rao" and "Meera RAO"
        // but not "ravi". Their updatedAt values are 300 and 200, so descending order puts Asha
        // Rao first, which is also the order the expected list requires.
        QCOMPARE(names(customers.query(CustomerEntity_::name.contains(QString("rao"), false))
                           .order(CustomerEntity_::updatedAt, objectstore::Order::Descending)
                           .build()
                           .find()),
                 (QStringList{"Asha Rao", "Meera RAO"}));
        // "98450 11111" and "98451 3333" contain the digits and "080-2222" does not, hence two.
        QCOMPARE(customers.query(CustomerEntity_::phone.contains(QString("9845"))).build().count(), 2u);
        QCOMPARE(customers.query(CustomerEntity_::id.isSet()).build().count(), 3u);
        QCOMPARE(customers.query(CustomerEntity_::uuid.equals(QString("q2"))).build().findFirst()->name, QString("ravi"));
        QCOMPARE(customers.query(CustomerEntity_::serverId.equals(55)).build().findFirst()->uuid, QString("q2"));
        // The && joins two query conditions into one and is not the built-in operator. The deleted
        // flag was never set above and so is stored as false; q2 drops out because it is synced.
        QCOMPARE(names(customers.query(CustomerEntity_::synced.equals(false) && CustomerEntity_::deleted.equals(false))
                           .order(CustomerEntity_::updatedAt, objectstore::Order::Descending)
                           .build()
                           .find()),
                 (QStringList{"Asha Rao", "Meera RAO"}));
    }

private:
    enum { Refused, Accepted, Inconsistent };
    // Puts two records with one uuid: refused (nothing of the second stored) or accepted.
    template <class T>
    static int putTwice() {
        auto box = ObjectBoxStore::store().box<T>();
        T first{};
        first.uuid = QStringLiteral("same-uuid");
        // Deliberately outside the try block: this first put has to succeed for every type, and an
        // exception here must surface as an error instead of being counted as a refusal.
        box.put(first);
        // Counted after the first put, so the second one should add exactly one record or none,
        // whatever the box held before.
        const auto before = box.count();
        T second{};
        second.uuid = QStringLiteral("same-uuid");
        try {
            box.put(second);
        } catch (const objectstore::StoreException&) {
            // A refusal counts only if it left no trace: the number of records is unchanged and
            // the rejected object still has id 0, so it cannot be mistaken for a stored one.
            return box.count() == before && second.id == 0 ? Refused : Inconsistent;
        }
        return box.count() == before + 1 ? Accepted : Inconsistent;
    }

    // As a member it is constructed together with the test object, before initTestCase opens the
    // store, and it lives until after the last slot has run.
    testsupport::TestEnvironment _env;
};

// Runs the tests under a QCoreApplication, which provides the event loop that waitFor needs
// without requiring a display. The moc include that follows is needed because the Q_OBJECT class
// is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEntityRecords)
#include "tst_entity_records.moc"
