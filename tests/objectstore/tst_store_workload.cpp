// A seeded random workload of the store, checked against an in-memory model of what it should
// hold: new records put one by one and in batches, replacements that grow or shrink a record's
// text by orders of magnitude, single and batched removes, records of 100 KB to 1 MB (their
// values live on overflow pages), batches of hundreds to thousands of records sharing one
// indexed code (long runs of equal index keys), writes that put records and remove them again
// before they commit, refused duplicates of the unique uuid, abandoned writes, removing
// everything, reopens, and backups copied as the program copies them (store closed, the folder's
// files copied, store reopened; the copy must pass checkStoreFiles and open with every record).
// The map starts at 1 MiB, so it grows many times on the way.
//
// After every step the records, uuids and codes the step touched are read back, with the total
// count; after reopens, backups and every kFullCheckEvery steps, every record and every code.
// A failure names the seed, the step and its operation, and the steps before it. Knobs:
//   MONDREL_WORKLOAD_SEED=<n>     run that seed only (the failure message gives it)
//   MONDREL_WORKLOAD_STEPS=<n>    steps per seed (kDefaultSteps); a seed's first steps are the same
//                                 whatever the number
//   MONDREL_WORKLOAD_SECONDS=<n>  run seeds one after another, from the given or the first one,
//                                 until n seconds have passed
//   MONDREL_WORKLOAD_TRACE=1      print every step
// e.g. MONDREL_WORKLOAD_SEED=7 ctest -R workload --output-on-failure
#include "test_model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace objectstore;
using namespace testmodel;

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultSteps = 100;
// With the default 100 steps, full checks fall after steps 20, 40, 60, 80 and 100, besides those
// that reopens, backups and removing everything make themselves.
constexpr int kFullCheckEvery = 20;
// Compared with the bytes of name and note together; exactly 65536 already counts as big.
constexpr size_t kBigText = 64 * 1024;   // a record at least this long is one of the "big" ones
// A soft limit: only big() looks at it, and then shrinks one big record instead of making another.
// The mixed write of putAndRemove() can add texts of up to 256 KB without asking, so the number
// may pass 5 for a while.
constexpr size_t kMaxBigRecords = 5;     // keeps the files and the model's memory small
// Checked only before a shared-code batch is added, so the store can exceed it by that batch (up
// to 3000 records) and by what other steps put.
constexpr size_t kMaxRecords = 16000;    // past this, batches of shared codes are removed again
// Generated codes are 0 to 39 and 7000 to 7002, so a query for this one must find nothing.
constexpr int64_t kNeverUsedCode = -1;
// Drawn by position, so the repeats are weights: 7000 comes up in 3 of 5 draws, 7001 and 7002 in 1
// of 5 each.
constexpr int64_t kHotCodes[] = {7000, 7000, 7000, 7001, 7002};   // 7000 grows longest

// SplitMix64: the same sequence from a seed with every compiler and standard library.
struct Random {
    // The whole state of the generator. Every decision of a run is drawn from it in turn, so one
    // draw more or less anywhere changes everything a seed does after that point.
    uint64_t state;
    uint64_t next()
    {
        // Unsigned arithmetic wraps around by definition, so the overflow of this sum and of the
        // products below gives the same bits everywhere.
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // For n == 0 it returns 0 without advancing the state; otherwise the result lies in 0 to n -
    // 1.
    uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }
    // Both ends are included, and lo must not exceed hi: between(1, 4) adds below(4), which is 0
    // to 3, to 1.
    uint64_t between(uint64_t lo, uint64_t hi) { return lo + below(hi - lo + 1); }
    // percent(30) holds for the draws 0 to 29 out of 0 to 99; percent(0) never holds and
    // percent(100) always does, yet both still use up a draw.
    bool percent(unsigned p) { return below(100) < p; }
};

// A mismatch between store and model. The steps and checks throw it with the bare reason;
// guarded() catches it and throws a new one that adds the seed, the step and the history.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown inside a write to abandon it.
struct Abandon {};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// StoreError gains one; such a code prints as "?" until it is added.
const char* codeName(StoreError code)
{
    switch (code) {
    case StoreError::General: return "General";
    case StoreError::AlreadyOpen: return "AlreadyOpen";
    case StoreError::Closed: return "Closed";
    case StoreError::ModelInvalid: return "ModelInvalid";
    case StoreError::ModelMismatch: return "ModelMismatch";
    case StoreError::UniqueViolation: return "UniqueViolation";
    case StoreError::DamagedRecord: return "DamagedRecord";
    case StoreError::NotBound: return "NotBound";
    case StoreError::InvalidQuery: return "InvalidQuery";
    case StoreError::Storage: return "Storage";
    case StoreError::Damaged: return "Damaged";
    }
    return "?";
}

// Unset and empty both count as not given. A value that is not a number ends the program, so a
// mistyped knob cannot quietly run the default workload.
std::optional<uint64_t> envNumber(const char* name)
{
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) return std::nullopt;
    bool ok = false;
    // Base 0 takes the base from the prefix: 0x10 is 16, and a leading zero means octal, so 010 is
    // 8.
    const qulonglong n = value.toULongLong(&ok, 0);
    if (!ok) qFatal("%s=%s is no number", name, value.constData());
    return n;
}

// A text of `length` ASCII bytes that begins with its serial (when long enough to hold it), its
// filler shifted by the serial too: a record read back with another's text is told apart.
std::string textOf(uint64_t serial, size_t length)
{
    std::string s = "t" + std::to_string(serial) + ":";
    s.reserve(std::max(length, s.size()));
    // For serial 5 and length 6 the prefix is "t5:" and the filler starts at i = 3: (21 + 5) % 26
    // = 0 gives 'a', then 'h' and 'o', so the text is "t5:aho".
    for (size_t i = s.size(); i < length; ++i) s.push_back(char('a' + (i * 7 + serial) % 26));
    // Cuts the prefix when the length is shorter than it: serial 12 at length 2 gives "t1", and
    // length 0 gives an empty text.
    s.resize(length);
    return s;
}

// Measures name and note together, as Expected::isBig does, so the sizes in messages can be
// compared with kBigText.
std::string sizeOf(const Shop& s)
{
    return std::to_string(s.name.size() + (s.note ? s.note->size() : 0)) + " bytes";
}

