// To-one links and to-many lists: lazy loading, storing new targets with their owner, lines
// getting their parent link, removed items unlinked but kept, failed puts undone, and links
// of records read before a close resolving against the reopened store.
#include "lmdb_plant.h"
#include "test_model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

using namespace objectstore;
using namespace testmodel;

namespace {

// Exercises links between records through a real store in a temporary folder. Tests build a Ticket
// in memory, put it, and check both the object that was put and a copy read back by id. A put
// stores new targets together with their owner and writes the ids it gave back into the in-memory
// objects, so later steps rely on ids filled in by earlier puts. Where a folder is opened twice,
// the first Store is closed or destroyed before the second open. The helpers make comparisons
// independent of list order and turn a thrown StoreException into a value to compare.
TicketLine line(std::string label, double qty)
{
    TicketLine l;
    l.label = std::move(label);
    l.qty = qty;
    return l;
}

// Sorting lets tests compare contents without fixing the order in which lines load: c, a, b comes
// out as a, b, c. Iterating counts as using the list, so for a freshly read ticket this is where
// its lines are fetched.
std::vector<std::string> labels(const ToMany<TicketLine>& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.label);
    std::sort(out.begin(), out.end());
    return out;
}

// A call that throws nothing yields General, so comparing with Closed, DamagedRecord or
// UniqueViolation also fails when the call wrongly succeeds. For the same reason this helper
// cannot tell an expected General from success. Exceptions of other types pass through.
template <class F> StoreError codeOf(F&& f)
{
    try {
        f();
    } catch (const StoreException& e) {
        return e.code();
    }
    return StoreError::General;
}

} // namespace

class TstLinks : public QObject {
    Q_OBJECT

private slots:
    void toOneStoresNewTargetAndLoadsLazily()
    {
        QTemporaryDir tmp;
        auto store = Store::open(tmp.path().toStdString(), model());
        Ticket t;
        t.uuid = "t";
        t.shop.setTarget(shop("s", "Shop S"));   // not stored yet
        store->box<Ticket>().put(t);
        QVERIFY(t.shop.targetId() != 0);
        QCOMPARE(store->box<Shop>().count(), uint64_t(1));

        auto read = store->box<Ticket>().get(t.id);
        // The copy from get holds the shop's id; target() turns that id into a record by asking
        // the store.
        QCOMPARE(read->shop.target()->name, std::string("Shop S"));

        // Linking to a stored record by value takes its id; no copy is stored.
        Shop other = shop("o", "Other");
        store->box<Shop>().put(other);
        // The put above gave other its id, and that id is what makes setTarget link to the stored
        // record. With id 0 it would count as new, and the put of the ticket would store another
        // shop.
        read->shop.setTarget(other);
        QCOMPARE(read->shop.targetId(), other.id);
        store->box<Ticket>().put(*read);
        QCOMPARE(store->box<Shop>().count(), uint64_t(2));
        // The link can be queried as an integer property holding the target's id. The cast is
        // needed because ids are unsigned while the condition takes a signed value.
        QCOMPARE(store->box<Ticket>().query(Ticket_::shop.equals(int64_t(other.id))).build().count(), uint64_t(1));

        read->shop.setTarget(std::nullopt);
        QVERIFY(!read->shop.target());
        read->shop.setTargetId(999);   // a target that is not stored
        QVERIFY(!read->shop.target());
    }

    void linesGetTheirParentAndRemovedLinesStay()
    {
        QTemporaryDir tmp;
        const std::filesystem::path dir = tmp.path().toStdString();
        // Kept outside the block because the ticket and the store both end with it; the id is all
        // the second half needs to find the record again.
        uint64_t ticketId = 0;
        {
            auto store = Store::open(dir, model());
            Ticket t;
            t.uuid = "doc";
            t.lines.add(line("a", 1));
            t.lines.add(line("b", 2));
            t.lines.add(line("c", 3));
            store->box<Ticket>().put(t);
            ticketId = t.id;
            for (const auto& l : t.lines) {
                QVERIFY(l.id != 0);
                QCOMPARE(l.ticket.targetId(), t.id);
            }
            // A successful put also resets the list's record of pending additions and removals.
            QVERIFY(!t.lines.hasChanges());
        }
        auto store = Store::open(dir, model());
        auto tickets = store->box<Ticket>();
        auto lines = store->box<TicketLine>();
        auto t = tickets.get(ticketId);
        QCOMPARE(labels(t->lines), (std::vector<std::string>{"a", "b", "c"}));
        QCOMPARE(t->lines[0].ticket.target()->uuid, std::string("doc"));

        // Replace line "b" with "d".
        const size_t b = size_t(std::find_if(t->lines.begin(), t->lines.end(), [](const auto& l) { return l.label == "b"; }) - t->lines.begin());
        // The id has to be taken before removeAt, since afterwards the list no longer holds the
        // line and the check on the unlinked record could not find it.
        const uint64_t bId = t->lines[b].id;
        t->lines.removeAt(b);
        t->lines.add(line("d", 4));
        // This one put stores d with its parent link and sets the link of b to 0. Both records
        // exist afterwards, which gives three original lines plus d, four in all.
        tickets.put(*t);
        QCOMPARE(labels(tickets.get(ticketId)->lines), (std::vector<std::string>{"a", "c", "d"}));
        QCOMPARE(lines.get(bId)->ticket.targetId(), uint64_t(0));   // unlinked, not deleted
        QCOMPARE(lines.count(), uint64_t(4));

        // Emptying the list detaches every line.
        auto again = tickets.get(ticketId);
        // Nothing has used this list since the get, so clear must also detach stored lines that
        // were not loaded yet.
        again->lines.clear();
        tickets.put(*again);
        QVERIFY(tickets.get(ticketId)->lines.empty());
        QCOMPARE(lines.count(), uint64_t(4));
        QCOMPARE(lines.query().build().find().front().ticket.targetId(), uint64_t(0));
    }

