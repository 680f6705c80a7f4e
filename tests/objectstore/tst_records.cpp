// Stored records are plain FlatBuffers tables: the field of property n in slot n - 1, a vtable
// as long as the entity's last property id + 1, every non-optional value written. Checked with
// FlatBuffers' own reader, and records built by hand are read back through the store.
#include "lmdb_plant.h"
#include "test_model.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace objectstore;
using namespace testmodel;

namespace {

// Checks the byte layout of stored records from both sides. Records written by the store are
// fetched raw through a ReadContext and decoded with FlatBuffers' own reader, and tables built by
// hand are put under the store and read back through its boxes. Field positions come from property
// ids by way of fieldOffset, so the numbers in these tests are property ids of the model. The
// remaining tests cover which texts are accepted: NUL characters are refused at the put, and the
// UTF-8 check is tried on single byte sequences.
std::vector<uint8_t> storedBytes(Store& store, uint32_t entityId, uint64_t id)
{
    detail::ReadContext rc(store);
    auto bytes = rc.record(entityId, id);
    if (!bytes) return {};
    return {bytes->begin(), bytes->end()};
}

// The first two bytes of a FlatBuffers vtable hold its own length in bytes, which is the value
// read here.
flatbuffers::voffset_t vtableSize(const flatbuffers::Table* t)
{
    return flatbuffers::ReadScalar<flatbuffers::voffset_t>(t->GetVTable());
}

// Gives 0 for an absent field, both when its slot is empty and when the vtable is too short to
// have that slot.
flatbuffers::voffset_t entry(const flatbuffers::Table* t, uint32_t propertyId)
{
    return t->GetOptionalFieldOffset(fieldOffset(propertyId));
}

} // namespace

class TstRecords : public QObject {
    Q_OBJECT

private slots:
    void storedRecordDecodesWithFlatBuffers_data()
    {
        QTest::addColumn<bool>("allDefaults");
        QTest::newRow("values set") << false;
        QTest::newRow("every value a default") << true;
    }

    void storedRecordDecodesWithFlatBuffers()
    {
        QFETCH(bool, allDefaults);
        QTemporaryDir tmp;
        auto store = Store::open(tmp.path().toStdString(), model());
        Ticket t;
        // The other row puts the Ticket just as constructed, with an empty uuid, no shop and no
        // serverId, which shows whether default values are really written.
        if (!allDefaults) {
            Shop s = shop("s", "S");
            store->box<Shop>().put(s);
            t.uuid = "t-1";
            t.shop.setTargetId(s.id);
            t.title = "Ticket ✓";
            t.updatedAt = 1700000000123;
            t.closed = true;
            t.total = 99.5;
            t.serverId = 77;
        }
        store->box<Ticket>().put(t);
        // Entity 2 is Ticket. The bytes are copied out, so they stay usable after the read context
        // inside the helper has ended.
        const auto bytes = storedBytes(*store, 2, t.id);
        QVERIFY(!bytes.empty());

        const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(bytes.data());
        flatbuffers::Verifier verifier(bytes.data(), bytes.size());
        // The table start is verified first because the field checks after it go through the
        // vtable, which has to be known to lie inside the buffer.
        QVERIFY(table->VerifyTableStart(verifier));
        QVERIFY(table->VerifyField<int64_t>(verifier, fieldOffset(1), 8));
        QVERIFY(table->VerifyOffset(verifier, fieldOffset(2)) && verifier.VerifyString(table->GetPointer<const flatbuffers::String*>(fieldOffset(2))));
        // The four leading bytes are the vtable size and the table size; each entry then takes
        // two, which makes 26 bytes.
        QCOMPARE(int(vtableSize(table)), 4 + 2 * 11);   // last property id 10 -> 11 entries
        // The fallback of -1 is returned when a field is missing. No stored value here is -1, so a
        // left-out field cannot pass for a written 0; the boolean below uses 9 for the same
        // reason.
        QCOMPARE(table->GetField<int64_t>(fieldOffset(1), -1), int64_t(t.id));
        QCOMPARE(table->GetPointer<const flatbuffers::String*>(fieldOffset(2))->str(), t.uuid);
        QCOMPARE(table->GetField<int64_t>(fieldOffset(3), -1), int64_t(t.shop.targetId()));
        QCOMPARE(table->GetPointer<const flatbuffers::String*>(fieldOffset(4))->str(), t.title);
        QCOMPARE(table->GetField<int64_t>(fieldOffset(5), -1), t.updatedAt);
        QCOMPARE(table->GetField<uint8_t>(fieldOffset(6), 9), uint8_t(t.closed ? 1 : 0));
        QCOMPARE(table->GetField<double>(fieldOffset(7), -1), t.total);
        // Every non-optional field is present, defaults included; retired slots stay empty.
        for (uint32_t p : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) QVERIFY2(entry(table, p) != 0, qPrintable(QString::number(p)));
        QCOMPARE(int(entry(table, 8)), 0);
        QCOMPARE(int(entry(table, 10)), 0);
        // Property 9 is optional, so its slot is filled only when serverId has a value. Absence is
        // how an unset value differs from a stored 0.
        QCOMPARE(entry(table, 9) != 0, t.serverId.has_value());
        if (t.serverId) QCOMPARE(table->GetField<int64_t>(fieldOffset(9), -1), *t.serverId);

        auto back = store->box<Ticket>().get(t.id);
        QCOMPARE(back->serverId, t.serverId);
        QCOMPARE(back->title, t.title);
        QCOMPARE(back->shop.targetId(), t.shop.targetId());
    }