// What differs between the record the model holds and the one the store gave; empty when none.
std::string differences(const Shop& want, const Shop& got)
{
    std::string out;
    const auto text = [&](const char* field, const std::string& a, const std::string& b) {
        if (a == b) return;
        // The range is limited to the shorter text, since mismatch would otherwise read past the
        // end of b. When one text is the beginning of the other, the position reported is the
        // shorter length: "abc" against "ab" differs from byte 2.
        const size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin());
        out += std::string(" ") + field + " has " + std::to_string(b.size()) + " bytes where " + std::to_string(a.size()) +
               " were put, differing from byte " + std::to_string(at) + ";";
    };
    if (want.id != got.id) out += " id " + std::to_string(got.id) + ";";
    text("uuid", want.uuid, got.uuid);
    text("name", want.name, got.name);
    if (want.code != got.code) out += " code " + std::to_string(got.code) + " instead of " + std::to_string(want.code) + ";";
    if (want.active != got.active) out += " active differs;";
    // Ratings are made as quarters and change in steps of 0.5, which binary floating point holds
    // exactly, so an exact comparison is right here.
    if (want.rating != got.rating) out += " rating differs;";
    // A missing note and an empty one are different values, so presence is compared before the
    // contents.
    if (want.note.has_value() != got.note.has_value()) out += want.note ? " note missing;" : " note present;";
    else if (want.note) text("note", *want.note, *got.note);
    return out;
}

// What the store should hold.
struct Expected {
    // The record itself lives only here; the three members below are indexes derived from it and
    // are changed only through put() and remove(). Being ordered by id, it also gives existing()
    // and removeBatch() their ranges.
    std::map<uint64_t, Shop> byId;
    std::map<std::string, uint64_t> byUuid;
    // A code without records has no entry, so any code picked from this map is held by at least
    // one record.
    std::map<int64_t, std::set<uint64_t>> byCode;
    std::set<uint64_t> big;

    static bool isBig(const Shop& s) { return s.name.size() + (s.note ? s.note->size() : 0) >= kBigText; }
    size_t size() const { return byId.size(); }
    const Shop* find(uint64_t id) const
    {
        const auto it = byId.find(id);
        return it == byId.end() ? nullptr : &it->second;
    }
    // Inserts or replaces. s must be a copy and not a reference into byId, because the held record
    // is destroyed before s is read.
    void put(const Shop& s)
    {
        // Takes the previous version out of the indexes first. Without it, a record whose code
        // goes from 12 to 30 would stay listed under 12, and its old uuid would still lead to it.
        remove(s.id);
        byId[s.id] = s;
        byUuid[s.uuid] = s.id;
        byCode[s.code].insert(s.id);
        if (isBig(s)) big.insert(s.id);
    }
    void remove(uint64_t id)
    {
        const auto it = byId.find(id);
        // An id that is not held is ignored, which lets put() call this for new records too.
        if (it == byId.end()) return;
        byUuid.erase(it->second.uuid);
        const auto code = byCode.find(it->second.code);
        code->second.erase(id);
        if (code->second.empty()) byCode.erase(code);
        big.erase(id);
        // Comes last, because the uuid and the code needed to clean the indexes are read through
        // this iterator.
        byId.erase(it);
    }
};

enum class Op { PutNew, PutMany, Update, RemoveOne, RemoveBatch, Big, SharedCode, PutAndRemove, Duplicate, Abandon, RemoveAll, Reopen, Backup };

struct WeightedOp {
    Op op;
    // A share of the sum of all weights, not a percentage. The weights add up to 111, so Reopen
    // with 20 is about 18 steps in 100.
    unsigned weight;
};

// Reopens are frequent: a reopened store's map is only as large as its data, so the writes after
// it grow the map again, each time in the middle of another kind of write.
constexpr WeightedOp kOps[] = {
    {Op::PutNew, 14}, {Op::PutMany, 7}, {Op::Update, 16}, {Op::RemoveOne, 7}, {Op::RemoveBatch, 5},
    {Op::Big, 6}, {Op::SharedCode, 12}, {Op::PutAndRemove, 10}, {Op::Duplicate, 4}, {Op::Abandon, 3},
    {Op::RemoveAll, 1}, {Op::Reopen, 20}, {Op::Backup, 6},
};

class Workload {
public:
    Workload(uint64_t seed, fs::path root, bool trace) : _seed(seed), _random{seed}, _root(std::move(root)), _trace(trace)
    {
        // Small enough that ordinary steps soon fill the map. The same options serve each later
        // open of the main store.
        _options.initialMapSize = uint64_t(1) << 20;
    }

    // Runs `steps` steps and the closing checks; throws Failure naming the seed, the step and
    // the operation.
    void run(int steps)
    {
        _dir = _root / "store";
        // Opening runs as step 0, the initial value of _step, so a failure here is told apart from
        // the first operation.
        guarded([&] {
            _what = "open a new store";
            _store = Store::open(_dir, model(), _options);
            checkAll(*_store, "the new store");
        });
        // The counter is a member because describe() and guarded() print it; during the closing
        // checks it stands at steps + 1.
        for (_step = 1; _step <= steps; ++_step) {
            guarded([&] {
                // Empties the text of the step before, so that a failure ahead of describe() is
                // not blamed on that operation.
                _what.clear();
                perform(pick());
                if (_step % kFullCheckEvery == 0) checkAll(*_store, "the store");
            });
        }
        // Called directly and not through perform(), since both make their own full checks. They
        // also ensure that each completed run ends with one reopen and one backup, whatever the
        // dice gave.
        guarded([&] {
            _what = "closing reopen and backup";
            reopen();
            backup();
        });
    }

private:
    // ---- steps ----

    Op pick()
    {
        unsigned total = 0;
        for (const auto& w : kOps) total += w.weight;
        // Walks the table, subtracting weights until the draw falls inside one. A draw of 30
        // passes PutNew (30 - 14 = 16) and PutMany (16 - 7 = 9) and stops at Update, as 9 < 16.
        // Changing a weight or the order of the table changes what every seed does.
        uint64_t at = _random.below(total);
        for (const auto& w : kOps) {
            if (at < w.weight) return w.op;
            at -= w.weight;
        }
        // Not reached, as the draw is below the sum of the weights; it gives the function a return
        // value on every path.
        return Op::PutNew;
    }