    void standaloneRelation()
    {
        QTemporaryDir tmp;
        const std::filesystem::path dir = tmp.path().toStdString();
        uint64_t ticketId = 0;
        // Id 0 marks a record as not stored. The put below fills in the id, and that alone
        // separates this tag from the new one when both are added to the ticket.
        Tag stored{0, "stored"};
        {
            auto store = Store::open(dir, model());
            store->box<Tag>().put(stored);
            Ticket t;
            t.tags.add(Tag{0, "new"});
            t.tags.add(stored);
            store->box<Ticket>().put(t);
            ticketId = t.id;
            QCOMPARE(store->box<Tag>().count(), uint64_t(2));   // only the new tag was added
        }
        auto store = Store::open(dir, model());
        auto tickets = store->box<Ticket>();
        auto t = tickets.get(ticketId);
        QCOMPARE(t->tags.size(), size_t(2));
        // The order of the loaded tags is not assumed, so the index is chosen by name; the size
        // check before it guarantees that index 1 exists.
        t->tags.removeAt(t->tags[0].name == "stored" ? 0 : 1);
        tickets.put(*t);
        auto back = tickets.get(ticketId);
        QCOMPARE(back->tags.size(), size_t(1));
        QCOMPARE(back->tags[0].name, std::string("new"));
        QCOMPARE(store->box<Tag>().count(), uint64_t(2));

        // Removing the owner drops its links; the tags stay.
        tickets.remove(ticketId);
        Ticket fresh;
        tickets.put(fresh);
        // With the ticket gone, no Ticket object could show leftover links, so relation 1 is asked
        // directly for the removed owner's id. Entity 4 is Tag, and both tags must still be there.
        detail::ReadContext rc(*store);
        QVERIFY(rc.relationTargets(1, ticketId).empty());
        QCOMPARE(rc.count(4), uint64_t(2));
    }

    void linksResolveAfterCloseAndReopen()
    {
        QTemporaryDir tmp;
        const std::filesystem::path dir = tmp.path().toStdString();
        auto store = Store::open(dir, model());
        Ticket t;
        t.shop.setTarget(shop("s", "S"));
        t.lines.add(line("x", 1));
        store->box<Ticket>().put(t);
        // Neither link of this copy is used before the close, so the calls that follow have to go
        // to the store and cannot be answered from something already loaded.
        auto read = store->box<Ticket>().get(t.id);   // lines not loaded yet

        store->close();
        QCOMPARE(codeOf([&] { read->shop.target(); }), StoreError::Closed);
        QCOMPARE(codeOf([&] { read->lines.size(); }), StoreError::Closed);

        // The right side runs while the old Store object still exists. Without the explicit close
        // above, this open would be refused because the folder is still in use.
        store = Store::open(dir, model());
        QCOMPARE(read->shop.target()->name, std::string("S"));
        QCOMPARE(read->lines.size(), size_t(1));
        QCOMPARE(t.shop.target()->name, std::string("S"));   // the record that was put, too
    }

    void writerOutputIsCheckedAndLinesLoadOnlyWhenUsed()
    {
        QTemporaryDir tmp;
        const std::filesystem::path dir = tmp.path().toStdString();
        auto store = Store::open(dir, model());
        Ticket t;
        t.lines.add(line("x", 1));
        store->box<Ticket>().put(t);
        const uint64_t lineId = t.lines[0].id;

        // A line with text that is not UTF-8 is refused at put, and nothing changes.
        TicketLine bad = line("bad \xFF", 1);
        // Carrying the id of the stored line makes this put a replacement, so reading the label x
        // afterwards shows that the refused record did not overwrite the old one.
        bad.id = lineId;
        bad.ticket.setTargetId(t.id);
        QCOMPARE(codeOf([&] { store->box<TicketLine>().put(bad); }), StoreError::DamagedRecord);
        QCOMPARE(store->box<TicketLine>().get(lineId)->label, std::string("x"));

        // The same bytes on disk: the ticket still reads, its lines fail only when used.
        flatbuffers::FlatBufferBuilder fbb;
        // FlatBuffers leaves out fields equal to their default unless told otherwise; forcing them
        // gives the record the same full set of fields a stored one has.
        fbb.ForceDefaults(true);
        writeLine(bad, fbb);
        store->close();
        plantRecord(dir, 3, lineId, fbb.GetBufferPointer(), fbb.GetSize());
        store = Store::open(dir, model());
        auto read = store->box<Ticket>().get(t.id);
        QVERIFY(read);
        QCOMPARE(codeOf([&] { read->lines.size(); }), StoreError::DamagedRecord);
    }

