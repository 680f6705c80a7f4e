/*
 * Answers a query over one entity's records: which ones match a condition tree, in what order, or
 * how many there are. The tree is first prepared, with its case-insensitive texts folded once;
 * candidate rows then come from an index or from a scan of the whole table, each is tested against
 * the full tree, and the matches are counted, cut or sorted. checkQuery has to accept a spec
 * before runQuery gets it, because the sorting code looks up the order properties without testing
 * for null.
 */
#include "core.h"
#include "guard.h"

#include <algorithm>
#include <cstring>

namespace objectstore::detail {

namespace {

using Op = ConditionNode::Op;

// Encodes one code point in one to four bytes, six bits to each continuation byte: 0xE9 becomes
// 0xC0|3 and 0x80|0x29, that is C3 A9.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) out += char(cp);
    else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
    else { out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
}

// Maps one code point to one code point, so letters whose lower case needs several are left alone.
// A code point outside the ranges below comes back unchanged.
uint32_t lower(uint32_t cp)
{
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp < 0xC0) return cp;
    // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign.
    if (cp <= 0xDE && cp != 0xD7) return cp + 32;                                       // Latin-1
    // Here capitals are even and their small letters the next odd number, so setting the low bit
    // lowers a capital and leaves a small letter as it is. 0x130 is kept out because it would
    // become 0x131, a different letter.
    if (cp >= 0x100 && cp <= 0x137 && cp != 0x130) return cp | 1;                      // Latin Extended-A
    // In this stretch the capitals are the odd ones: 0x139 becomes 0x13A, and 0x13A stays.
    if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? cp + 1 : cp;
    if (cp >= 0x14A && cp <= 0x177) return cp | 1;
    // The small letter of this capital lies back in Latin-1, out of step with its neighbours.
    if (cp == 0x178) return 0xFF;
    if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? cp + 1 : cp;
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 32;                     // Greek
    if (cp >= 0x410 && cp <= 0x42F) return cp + 32;                                    // Cyrillic
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    return cp;
}

// Lower-cases Latin, Greek and Cyrillic letters; the text is valid UTF-8 (checked on read).
std::string fold(std::string_view s)
{
    std::string out;
    // Every mapping in lower keeps the encoded length, so for valid text this one reservation is
    // enough.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) { out += char(c >= 'A' && c <= 'Z' ? c + 32 : c); ++i; continue; }
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // A sequence cut off by the end of the text is copied as it stands, so the loop below
        // never reads past the end.
        if (i + len > n) { out.append(s.substr(i)); break; }
        // Keeps the payload bits of the lead byte; the loop adds six more per continuation byte.
        // C3 89 gives 3, then 3<<6 | 9 = 0xC9, which lower turns into 0xE9.
        uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
        appendUtf8(out, lower(cp));
        i += len;
    }
    return out;
}

// Mirrors the condition tree node for node. It points at the nodes without owning them, so the
// query's condition must outlive it.
struct Prepared {
    const ConditionNode* node = nullptr;
    std::string needle;   // folded text of a case-insensitive condition
    std::vector<Prepared> children;
};

Prepared prepare(const ConditionNode& n)
{
    Prepared p;
    p.node = &n;
    // Folding the wanted text here does it once per query; eval then folds just the record's side
    // for each row.
    if ((n.op == Op::TextEquals || n.op == Op::TextContains) && !n.caseSensitive) p.needle = fold(n.text);
    for (const auto& c : n.children) p.children.push_back(prepare(*c));
    return p;
}

// An absent field counts as its type's default (0, false, empty text), as readers see it.
bool eval(const Prepared& p, const RecordView& v)
{
    const ConditionNode& n = *p.node;
    switch (n.op) {
    case Op::And:
        for (const auto& c : p.children)
            if (!eval(c, v)) return false;
        // An And without children matches every record.
        return true;
    case Op::Or:
        for (const auto& c : p.children)
            if (eval(c, v)) return true;
        // No child matched, so this is true just for an Or without children: an empty group
        // filters nothing out, whichever kind it is.
        return p.children.empty();
    case Op::TextEquals: {
        const std::string_view t = v.textView(n.propertyId).value_or(std::string_view());
        return n.caseSensitive ? t == n.text : fold(t) == p.needle;
    }
    case Op::TextContains: {
        const std::string_view t = v.textView(n.propertyId).value_or(std::string_view());
        // An empty wanted text is found at position 0, so it matches every record, those without
        // the field included.
        if (n.caseSensitive) return t.find(n.text) != std::string_view::npos;
        return fold(t).find(p.needle) != std::string::npos;
    }
    case Op::IntEquals: return v.getLong(n.propertyId) == n.number;
    case Op::IntGreater: return v.getLong(n.propertyId) > n.number;
    // An absent field reads as 0 and takes part: "less than 5" matches records that never had the
    // field.
    case Op::IntLess: return v.getLong(n.propertyId) < n.number;
    case Op::BoolEquals: return v.getBool(n.propertyId) == (n.number != 0);
    // The one test that tells an absent field from one holding its default value.
    case Op::IsSet: return v.has(n.propertyId);
    }
    return false;
}