    void perform(Op op)
    {
        // The three sets gather what this step may have changed, old values as well as new ones,
        // and checkTouched() reads them back at the end. They must start empty, or each step would
        // repeat the checks of all earlier ones.
        _touchedIds.clear();
        _touchedUuids.clear();
        _touchedCodes.clear();
        // Operations that need records fall back to putting some.
        if (_model.size() == 0 && (op == Op::Update || op == Op::RemoveOne || op == Op::RemoveBatch ||
                                   op == Op::Duplicate || op == Op::RemoveAll))
            op = Op::PutNew;
        // Big, SharedCode, PutAndRemove and Abandon are not in the list above because they handle
        // an empty model themselves; the others named there would call existing() or pick a code,
        // which needs at least one record.
        switch (op) {
        case Op::PutNew: putNew(); break;
        case Op::PutMany: putMany(); break;
        case Op::Update: update(); break;
        case Op::RemoveOne: removeOne(); break;
        case Op::RemoveBatch: removeBatch(); break;
        case Op::Big: big(); break;
        case Op::SharedCode: sharedCode(); break;
        case Op::PutAndRemove: putAndRemove(); break;
        case Op::Duplicate: duplicate(); break;
        case Op::Abandon: abandon(); break;
        case Op::RemoveAll: removeAll(); break;
        case Op::Reopen: reopen(); break;
        case Op::Backup: backup(); break;
        }
        checkTouched();
    }

    void putNew()
    {
        const uint64_t n = _random.between(1, 4);
        describe("put " + std::to_string(n) + " new records one by one");
        auto box = _store->box<Shop>();
        for (uint64_t i = 0; i < n; ++i) {
            Shop s = fresh(ordinaryCode(), smallLength());
            // put() writes the new id into s, so the model can take the record only after the
            // call.
            box.put(s);
            stored(s, true);
        }
    }

    void putMany()
    {
        const uint64_t n = _random.between(2, 40);
        describe("putMany of " + std::to_string(n) + " new records");
        std::vector<Shop> shops;
        for (uint64_t i = 0; i < n; ++i) shops.push_back(fresh(ordinaryCode(), smallLength()));
        _store->box<Shop>().putMany(shops);
        // The ids were filled in by putMany(). Passing the records on in batch order matters,
        // because stored() demands that each new id be above the one before.
        for (const Shop& s : shops) stored(s, true);
    }

    void update()
    {
        // A copy, because the pointer leads into the model, whose record is destroyed when
        // stored() replaces it.
        Shop s = *existing();
        const Shop before = s;
        std::string change;
        // Cases 0 to 4 get one draw in seven each; 5 and 6 both land in the default, so an update
        // that keeps the size is twice as likely as any other kind.
        switch (_random.below(7)) {
        case 0:
            s.name = textOf(++_serial, _random.between(4000, 60000));
            change = "text grows";
            break;
        case 1:
            s.name = textOf(++_serial, _random.between(0, 100));
            s.note.reset();
            change = "text shrinks";
            break;
        case 2:
            s.code = _random.percent(20) ? hotCode() : ordinaryCode();
            change = "code becomes " + std::to_string(s.code);
            break;
        case 3:
            s.uuid = freshUuid();
            change = "uuid changes";
            break;
        case 4:
            if (s.note) s.note.reset();
            else s.note = textOf(++_serial, smallLength());
            change = "note set or cleared";
            break;
        default:
            s.name = textOf(++_serial, s.name.size());
            s.active = !s.active;
            s.rating += 0.5;
            change = "same size";
            break;
        }
        describe("update record " + std::to_string(s.id) + " (" + sizeOf(before) + ", " + change + ", to " + sizeOf(s) + ")");
        _store->box<Shop>().put(s);
        // The old version is noted as well, so its former uuid or code is queried too. When the
        // code goes from 12 to 30, the query for 12 must no longer find the record and the query
        // for 30 must.
        touch(before);
        stored(s, false);
    }

    void removeOne()
    {
        auto box = _store->box<Shop>();
        if (_random.percent(20)) {
            // Half of these ids lie above all given so far, the others in the range already used,
            // where only a removed record leaves a gap. If the id drawn turns out to be held, the
            // method goes on to an ordinary remove.
            const uint64_t missing = _random.percent(50) ? _maxId + 1 + _random.below(10) : _random.between(1, std::max<uint64_t>(_maxId, 1));
            if (!_model.find(missing)) {
                describe("remove record " + std::to_string(missing) + ", which is not there");
                // Read back afterwards like any other id; the model has no record for it, so the
                // store must have none either.
                _touchedIds.insert(missing);
                if (box.remove(missing)) throw Failure("the store removed a record it should not hold");
                return;
            }
        }
        const Shop s = *existing();
        describe("remove record " + std::to_string(s.id) + " (" + sizeOf(s) + ")");
        if (!box.remove(s.id)) throw Failure("the record was not there to remove");
        removed(s.id);
    }

    // kind 0: every record of one code (largest: of the code most records share); 1: a run of
    // consecutive ids; 2: records scattered over the store.
    void removeBatch(std::optional<uint64_t> kind = std::nullopt, bool largest = false)
    {
        std::vector<uint64_t> ids;
        if (!kind) kind = _random.below(3);
        if (kind == 0) {
            // Every record of one code: a long run of equal index keys taken away.
            auto code = _model.byCode.begin();
            // byCode holds no empty entries, so the code chosen yields at least one id.
            std::advance(code, static_cast<long>(_random.below(_model.byCode.size())));
            if (largest || _random.percent(50)) {
                // Starts from the random code and moves on only to a strictly longer one, so among
                // equally long codes the first one met stays.
                for (auto c = _model.byCode.begin(); c != _model.byCode.end(); ++c)
                    if (c->second.size() > code->second.size()) code = c;
            }
            ids.assign(code->second.begin(), code->second.end());
            describe("remove every record of code " + std::to_string(code->first) + " (" + std::to_string(ids.size()) + ") in one write");
        } else if (kind == 1) {
            auto it = _model.byId.find(existing()->id);
            const uint64_t n = _random.between(10, 600);
            // Consecutive means next to each other among the ids still held: after 5 may come 8 if
            // 6 and 7 are gone. Near the highest id the run ends early, with fewer than n.
            for (; it != _model.byId.end() && ids.size() < n; ++it) ids.push_back(it->first);
            describe("remove " + std::to_string(ids.size()) + " records of consecutive ids from " + std::to_string(ids.front()) + " in one write");
        } else {
            // A set, because existing() may pick one record twice, and a second remove of it would
            // not count and would spoil the comparison below.
            std::set<uint64_t> chosen;
            const uint64_t n = _random.between(2, 60);
            for (uint64_t i = 0; i < n; ++i) chosen.insert(existing()->id);
            ids.assign(chosen.begin(), chosen.end());
            describe("remove " + std::to_string(ids.size()) + " scattered records in one write");
        }
        auto box = _store->box<Shop>();
        size_t removedCount = 0;
        // The box calls inside the function belong to this one write and commit together.
        _store->write([&](detail::WriteContext&) {
            removedCount = 0;   // the write runs again when the map had to grow
            for (uint64_t id : ids) removedCount += box.remove(id) ? 1 : 0;
        });
        if (removedCount != ids.size())
            throw Failure("removed " + std::to_string(removedCount) + " of " + std::to_string(ids.size()) + " records");
        // The model changes only after write() has returned, since the function passed to it may
        // run more than once.
        for (uint64_t id : ids) removed(id);
    }