    void handBuiltRecordReadsThroughTheStore()
    {
        QTemporaryDir tmp;
        auto store = Store::open(tmp.path().toStdString(), model());
        // Built with the plain builder: texts first, fields in any order, trailing slots unset.
        flatbuffers::FlatBufferBuilder fbb;
        // FlatBuffers does not allow a string to be created while a table is open, so both texts
        // come before StartTable and only their offsets are added later.
        auto uuid = fbb.CreateString("hand-1");
        auto title = fbb.CreateString("by hand");
        auto start = fbb.StartTable();
        fbb.AddElement<double>(fieldOffset(7), 12.5, 0.0);
        // AddElement skips a value equal to the default it is given. Passing -1 as the default
        // makes sure the 0 is written, so the record has an id field for the store to fill.
        fbb.AddElement<int64_t>(fieldOffset(1), 0, -1);
        fbb.AddOffset(fieldOffset(2), uuid);
        fbb.AddOffset(fieldOffset(4), title);
        fbb.AddElement<uint8_t>(fieldOffset(6), 7, 0);   // any non-zero byte is true
        fbb.Finish(flatbuffers::Offset<flatbuffers::Table>(fbb.EndTable(start)));
        uint64_t id = 0;
        store->write([&](detail::WriteContext& ctx) {
            // The id comes from the store inside the same write that puts the record, as the bytes
            // themselves carry only 0.
            id = ctx.reserveId(2);
            ctx.putRecord(2, id, true, detail::Bytes(fbb.GetBufferPointer(), fbb.GetSize()));
        });
        auto t = store->box<Ticket>().get(id);
        QVERIFY(t);
        QCOMPARE(t->id, id);   // the id field carries the store's id
        QCOMPARE(t->uuid, std::string("hand-1"));
        QCOMPARE(t->title, std::string("by hand"));
        QCOMPARE(t->total, 12.5);
        QCOMPARE(t->closed, true);
        QCOMPARE(t->updatedAt, int64_t(0));
        QVERIFY(!t->serverId);
        const auto bytes = storedBytes(*store, 2, id);
        // The highest field set by hand is property 7, so the builder made a vtable of 4 + 2 * 7 =
        // 18 bytes. Finding 26 shows that the store writes its own full layout and does not keep
        // the bytes as given.
        QCOMPARE(int(vtableSize(flatbuffers::GetRoot<flatbuffers::Table>(bytes.data()))), 4 + 2 * 11);
        // The record was put as raw bytes, yet the uuid query has to find it like one put through
        // a box.
        QCOMPARE(store->box<Ticket>().query(Ticket_::uuid.equals("hand-1")).build().count(), uint64_t(1));
    }