    void failedPutUndoesIdsAndLinks()
    {
        QTemporaryDir tmp;
        auto store = Store::open(tmp.path().toStdString(), model());
        Shop taken = shop("taken", "T");
        store->box<Shop>().put(taken);

        Ticket t;
        // The shop is new, with id 0, but its uuid equals the one already stored. The unique check
        // therefore fails while the ticket's targets are being saved, and the whole put has to be
        // undone.
        t.shop.setTarget(shop("taken", "duplicate"));
        t.lines.add(line("a", 1));
        t.tags.add(Tag{0, "tag"});
        QCOMPARE(codeOf([&] { store->box<Ticket>().put(t); }), StoreError::UniqueViolation);
        QCOMPARE(t.id, uint64_t(0));
        QCOMPARE(t.shop.targetId(), uint64_t(0));
        // The target object stays attached to the ticket with its id back at 0, so it still counts
        // as not stored.
        QCOMPARE(t.shop.target()->id, uint64_t(0));
        QCOMPARE(t.lines[0].id, uint64_t(0));
        // The counts are unsigned, so the sum is zero only if all three are zero.
        QCOMPARE(store->box<Ticket>().count() + store->box<TicketLine>().count() + store->box<Tag>().count(), uint64_t(0));
        QCOMPARE(store->box<Shop>().count(), uint64_t(1));

        // Fixed, the same record goes in whole.
        t.shop.setTarget(shop("free", "F"));
        // The line and the tag were not added again: the failed put must have left them pending in
        // their lists for this put to store them.
        store->box<Ticket>().put(t);
        QCOMPARE(store->box<Ticket>().get(t.id)->lines.size(), size_t(1));
        QCOMPARE(store->box<Ticket>().get(t.id)->tags.size(), size_t(1));
        QCOMPARE(store->box<Ticket>().get(t.id)->shop.target()->uuid, std::string("free"));
    }

    // A record put inside a longer write may be gone before that write ends: neither the
    // commit nor the undo of the longer write touches it then. The record lives in a buffer
    // that is overwritten once it is destroyed, so any later touch crashes or shows in it.
    void putInsideLongerWriteOutlivesTheRecord_data()
    {
        QTest::addColumn<bool>("abandon");
        QTest::newRow("committed") << false;
        QTest::newRow("abandoned") << true;
    }

    void putInsideLongerWriteOutlivesTheRecord()
    {
        QFETCH(bool, abandon);
        QTemporaryDir tmp;
        auto store = Store::open(tmp.path().toStdString(), model());
        // Placement new puts the ticket at a known address that stays readable after its
        // destructor runs, so a late write into it can be detected. The alignment must be that of
        // Ticket.
        alignas(Ticket) unsigned char buffer[sizeof(Ticket)];
        const QByteArray wiped(sizeof buffer, char(0xA5));
        uint64_t id = 0;
        try {
            store->write([&](detail::WriteContext&) {
                auto* t = new (buffer) Ticket;
                t->title = "nested";
                t->shop.setTarget(shop("s", "S"));
                t->lines.add(line("a", 1));
                t->tags.add(Tag{0, "tag"});
                id = store->box<Ticket>().put(*t);
                t->~Ticket();
                // The fill comes after the destructor and before the write ends. Ids reset by an
                // undo, or list state reset by a commit, would then change these bytes and fail
                // the comparison with wiped.
                std::memset(buffer, 0xA5, sizeof buffer);
                if (abandon) throw std::runtime_error("abandoned");
            });
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), sizeof buffer), wiped);
        // The id was copied out of the record during the write, and it stays set even when that
        // write is abandoned.
        QVERIFY(id != 0);
        auto read = store->box<Ticket>().get(id);
        if (abandon) {
            QVERIFY(!read);
            QCOMPARE(store->box<TicketLine>().count() + store->box<Tag>().count() + store->box<Shop>().count(), uint64_t(0));
            return;
        }
        QVERIFY(read);
        QCOMPARE(labels(read->lines), std::vector<std::string>{"a"});
        QCOMPARE(read->tags.size(), size_t(1));
        QCOMPARE(read->shop.target()->name, std::string("S"));
    }
};

QTEST_GUILESS_MAIN(TstLinks)
#include "tst_links.moc"