    void big()
    {
        // At the limit the step turns round: a random big record gets a small name and loses its
        // note, so what was large is released again.
        if (_model.big.size() >= kMaxBigRecords) {
            auto it = _model.big.begin();
            std::advance(it, static_cast<long>(_random.below(_model.big.size())));
            Shop s = *_model.find(*it);
            const Shop before = s;
            s.name = textOf(++_serial, smallLength());
            s.note.reset();
            describe("shrink big record " + std::to_string(s.id) + " from " + sizeOf(before) + " to " + sizeOf(s));
            _store->box<Shop>().put(s);
            touch(before);
            stored(s, false);
            return;
        }
        const size_t length = bigLength();
        // An empty model leaves only the new record, since growing one needs a record to pick.
        if (_model.size() == 0 || _random.percent(50)) {
            Shop s = fresh(ordinaryCode(), smallLength());
            // fresh() has just raised the serial, so the large text begins with the number that is
            // also in the record's uuid.
            if (_random.percent(50)) s.name = textOf(_serial, length);
            else s.note = textOf(_serial, length);
            describe("put a new record of " + sizeOf(s));
            _store->box<Shop>().put(s);
            stored(s, true);
            return;
        }
        Shop s = *existing();
        const Shop before = s;
        // Only the note is replaced and the name stays, so a record whose name is already large
        // grows larger still.
        s.note = textOf(++_serial, length);
        describe("grow record " + std::to_string(s.id) + " from " + sizeOf(before) + " to " + sizeOf(s));
        _store->box<Shop>().put(s);
        touch(before);
        stored(s, false);
    }

    void sharedCode()
    {
        if (_model.size() > kMaxRecords) {
            removeBatch(0, true);   // keeps the store from growing without end
            return;
        }
        const int64_t code = hotCode();
        const uint64_t n = _random.percent(70) ? _random.between(200, 1200) : _random.between(1200, 3000);
        // Looked up before the batch is stored, so the description gives how long the run of equal
        // keys was when the insert began.
        const auto held = _model.byCode.find(code);
        describe("putMany of " + std::to_string(n) + " new records sharing code " + std::to_string(code) + " (held by " +
                 std::to_string(held == _model.byCode.end() ? 0 : held->second.size()) + ")");
        std::vector<Shop> shops;
        shops.reserve(n);
        // Texts of at most 40 bytes keep a batch of up to 3000 records small beside its index
        // entries.
        for (uint64_t i = 0; i < n; ++i) shops.push_back(fresh(code, _random.between(0, 40)));
        _store->box<Shop>().putMany(shops);
        for (const Shop& s : shops) stored(s, true);
    }