// A condition an index can answer: equality with a non-default value on an indexed property.
const ConditionNode* indexable(const ConditionNode* n, const EntityRt& e)
{
    if (!n) return nullptr;
    auto usable = [&](const ConditionNode* c) -> bool {
        const IndexRt* idx = e.indexOf(c->propertyId);
        if (!idx) return false;
        // The index is looked up by a hash of the exact text, so a case-insensitive condition
        // cannot use it. Empty text, like 0 below, also matches records where the field is absent,
        // so such a condition goes to the scan.
        if (c->op == Op::TextEquals)
            return c->caseSensitive && !c->text.empty() && idx->prop->type == PropertyType::String;
        if (c->op == Op::IntEquals)
            return c->number != 0 && (idx->prop->type == PropertyType::Long || idx->prop->type == PropertyType::Relation);
        return false;
    };
    if (n->op == Op::And) {
        // Takes the first child that fits, not the most selective one. An And needs all its
        // children, so the rows of one child's index include every match; the other children are
        // tested per row. Nested groups are not searched, and an Or never qualifies, since one
        // child's rows could miss matches of another.
        for (const auto& c : n->children)
            if (usable(c.get())) return c.get();
        return nullptr;
    }
    return usable(n) ? n : nullptr;
}

// One sort value of one row. The property's type decides which member is filled and compared; the
// text is borrowed from the row's bytes, which must stay in place until the sort is done.
struct SortKey {
    int64_t i = 0;
    double d = 0;
    std::string_view s;
};

// Orders the found rows by up to two integer keys (Long, Relation, Bool: a list's "newest
// first, then newest id first"), ties in id order, into `rows`; false when the keys are of
// other types. Each row's keys sit beside its position, so the sort reads contiguous memory
// instead of reaching into a table of keys for every comparison.
bool orderByIntegers(const EntityRt& e, const QuerySpec& spec, const std::vector<std::pair<uint64_t, Bytes>>& found,
                     size_t limit, std::vector<std::pair<uint64_t, Bytes>>* rows)
{
    constexpr size_t kMaxKeys = 2;
    const size_t keys = spec.order.size();
    // Row positions are kept in 32 bits, hence the bound on the row count. Each refusal comes
    // before rows is touched, so the caller can go on to its general sort.
    if (keys > kMaxKeys || found.size() > UINT32_MAX) return false;
    bool descending[kMaxKeys] = {};
    bool flag[kMaxKeys] = {};
    for (size_t k = 0; k < keys; ++k) {
        const PropertyType type = e.def->property(spec.order[k].propertyId)->type;
        if (type != PropertyType::Long && type != PropertyType::Relation && type != PropertyType::Bool) return false;
        descending[k] = spec.order[k].descending;
        flag[k] = type == PropertyType::Bool;
    }
    struct Row {
        int64_t key[kMaxKeys];
        uint32_t at;   // position in found: ties keep it, which is id order
    };
    std::vector<Row> sorted(found.size());
    for (size_t r = 0; r < found.size(); ++r) {
        RecordView view(found[r].second.data(), found[r].second.size());
        Row& row = sorted[r];
        row.at = static_cast<uint32_t>(r);
        for (size_t k = 0; k < kMaxKeys; ++k) {
            // Unused keys are 0 in every row, so they compare equal and the comparison can run
            // over a fixed number of keys.
            if (k >= keys) row.key[k] = 0;
            else if (flag[k]) row.key[k] = view.getBool(spec.order[k].propertyId) ? 1 : 0;
            else row.key[k] = view.getLong(spec.order[k].propertyId);
        }
    }
    // The position as last resort makes any two rows differ, which keeps ties in found order
    // although neither sort used below is stable.
    const auto before = [&descending](const Row& a, const Row& b) {
        for (size_t k = 0; k < kMaxKeys; ++k)
            if (a.key[k] != b.key[k]) return descending[k] ? a.key[k] > b.key[k] : a.key[k] < b.key[k];
        return a.at < b.at;
    };
    // A limit of 0 means no limit.
    const size_t n = limit ? std::min(limit, sorted.size()) : sorted.size();
    // With a limit, just the first n places need to be in order: for 20 rows out of 10000 the
    // other 9980 are left unsorted.
    if (n < sorted.size()) std::partial_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n), sorted.end(), before);
    else std::sort(sorted.begin(), sorted.end(), before);
    rows->reserve(n);
    for (size_t i = 0; i < n; ++i) rows->push_back(found[sorted[i].at]);
    return true;
}

} // namespace