    void recordOfAnOlderModelReadsWithDefaults()
    {
        QTemporaryDir tmp;
        const std::filesystem::path dir = tmp.path().toStdString();
        { auto store = Store::open(dir, model()); }
        // As an older writer left it: a three-slot vtable holding id, uuid and the shop link.
        flatbuffers::FlatBufferBuilder fbb;
        auto uuid = fbb.CreateString("old");
        auto start = fbb.StartTable();
        fbb.AddElement<int64_t>(fieldOffset(1), 5, -1);
        fbb.AddOffset(fieldOffset(2), uuid);
        // The link is written as 0, again by way of a different default, so property 3 is present
        // and the vtable ends there with 4 + 2 * 3 = 10 bytes. Title, time, closed and the later
        // properties lie past its end.
        fbb.AddElement<int64_t>(fieldOffset(3), 0, -1);
        fbb.Finish(flatbuffers::Offset<flatbuffers::Table>(fbb.EndTable(start)));
        // The planted key is entity 2, id 5, matching the id inside the record. The store was
        // opened and closed once before this, so the folder already holds its files and model.
        plantRecord(dir, 2, 5, fbb.GetBufferPointer(), fbb.GetSize());

        auto store = Store::open(dir, model());
        auto t = store->box<Ticket>().get(5);
        QVERIFY(t);
        QCOMPARE(t->uuid, std::string("old"));
        QCOMPARE(t->title, std::string());
        QCOMPARE(t->updatedAt, int64_t(0));
        QCOMPARE(t->closed, false);
        QVERIFY(!t->serverId);
        QCOMPARE(t->shop.targetId(), uint64_t(0));
        // Conditions see the missing fields as their defaults.
        QCOMPARE(store->box<Ticket>().query(Ticket_::closed.equals(false) && Ticket_::title.equals("")).build().count(), uint64_t(1));
        // A missing optional field has no default to stand in for it, so it must count as not set.
        QCOMPARE(store->box<Ticket>().query(Ticket_::serverId.isSet()).build().count(), uint64_t(0));
    }

    // A record the store takes reads back as taken: a text holding NUL characters (what a
    // server's "\u0000" escapes give) is refused at the save, whatever their number, and the
    // store goes on taking writes; a long run of them would otherwise read as a zeroed page.
    void textsWithNulAreRefusedAtTheSave_data()
    {
        QTest::addColumn<int>("nuls");
        QTest::newRow("one") << 1;
        QTest::newRow("600") << 600;
        QTest::newRow("8,200, over a page of their own") << 8200;
    }
    void textsWithNulAreRefusedAtTheSave()
    {
        QFETCH(int, nuls);
        QTemporaryDir dir;
        auto store = Store::open(dir.path().toStdString(), model());
        Shop bad = shop("nul", "Shop");
        // The length constructor is needed because a literal would end at its first NUL. The
        // leading letters show that a NUL is found anywhere in the text, not just at its start.
        bad.note = std::string(100, 'a') + std::string(static_cast<size_t>(nuls), '\0');
        try {
            store->box<Shop>().put(bad);
            QFAIL("a text holding NUL characters was taken");
        } catch (const StoreException& e) {
            // The message has to name the entity and property, so that the offending field can be
            // found among several texts.
            QVERIFY2(std::string(e.what()).find("Shop.note") != std::string::npos, e.what());
            QVERIFY2(std::string(e.what()).find("NUL") != std::string::npos, e.what());
        }
        QCOMPARE(store->box<Shop>().count(), uint64_t(0));
        Shop good = shop("good", "Shop");
        // Longer than the largest refused text, which shows that the NUL characters were the
        // reason and not the length.
        good.note = std::string(9000, 'b');
        store->box<Shop>().put(good);
        QCOMPARE(store->box<Shop>().get(good.id)->note, good.note);
    }

    void utf8Validation_data()
    {
        // Raw bytes are passed because a QString column would already have replaced the invalid
        // sequences before the check saw them.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("plain text, long enough for the fast path") << true;
        QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xBC \xE0\xB2\x95 \xF0\x9F\x98\x80") << true;
        QTest::newRow("empty") << QByteArray("") << true;
        // These two bytes would decode to U+0000, which UTF-8 allows only as a single byte.
        QTest::newRow("overlong") << QByteArray("\xC0\x80") << false;
        // Decodes to U+D800, the first of the surrogates, which are not characters of their own.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        // Decodes to U+110000, one past the last code point.
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        // E0 announces three bytes and only two are there, so the check must not read past the end
        // of the view.
        QTest::newRow("cut short") << QByteArray("abc\xE0\xA0") << false;
        // The bad byte follows exactly eight ASCII bytes, so a check that handles plain text in
        // blocks still has to look at what remains.
        QTest::newRow("stray continuation") << QByteArray("abcdefgh\x80") << false;
    }

    void utf8Validation()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidUtf8(std::string_view(text.constData(), size_t(text.size()))), valid);
    }
};

// Runs the slots without a GUI. The moc include after it is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