    // One write that puts records and removes them (or others) again before it commits: the
    // pages it takes are freed inside the same transaction.
    void putAndRemove()
    {
        auto box = _store->box<Shop>();
        // Kinds 2 and 3 replace or remove held records, so an empty model is limited to 0 and 1.
        const uint64_t kind = _model.size() == 0 ? _random.below(2) : _random.below(4);
        if (kind == 0 || kind == 1) {
            std::vector<Shop> shops;
            if (kind == 0) {
                Shop s = fresh(ordinaryCode(), 10);
                // 1 MiB of text is as much as the whole initial map, so a store still at that size
                // must grow in the middle of this write.
                s.name = textOf(_serial, _random.percent(30) ? size_t(1) << 20 : bigLength());
                shops.push_back(std::move(s));
                describe("one write putting a record of " + sizeOf(shops.front()) + " and removing it again");
            } else {
                const int64_t code = _random.percent(50) ? hotCode() : ordinaryCode();
                const uint64_t n = _random.between(300, 3000);
                for (uint64_t i = 0; i < n; ++i) shops.push_back(fresh(code, _random.between(0, 200)));
                describe("one write putting " + std::to_string(n) + " records of code " + std::to_string(code) + " and removing them all again");
            }
            _store->write([&](detail::WriteContext&) {
                box.putMany(shops);
                // putMany() has put the new ids into shops, and these removes rely on them.
                for (const Shop& s : shops)
                    if (!box.remove(s.id)) throw Failure("a record put in this write was not there to remove");
            });
            // These records never enter the model, so the checks expect to find neither their ids
            // nor their uuids. given() still raises the highest id: if 101 to 400 were put and
            // removed, the next new record must get 401 or more.
            for (const Shop& s : shops) {
                given(s.id);
                _touchedIds.insert(s.id);
                _touchedUuids.insert(s.uuid);
                _touchedCodes.insert(s.code);
            }
            return;
        }
        if (kind == 2) {
            // A record grown onto overflow pages and shrunk back in one write.
            Shop s = *existing();
            const Shop before = s;
            const std::string small = textOf(++_serial, smallLength());
            const std::string large = textOf(_serial, bigLength());
            describe("one write growing record " + std::to_string(s.id) + " from " + sizeOf(before) + " to a big text and shrinking it to " +
                     std::to_string(small.size()) + " bytes");
            _store->write([&](detail::WriteContext&) {
                // Both texts are assigned anew on each run of the function, so a repeated write
                // does the same as the first. It ends with the small name in s, which is what
                // stored() then gives to the model.
                s.name = large;
                box.put(s);
                s.name = small;
                box.put(s);
            });
            touch(before);
            stored(s, false);
            return;
        }
        // New records, some replaced records, and removes of both, in one write.
        std::vector<Shop> news;
        const uint64_t n = _random.between(1, 80);
        // A quarter of bigLength() is 25 KB to 256 KB, so some of these count as big records and
        // some do not.
        for (uint64_t i = 0; i < n; ++i) news.push_back(fresh(ordinaryCode(), _random.percent(10) ? bigLength() / 4 : smallLength()));
        std::vector<Shop> updates;
        // Draws 0 to 5 replacements, fewer in a tiny store: with 2 records the bound is 3, so 0 to
        // 2.
        const uint64_t u = _random.below(std::min<uint64_t>(6, _model.size() + 1));
        std::set<uint64_t> updated;
        for (uint64_t i = 0; i < u; ++i) {
            Shop s = *existing();
            // A record picked twice is replaced once, so the model needs to follow one new version
            // per id; the number of updates can be smaller than u.
            if (!updated.insert(s.id).second) continue;
            s.name = textOf(++_serial, _random.percent(30) ? 20000 : smallLength());
            updates.push_back(std::move(s));
        }
        // Positions and not ids, because the new records have no ids until the write puts them.
        std::vector<size_t> dropNew;   // indexes into news
        for (size_t i = 0; i < news.size(); ++i)
            if (_random.percent(50)) dropNew.push_back(i);
        // May name a record that is also being replaced; the write then replaces it first and
        // removes it afterwards.
        std::set<uint64_t> dropOld;
        const uint64_t r = _random.below(std::min<uint64_t>(4, _model.size() + 1));
        for (uint64_t i = 0; i < r; ++i) dropOld.insert(existing()->id);
        describe("one write putting " + std::to_string(news.size()) + " new records, replacing " + std::to_string(updates.size()) +
                 ", then removing " + std::to_string(dropNew.size()) + " of the new ones and " + std::to_string(dropOld.size()) + " older ones");
        // Puts come before removes, as the ids of the new records exist only after box.put().
        _store->write([&](detail::WriteContext&) {
            for (Shop& s : news) box.put(s);
            for (Shop& s : updates) box.put(s);
            for (size_t i : dropNew)
                if (!box.remove(news[i].id)) throw Failure("a record put in this write was not there to remove");
            for (uint64_t id : dropOld)
                if (!box.remove(id)) throw Failure("record " + std::to_string(id) + " was not there to remove");
        });
        // The model follows the order of the write: replacements, new records, removes. If the
        // removes came first, a record both replaced and removed would return to the model through
        // stored().
        for (const Shop& s : updates) {
            // Must run before stored(), which discards the old version.
            touch(*_model.find(s.id));
            stored(s, false);
        }
        for (const Shop& s : news) stored(s, true);
        for (size_t i : dropNew) removed(news[i].id);
        for (uint64_t id : dropOld) removed(id);
    }

    void duplicate()
    {
        auto box = _store->box<Shop>();
        // The record whose uuid the others try to take. Whatever the refused put was, this record
        // must come through it unchanged, which the touch at the end has checked.
        const Shop taken = *existing();
        switch (_random.below(4)) {
        case 0: {
            Shop s = fresh(ordinaryCode(), smallLength());
            s.uuid = taken.uuid;
            describe("put a new record with the uuid of record " + std::to_string(taken.id));
            expectUnique([&] { box.put(s); });
            // A refused put must leave the caller's record as new, with id 0; otherwise putting it
            // again would look like an update.
            if (s.id != 0) throw Failure("the refused record kept id " + std::to_string(s.id));
            break;
        }
        case 1:
        case 2: {
            std::vector<Shop> shops;
            const uint64_t n = _random.between(1, 30);
            for (uint64_t i = 0; i < n; ++i) shops.push_back(fresh(ordinaryCode(), smallLength()));
            Shop twin = fresh(ordinaryCode(), smallLength());
            const bool withinBatch = _random.percent(50);
            // The clash is either with a record of the same batch or with one already stored.
            twin.uuid = withinBatch ? shops[_random.below(n)].uuid : taken.uuid;
            // The twin may land anywhere, from the front (0) to behind the last record (n), so the
            // refusal can come at the first put of the batch or after others were already made.
            shops.insert(shops.begin() + static_cast<long>(_random.below(n + 1)), twin);
            describe("putMany of " + std::to_string(shops.size()) + " new records, two of them with one uuid" +
                     (withinBatch ? std::string() : " (that of record " + std::to_string(taken.id) + ")"));
            expectUnique([&] { box.putMany(shops); });
            // One clash must undo the whole batch. The uuids are queried because the records have
            // no ids to look up; only the uuid of the taken record, if it was used, may still find
            // something.
            for (const Shop& s : shops) {
                if (s.id != 0) throw Failure("a record of the refused batch kept id " + std::to_string(s.id));
                _touchedUuids.insert(s.uuid);
            }
            break;
        }
        default: {
            Shop s = *existing();
            // Setting a record's own uuid is no clash, so when both picks hit the same record the
            // step puts new ones instead.
            if (s.id == taken.id) return putNew();
            describe("update record " + std::to_string(s.id) + " to the uuid of record " + std::to_string(taken.id));
            // Noted before the uuid is overwritten, so the check looks for the old one, which the
            // refused update must have left in place.
            touch(s);
            s.uuid = taken.uuid;
            expectUnique([&] { box.put(s); });
            break;
        }
        }
        touch(taken);
    }