// With countOnly the result goes to count and the limit is ignored; otherwise it goes to rows and
// count is not written. Sorted results are appended to rows, unsorted ones replace its contents.
void StoreCore::runQuery(MDB_txn* txn, const QuerySpec& spec, size_t limit, bool countOnly,
                         std::vector<std::pair<uint64_t, Bytes>>* rows, uint64_t* count)
{
    EntityRt& e = entity(spec.entityId);
    // Without a condition the count is the table's entry count, which LMDB keeps, so no record is
    // read.
    if (countOnly && !spec.condition) {
        MDB_stat st;
        check(lmdb::stat(txn, e.dbi, &st), "Cannot count records");
        *count = st.ms_entries;
        return;
    }
    std::optional<Prepared> cond;
    if (spec.condition) cond = prepare(*spec.condition);
    const bool ordered = !spec.order.empty();
    // Stopping early is right only when rows arrive in their final order. With a sort, the last
    // row visited may belong first, and a count needs all matches; 0 means never stop.
    const size_t stopAt = (ordered || countOnly) ? 0 : limit;
    uint64_t matched = 0;
    std::vector<std::pair<uint64_t, Bytes>> found;

    // Tests one candidate and returns whether to go on. With a limit of 2, the second match makes
    // the size 2, which is not below 2, and the search ends.
    auto consider = [&](uint64_t id, Bytes bytes) -> bool {
        if (cond) {
            RecordView view(bytes.data(), bytes.size());
            // The whole condition is tested even for rows from an index: the other children of an
            // And still have to hold, and two texts may share a hash.
            if (!eval(*cond, view)) return true;
        }
        ++matched;
        if (!countOnly) found.emplace_back(id, bytes);
        return stopAt == 0 || found.size() < stopAt;
    };

    if (const ConditionNode* byIndex = indexable(spec.condition.get(), e)) {
        const IndexRt* idx = e.indexOf(byIndex->propertyId);
        // Must yield the same key the index was written with. A negative number wraps to its
        // unsigned form, so -1 looks up 2^64-1.
        const uint64_t key = byIndex->op == Op::TextEquals ? hashText(byIndex->text) : static_cast<uint64_t>(byIndex->number);
        for (uint64_t id : duplicates(txn, idx->dbi, key)) {
            auto bytes = get(txn, e.dbi, id);
            // An id in the index without a record is passed over.
            if (bytes && !consider(id, *bytes)) break;
        }
    } else {
        MDB_cursor* cur = nullptr;
        check(lmdb::cursor_open(txn, e.dbi, &cur), "Cannot open a cursor");
        MDB_val k, v;
        // The cursor is a plain C handle that no destructor closes, so an exception from the loop
        // has to close it on its way out.
        try {
            for (int rc = lmdb::cursor_get(cur, &k, &v, MDB_FIRST); rc == MDB_SUCCESS; rc = lmdb::cursor_get(cur, &k, &v, MDB_NEXT)) {
                uint64_t id;
                // Copied rather than read through a cast pointer, which would assume the key is
                // aligned for a uint64_t.
                std::memcpy(&id, k.mv_data, sizeof id);
                if (!consider(id, Bytes(static_cast<const uint8_t*>(v.mv_data), v.mv_size))) break;
            }
        } catch (...) {
            lmdb::cursor_close(cur);
            throw;
        }
        lmdb::cursor_close(cur);
    }
    if (countOnly) {
        *count = matched;
        return;
    }
    // Up to two integer keys take the quicker path; when it declines, the general sort below
    // handles any number and type of keys.
    if (ordered && !found.empty() && orderByIntegers(e, spec, found, limit, rows)) return;
    if (ordered && !found.empty()) {
        const size_t keys = spec.order.size();
        // One flat table, row after row: with 2 keys, key 1 of row 2 sits at 2 * 2 + 1 = 5.
        std::vector<SortKey> sortKeys(found.size() * keys);
        std::vector<PropertyType> types(keys);
        for (size_t k = 0; k < keys; ++k) types[k] = e.def->property(spec.order[k].propertyId)->type;
        for (size_t r = 0; r < found.size(); ++r) {
            RecordView view(found[r].second.data(), found[r].second.size());
            for (size_t k = 0; k < keys; ++k) {
                SortKey& sk = sortKeys[r * keys + k];
                const uint32_t pid = spec.order[k].propertyId;
                switch (types[k]) {
                case PropertyType::String: sk.s = view.textView(pid).value_or(std::string_view()); break;
                case PropertyType::Double: sk.d = view.getDouble(pid); break;
                case PropertyType::Bool: sk.i = view.getBool(pid) ? 1 : 0; break;
                default: sk.i = view.getLong(pid); break;
                }
            }
        }
        std::vector<size_t> order(found.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorts positions instead of rows, so the keys stay where they were built. The first key
        // that differs decides.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (size_t k = 0; k < keys; ++k) {
                const SortKey& x = sortKeys[a * keys + k];
                const SortKey& y = sortKeys[b * keys + k];
                int c = 0;
                switch (types[k]) {
                // Text is ordered by its bytes, without folding: "Z" comes before "a".
                case PropertyType::String: c = x.s < y.s ? -1 : (y.s < x.s ? 1 : 0); break;
                case PropertyType::Double: c = x.d < y.d ? -1 : (y.d < x.d ? 1 : 0); break;
                default: c = x.i < y.i ? -1 : (y.i < x.i ? 1 : 0); break;
                }
                // Descending turns the comparison around for this key alone; equal values fall
                // through to the next key.
                if (c != 0) return spec.order[k].descending ? c > 0 : c < 0;
            }
            return false;   // ties keep id order
        });
        const size_t n = limit ? std::min(limit, order.size()) : order.size();
        rows->reserve(n);
        for (size_t i = 0; i < n; ++i) rows->push_back(found[order[i]]);
        return;
    }
    *rows = std::move(found);
    if (limit && rows->size() > limit) rows->resize(limit);
}