    void abandon()
    {
        auto box = _store->box<Shop>();
        std::vector<Shop> news;
        const uint64_t n = _random.percent(30) ? _random.between(300, 2000) : _random.between(1, 20);
        const int64_t code = _random.percent(50) ? hotCode() : ordinaryCode();
        for (uint64_t i = 0; i < n; ++i) news.push_back(fresh(code, smallLength()));
        std::optional<Shop> changed;
        std::optional<uint64_t> dropped;
        if (_model.size() > 0) {
            // The record changed and the record dropped may be the same one. Both are only
            // prepared here; the model stays as it was, because nothing of this write may last.
            changed = *existing();
            changed->note = textOf(++_serial, _random.percent(50) ? bigLength() : smallLength());
            dropped = existing()->id;
        }
        describe("abandon a write that put " + std::to_string(n) + " records of code " + std::to_string(code) +
                 (changed ? ", replaced record " + std::to_string(changed->id) + " and removed record " + std::to_string(*dropped) : std::string()));
        bool abandoned = false;
        try {
            _store->write([&](detail::WriteContext&) {
                box.putMany(news);
                if (changed) box.put(*changed);
                if (dropped) box.remove(*dropped);
                // Abandon does not derive from std::exception, so none of the handlers in
                // guarded() would stop it; the catch below has to.
                throw Abandon{};
            });
        } catch (const Abandon&) {
            abandoned = true;
        }
        // Fails when write() returned normally, which would mean that it swallowed the exception.
        if (!abandoned) throw Failure("the write ended without being abandoned");
        // The ids must be back at 0, as if the put had never been made. The highest id given is
        // not raised either, so a later record may get an id that this write had used.
        for (const Shop& s : news) {
            if (s.id != 0) throw Failure("a record of the abandoned write kept id " + std::to_string(s.id));
            _touchedUuids.insert(s.uuid);
        }
        _touchedCodes.insert(code);
        // Takes the version from the model and not the changed copy: the store must still hold the
        // old note, and also the record that the write removed.
        if (changed) touch(*_model.find(changed->id));
        if (dropped) touch(*_model.find(*dropped));
    }

    void removeAll()
    {
        describe("remove all " + std::to_string(_model.size()) + " records");
        const uint64_t n = _store->box<Shop>().removeAll();
        if (n != _model.size()) throw Failure("removeAll removed " + std::to_string(n) + " records");
        // Has to be read before the model is replaced, or there would be no codes left to query.
        for (const auto& [code, ids] : _model.byCode) _touchedCodes.insert(code);
        // The highest id and the serial live outside Expected and keep their values, so records
        // put into the emptied store must still get ids above all earlier ones.
        _model = Expected{};
        checkAll(*_store, "the emptied store");
    }

    void reopen()
    {
        describe("close and reopen the store");
        _store->close();
        // The old store object is gone before the folder is opened again, so what the check reads
        // comes from the files and not from anything it kept.
        _store.reset();
        _store = Store::open(_dir, model(), _options);
        checkAll(*_store, "the reopened store");
    }

    // As the program backs up: the store closed, the files of its folder copied, the store
    // opened again; the copy is checked as a restore checks it, then opened.
    void backup()
    {
        // The counter gives each copy its own folder, beside the store's and not inside it, so one
        // backup never copies another.
        const fs::path copy = _root / ("backup-" + std::to_string(++_backups));
        describe("back up into " + copy.filename().string());
        // Everything between here and the next open works on closed files; copying while a store
        // is open could catch them halfway through a change.
        _store->close();
        _store.reset();
        fs::create_directories(copy);
        for (const auto& entry : fs::directory_iterator(_dir))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), copy / entry.path().filename());
        _store = Store::open(_dir, model(), _options);
        checkAll(*_store, "the store reopened after the backup");

        const auto counted = recordCountOfFiles(copy);
        // An empty optional is unequal to every count, so a result of none fails here even for an
        // empty store.
        if (counted != _model.size())
            throw Failure("recordCountOfFiles of the backup gave " + (counted ? std::to_string(*counted) : std::string("none")) +
                          " for " + std::to_string(_model.size()) + " records");
        // Runs while the copy is still closed and before it is opened as a store, so it sees the
        // files exactly as they were copied.
        const uint64_t checked = checkStoreFiles(copy, model());
        if (checked != _model.size())
            throw Failure("checkStoreFiles of the backup counted " + std::to_string(checked) + " records for " + std::to_string(_model.size()));
        {
            // The inner block ends the copy's store before its folder is removed. It opens with
            // default options, not with the small initial map of the main store.
            auto restored = Store::open(copy, model());
            checkAll(*restored, "the backup opened as a store");
        }
        fs::remove_all(copy);
    }

    // ---- the model ----

    void describe(std::string what)
    {
        // Called before the store is, so that a failure names the operation in progress; with
        // tracing on, the last line printed is the step that was running.
        _what = std::move(what);
        if (_trace) qInfo("seed %llu step %d: %s", static_cast<unsigned long long>(_seed), _step, _what.c_str());
        _recent.push_back("step " + std::to_string(_step) + ": " + _what);
        // Six entries are the current step and the five before it.
        if (_recent.size() > 6) _recent.pop_front();
    }

    // The serial only rises, so no two uuids of a run are equal unless a step copies one on
    // purpose. Seed 7 at serial 12 gives "u7-12".
    std::string freshUuid() { return "u" + std::to_string(_seed) + "-" + std::to_string(++_serial); }

    Shop fresh(int64_t code, size_t textLength)
    {
        Shop s = shop(freshUuid(), textOf(_serial, textLength), code);
        // The remaining fields follow from the serial and use up no random draws. Serial 15 gives
        // an active record with rating 3.75 and the note "note 15".
        s.active = _serial % 3 == 0;
        s.rating = double(_serial % 40) / 4;
        if (_serial % 5 == 0) s.note = "note " + std::to_string(_serial);
        return s;
    }

    // Only 40 codes, 0 to 39, so ordinary records soon share codes too, in much shorter runs than
    // the hot ones.
    int64_t ordinaryCode() { return static_cast<int64_t>(_random.below(40)); }
    int64_t hotCode() { return kHotCodes[_random.below(std::size(kHotCodes))]; }
    size_t smallLength()
    {
        // About 70 in 100 texts have up to 200 bytes, 25 have 200 to 1500, and 5 have 1500 to
        // 6000.
        const uint64_t r = _random.below(100);
        // Up to a page, and past the size LMDB keeps in a leaf (a value on overflow pages).
        return r < 70 ? _random.between(0, 200) : r < 95 ? _random.between(200, 1500) : _random.between(1500, 6000);
    }
    // Never less than 102400 bytes, so a record holding such a text is always above kBigText.
    size_t bigLength() { return _random.between(100 * 1024, 1024 * 1024); }

    // A record the model holds, picked at random.
    const Shop* existing()
    {
        // Needs at least one record, as begin() and rbegin() of an empty map cannot be read.
        const uint64_t lo = _model.byId.begin()->first, hi = _model.byId.rbegin()->first;
        // Takes the first id at or above the draw; as hi is itself an id, there always is one.
        // Records behind gaps come up more often: with ids 1, 2 and 10, the draws 3 to 10 all give
        // 10. The pointer is good until the model replaces or removes that record.
        return &_model.byId.lower_bound(_random.between(lo, hi))->second;
    }

    void given(uint64_t id)
    {
        if (id == 0) throw Failure("a put left the record without an id");
        _maxId = std::max(_maxId, id);
    }

    // The store took s (new: it was given a new id).
    void stored(const Shop& s, bool isNew)
    {
        // Compared before given() raises the mark. Ids must rise even past removed records, so an
        // id used once may not come back.
        if (isNew && s.id <= _maxId)
            throw Failure("a new record got id " + std::to_string(s.id) + ", not above the highest id given so far, " + std::to_string(_maxId));
        given(s.id);
        touch(s);
        _model.put(s);
    }

    void removed(uint64_t id)
    {
        // Noted while the model still has the record, since its uuid and code are needed for the
        // queries that must no longer find it.
        if (const Shop* s = _model.find(id)) touch(*s);
        _model.remove(id);
    }

    // Notes the uuid and code as they are in s. A step that changes a record calls this for both
    // versions, because the id alone would not show a stale index entry.
    void touch(const Shop& s)
    {
        _touchedIds.insert(s.id);
        _touchedUuids.insert(s.uuid);
        _touchedCodes.insert(s.code);
    }

    // Passes only when put() throws UniqueViolation. Another store error becomes a Failure that
    // names it, and other exceptions go on to guarded().
    template <class F> void expectUnique(F&& put)
    {
        try {
            put();
        } catch (const StoreException& e) {
            if (e.code() == StoreError::UniqueViolation) return;
            throw Failure(std::string("the put was refused with ") + codeName(e.code()) + " instead of UniqueViolation: " + e.what());
        }
        throw Failure("a second record with one unique uuid was accepted");
    }

    // ---- checks ----

    void checkRecords(Store& store, const std::vector<uint64_t>& ids, const std::string& where)
    {
        // The answer is read by position: got[i] belongs to ids[i] and is empty where the store
        // has no such record.
        const auto got = store.box<Shop>().getMany(ids);
        for (size_t i = 0; i < ids.size(); ++i) {
            const Shop* want = _model.find(ids[i]);
            if (!want && got[i]) throw Failure(where + " holds record " + std::to_string(ids[i]) + ", which should be gone");
            if (want && !got[i]) throw Failure(where + " lacks record " + std::to_string(ids[i]) + " (" + sizeOf(*want) + ")");
            if (want) {
                const std::string diff = differences(*want, *got[i]);
                if (!diff.empty()) throw Failure(where + ": record " + std::to_string(ids[i]) + ":" + diff);
            }
        }
    }

    void checkUuid(Store& store, const std::string& uuid, const std::string& where)
    {
        // Compares the whole list, so a uuid that leads to the right record twice fails as well as
        // one that leads to none.
        std::vector<uint64_t> got = store.box<Shop>().query(Shop_::uuid.equals(uuid)).build().findIds();
        const auto it = _model.byUuid.find(uuid);
        const std::vector<uint64_t> want = it == _model.byUuid.end() ? std::vector<uint64_t>{} : std::vector<uint64_t>{it->second};
        if (got != want)
            throw Failure(where + ": the query for uuid " + uuid + " found " + std::to_string(got.size()) + " records" +
                          (got.empty() ? std::string() : " (first " + std::to_string(got.front()) + ")") + " where " +
                          (want.empty() ? std::string("none") : "record " + std::to_string(want.front())) + " should be");
    }

    void checkCode(Store& store, int64_t code, const std::string& where)
    {
        std::vector<uint64_t> got = store.box<Shop>().query(Shop_::code.equals(code)).build().findIds();
        // The order of the query's result is not under test, but the comparison and set_difference
        // need it sorted; the ids of the model come sorted out of their set.
        std::sort(got.begin(), got.end());
        const auto it = _model.byCode.find(code);
        const std::vector<uint64_t> want = it == _model.byCode.end() ? std::vector<uint64_t>{}
                                                                      : std::vector<uint64_t>(it->second.begin(), it->second.end());
        if (got == want) return;
        std::vector<uint64_t> extra, missing;
        // Repeats count as extra: if {4, 4} was found where {4, 9} should be, 4 is extra and 9 is
        // missing.
        std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
        std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
        throw Failure(where + ": the query for code " + std::to_string(code) + " found " + std::to_string(got.size()) + " records for " +
                      std::to_string(want.size()) + " (" + std::to_string(extra.size()) + " extra" +
                      (extra.empty() ? std::string() : ", first " + std::to_string(extra.front())) + "; " +
                      std::to_string(missing.size()) + " missing" +
                      (missing.empty() ? std::string() : ", first " + std::to_string(missing.front())) + ")");
    }

    void checkCount(Store& store, const std::string& where)
    {
        // Two counts that must agree with the model and so with each other. The workload stores
        // nothing but Shop records, so the total of the store equals that of this box.
        const uint64_t counted = store.box<Shop>().count();
        const uint64_t total = store.recordCount();
        if (counted != _model.size() || total != _model.size())
            throw Failure(where + " counts " + std::to_string(counted) + " records (" + std::to_string(total) + " in its headers) for " +
                          std::to_string(_model.size()));
    }

    void checkTouched()
    {
        const std::string where = "the store";
        // Ids that were removed are in the list too; the model has no record for them, so the
        // store must give none.
        checkRecords(*_store, std::vector<uint64_t>(_touchedIds.begin(), _touchedIds.end()), where);
        for (const std::string& uuid : _touchedUuids) checkUuid(*_store, uuid, where);
        for (int64_t code : _touchedCodes) checkCode(*_store, code, where);
        checkCount(*_store, where);
    }

    // Every record by id, no record besides them, every code, and the uuids of a share of the
    // records (every one while they are few).
    void checkAll(Store& store, const std::string& where)
    {
        checkCount(store, where);
        std::vector<uint64_t> ids;
        ids.reserve(_model.size());
        for (const auto& entry : _model.byId) ids.push_back(entry.first);
        std::vector<uint64_t> all = store.box<Shop>().query().build().findIds();
        std::sort(all.begin(), all.end());
        if (all != ids) {
            std::vector<uint64_t> extra;
            // Only records that should be gone are named here. When records are merely missing,
            // the message gives just the two totals.
            std::set_difference(all.begin(), all.end(), ids.begin(), ids.end(), std::back_inserter(extra));
            throw Failure(where + " lists " + std::to_string(all.size()) + " records for " + std::to_string(ids.size()) +
                          (extra.empty() ? std::string() : ", among them record " + std::to_string(extra.front()) + ", which should be gone"));
        }
        // Reads the contents of each record, after the comparison above has shown that the ids
        // agree.
        checkRecords(store, ids, where);
        for (const auto& entry : _model.byCode) checkCode(store, entry.first, where);
        checkCode(store, kNeverUsedCode, where);
        // Up to 599 records the stride is 1 and each uuid is queried. With 1000 it is 3, so 334
        // are, and with 16000 it is 53, so 302 are.
        const size_t stride = std::max<size_t>(1, ids.size() / 300);
        for (size_t i = 0; i < ids.size(); i += stride) checkUuid(store, _model.byId.at(ids[i]).uuid, where);
        // Big records are few, so their uuids are queried even when the stride skips them.
        for (uint64_t id : _model.big) checkUuid(store, _model.byId.at(id).uuid, where);
    }

    // Runs one step; any failure leaves as a Failure naming where the workload was.
    template <class F> void guarded(F&& step)
    {
        std::string why;
        try {
            step();
            return;
        } catch (const Failure& e) {
            // Failure derives from std::runtime_error, so its handler must stand before the one
            // for std::exception, which would otherwise catch it and put "exception:" in front.
            why = e.what();
        } catch (const StoreException& e) {
            why = std::string("StoreException(") + codeName(e.code()) + "): " + e.what();
        } catch (const std::exception& e) {
            why = std::string("exception: ") + e.what();
        }
        std::string history;
        // Leaves out the last entry, which is the failing step's own description and already in
        // the message as _what. Writing i + 1 < size() instead of i < size() - 1 avoids the
        // unsigned wrap when nothing was recorded yet.
        for (size_t i = 0; i + 1 < _recent.size(); ++i) history += "\n    " + _recent[i];
        throw Failure("seed " + std::to_string(_seed) + ", step " + std::to_string(_step) + " (" + _what + "): " + why +
                      "\n  run again with MONDREL_WORKLOAD_SEED=" + std::to_string(_seed) +
                      (history.empty() ? std::string() : "\n  the steps before it:" + history));
    }

    uint64_t _seed;
    Random _random;
    fs::path _root;
    fs::path _dir;
    bool _trace;
    StoreOptions _options;
    // Empty between closing and opening again in reopen() and backup(). If that open throws, the
    // run ends with it, so no later step meets an empty pointer.
    std::unique_ptr<Store> _store;
    Expected _model;
    // One counter for uuids and texts, never set back, so later texts differ from earlier ones as
    // long as they have room for the serial.
    uint64_t _serial = 0;
    // The highest id that a completed write has given, including records removed since; neither a
    // reopen nor removing everything lowers it.
    uint64_t _maxId = 0;
    int _step = 0;
    int _backups = 0;
    std::string _what;
    std::deque<std::string> _recent;
    std::set<uint64_t> _touchedIds;
    std::set<std::string> _touchedUuids;
    std::set<int64_t> _touchedCodes;
};

} // namespace