namespace {

// Each word carries its article because it goes straight into checkNode's message, as in "age is a
// long property, not fit for a text condition".
const char* typeWord(PropertyType t)
{
    switch (t) {
    case PropertyType::Bool: return "a bool";
    case PropertyType::Long: return "a long";
    case PropertyType::Double: return "a double";
    case PropertyType::String: return "a string";
    case PropertyType::Relation: return "a relation";
    }
    return "unknown";
}

// Walks the tree and throws at the first condition that names an unknown property or does not suit
// its type. A group's own property id is not looked at, just its children.
void checkNode(const EntityDef& e, const ConditionNode& n)
{
    if (n.op == Op::And || n.op == Op::Or) {
        for (const auto& c : n.children) checkNode(e, *c);
        return;
    }
    const PropertyDef* p = e.property(n.propertyId);
    if (!p)
        throw StoreException(StoreError::InvalidQuery,
            "Query on " + e.name + ": there is no property with id " + std::to_string(n.propertyId));
    bool fits = true;
    const char* wanted = "";
    switch (n.op) {
    case Op::TextEquals:
    case Op::TextContains: fits = p->type == PropertyType::String; wanted = "a text"; break;
    case Op::IntEquals:
    case Op::IntGreater:
    case Op::IntLess: fits = p->type == PropertyType::Long || p->type == PropertyType::Relation; wanted = "an integer"; break;
    case Op::BoolEquals: fits = p->type == PropertyType::Bool; wanted = "a boolean"; break;
    // IsSet suits a property of any type, and it is the one condition a Double property accepts.
    default: break;
    }
    if (!fits)
        throw StoreException(StoreError::InvalidQuery,
            "Query on " + e.name + ": " + p->name + " is " + typeWord(p->type) + " property, not fit for " + wanted + " condition");
}

} // namespace

// Throws InvalidQuery unless the entity exists, the conditions fit their properties and each order
// property exists. The type of an order property is not restricted, since the sort in runQuery has
// a comparison for each.
void checkQuery(const Store& store, const QuerySpec& spec)
{
    const EntityDef* e = store.model().entity(spec.entityId);
    if (!e) throw StoreException(StoreError::InvalidQuery, "Query on unknown entity " + std::to_string(spec.entityId));
    if (spec.condition) checkNode(*e, *spec.condition);
    for (const auto& o : spec.order)
        if (!e->property(o.propertyId))
            throw StoreException(StoreError::InvalidQuery,
                "Query on " + e->name + ": cannot order by property id " + std::to_string(o.propertyId) + ", it does not exist");
}

} // namespace objectstore::detail