class TstStoreWorkload : public QObject {
    Q_OBJECT

private slots:
    void randomWorkloadMatchesModel_data()
    {
        QTest::addColumn<quint64>("seed");
        // Each of these met, within its first hundred steps, a data file left shorter than its
        // header's last page by a write that made pages and freed them again, and a full map
        // met inside the insert of many index entries under one key.
        const quint64 seeds[] = {3, 6, 13};
        const auto chosen = envNumber("MONDREL_WORKLOAD_SEED");
        // With only the time limit given, the row starts at seed 3 and goes on with 4, 5 and so
        // on; the other listed seeds get no rows of their own, since each row would run for the
        // whole time.
        if (chosen || envNumber("MONDREL_WORKLOAD_SECONDS")) {   // one row, from which a long run goes on
            const quint64 seed = chosen.value_or(seeds[0]);
            QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed;
            return;
        }
        for (quint64 seed : seeds) QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed;
    }

    void randomWorkloadMatchesModel()
    {
        // Declares a local copy, which the loop below raises from run to run.
        QFETCH(quint64, seed);
        const int steps = static_cast<int>(envNumber("MONDREL_WORKLOAD_STEPS").value_or(kDefaultSteps));
        const auto seconds = envNumber("MONDREL_WORKLOAD_SECONDS");
        const bool trace = envNumber("MONDREL_WORKLOAD_TRACE").value_or(0) != 0;
        // The time is looked at only between runs, and the first run always takes place. With a
        // limit of 10 seconds and 4 seconds a seed, runs start at 0, 4 and 8 and the last ends at
        // 12.
        const auto start = std::chrono::steady_clock::now();
        int runs = 0;
        do {
            // Each seed starts in an empty folder of its own, removed again at the end of the
            // round.
            QTemporaryDir tmp;
            QVERIFY(tmp.isValid());
            try {
                // The workload is a temporary, so its store is released at the end of this
                // statement, or when a failure leaves it, and thus before the folder is deleted.
                Workload(seed, fs::path(tmp.path().toStdString()), trace).run(steps);
            } catch (const Failure& e) {
                // QFAIL returns from the test function, so a long run stops at the first seed that
                // fails. The row's name shows only the first seed; the message shows the one that
                // failed.
                QFAIL(e.what());
            }
            ++seed;
            ++runs;
        } while (seconds && std::chrono::steady_clock::now() - start < std::chrono::seconds(*seconds));
        // The seed was already raised for a next run, hence the minus 1.
        if (seconds) qInfo("%d seeds of %d steps ran, the last %llu", runs, steps, static_cast<unsigned long long>(seed - 1));
    }
};

QTEST_GUILESS_MAIN(TstStoreWorkload)
#include "tst_store_workload.moc"
