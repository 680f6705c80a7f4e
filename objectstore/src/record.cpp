/*
 * Reads and checks single records, which are FlatBuffers tables, without trusting their bytes. A
 * RecordView verifies the root, table and vtable when it is built, and its text reader then checks
 * bounds and UTF-8 on access, with failures ending in a DamagedRecord exception. On the way in,
 * normalizeRecord rewrites a freshly built record into the stored form with its id filled in. On
 * the way out, verifyRecord runs verifyFields over the entity's properties and adds the entity
 * name and id to whatever error comes up.
 */
#include "objectstore/record.h"
#include "record_format.h"

#include <cstring>

namespace objectstore {

namespace {

[[noreturn]] void damaged(const std::string& why)
{
    throw StoreException(StoreError::DamagedRecord, "Damaged record: " + why);
}

// Goes through memcpy because p may be unaligned, where a direct typed read would be undefined
// behaviour. EndianScalar then turns the little-endian stored form into the host's order.
template <class T> T load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return flatbuffers::EndianScalar(v);
}

template <class T> void storeScalar(uint8_t* p, T v)
{
    v = flatbuffers::EndianScalar(v);
    std::memcpy(p, &v, sizeof(T));
}

} // namespace

// Empty text is valid. The outer loop resumes the eight-byte fast path after a multi-byte
// character, so mostly ASCII text stays cheap.
bool isValidUtf8(std::string_view text) noexcept
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Fast path over ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, s + i, 8);
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = s[i];
        if (c < 0x80) { ++i; continue; }
        size_t len;
        uint32_t cp;
        // The lead bytes 0xC0 and 0xC1 are left out because they could only start overlong
        // two-byte forms. Stray continuation bytes and leads above 0xF4 fall through to the
        // refusal.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // A decoded value too small for its length is an overlong form: E0 80 80 decodes to 0,
        // below 0x800, and is refused. Surrogates, 0xD800 to 0xDFFF, are no characters in UTF-8
        // either.
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

RecordView::RecordView(const uint8_t* data, size_t size)
    : _data(data), _size(size), _verifier(data, size)
{
    // The size test comes first because the offsets read below need those bytes to exist.
    if (!data || size < 2 * sizeof(flatbuffers::uoffset_t) || size >= FLATBUFFERS_MAX_BUFFER_SIZE)
        damaged("too short to hold a table");
    const flatbuffers::uoffset_t root = _verifier.VerifyOffset(0);
    if (!root) damaged("the root offset points outside the record");
    _table = data + root;
    if (!_verifier.VerifyTableStart(_table)) damaged("the table or its vtable lies outside the record");
    // The table starts with a signed distance that is subtracted to reach its vtable, so this may
    // be read only after VerifyTableStart has accepted both.
    _vtable = _table - load<flatbuffers::soffset_t>(_table);
    const auto vsize = load<flatbuffers::voffset_t>(_vtable);
    // The vtable begins with two 16-bit sizes, four bytes, followed by one 16-bit entry per field:
    // a vtable of 10 bytes gives (10 - 4) / 2 = 3 slots.
    _slots = static_cast<uint16_t>(vsize >= 4 ? (vsize - 4) / 2 : 0);
}

void RecordView::fieldOutside(uint32_t propertyId)
{
    damaged("field " + std::to_string(propertyId) + " lies outside the record");
}

// An absent field gives nullopt, while a present one that fails a check throws. The view returned
// points into the record's bytes and lives no longer than they do.
std::optional<std::string_view> RecordView::textView(uint32_t propertyId) const
{
    const auto pos = fieldPos(propertyId);
    if (!pos) return std::nullopt;
    const flatbuffers::uoffset_t o = _verifier.VerifyOffset(_table, pos);
    if (!o) damaged("the text of field " + std::to_string(propertyId) + " lies outside the record");
    const auto* str = reinterpret_cast<const flatbuffers::String*>(_table + pos + o);
    if (!_verifier.VerifyString(str)) damaged("the text of field " + std::to_string(propertyId) + " is cut off");
    // A record's bytes need not be aligned in the map: read the length byte-wise.
    const auto* bytes = reinterpret_cast<const uint8_t*>(str);
    std::string_view text(reinterpret_cast<const char*>(bytes + sizeof(flatbuffers::uoffset_t)),
                          load<flatbuffers::uoffset_t>(bytes));
    if (!isValidUtf8(text)) damaged("the text of field " + std::to_string(propertyId) + " is not valid UTF-8");
    return text;
}

std::optional<std::string> RecordView::optionalText(uint32_t propertyId) const
{
    auto v = textView(propertyId);
    if (!v) return std::nullopt;
    return std::string(*v);
}

namespace detail {

void normalizeRecord(Bytes in, uint16_t slots, uint64_t id, std::vector<uint8_t>& out)
{
    RecordView view(in.data(), in.size());   // checks root, table and vtable bounds
    const uint8_t* data = in.data();
    const size_t size = in.size();
    const auto root = load<flatbuffers::uoffset_t>(data);
    const size_t table = root;
    const size_t vtable = table - static_cast<size_t>(load<flatbuffers::soffset_t>(data + table));
    const auto vsize = load<flatbuffers::voffset_t>(data + vtable);
    const size_t entries = vsize >= 4 ? (vsize - 4) / 2 : 0;

    // A standard builder places the vtable right before the table and only padding between
    // the root offset and the vtable; only then can the vtable be widened in place.
    const bool simple = vtable + vsize == table && vtable >= sizeof(flatbuffers::uoffset_t);
    // A record that already has enough entries, or whose layout is not the simple one, is copied
    // as it stands.
    if (entries >= slots || !simple) {
        out.assign(data, data + size);
    } else {
        // For example, 5 slots need a vtable of 14 bytes. With the old table at 12, the new one
        // must start at 4 + 14 = 18 or later, so it moves by 8 to 20 and the vtable fills bytes 6
        // to 19. The added entries stay zero, which marks their fields as absent.
        const size_t newVsize = 4 + 2 * size_t(slots);
        // Shift the table and everything after it by a multiple of 8 so alignment holds.
        size_t newTable = table;
        while (newTable < sizeof(flatbuffers::uoffset_t) + newVsize) newTable += 8;
        const size_t newVtable = newTable - newVsize;
        out.assign(newTable + (size - table), 0);
        storeScalar<flatbuffers::uoffset_t>(out.data(), static_cast<flatbuffers::uoffset_t>(newTable));
        storeScalar<flatbuffers::voffset_t>(out.data() + newVtable, static_cast<flatbuffers::voffset_t>(newVsize));
        std::memcpy(out.data() + newVtable + 2, data + vtable + 2, vsize - 2);   // table size and entries
        std::memcpy(out.data() + newTable, data + table, size - table);
        // The distance from table to vtable changed with the widening, so the copied value is
        // replaced. It equals the vtable's size because the two touch.
        storeScalar<flatbuffers::soffset_t>(out.data() + newTable, static_cast<flatbuffers::soffset_t>(newVsize));
    }
    // The id field carries the id the store gave.
    const auto t = load<flatbuffers::uoffset_t>(out.data());
    const auto vt = t - static_cast<size_t>(load<flatbuffers::soffset_t>(out.data() + t));
    const auto pos = load<flatbuffers::voffset_t>(out.data() + vt + fieldOffset(1));
    if (!pos || !view.optionalLong(1)) damaged("the record has no id field");   // also checks the field's bounds
    storeScalar<int64_t>(out.data() + t + pos, static_cast<int64_t>(id));
}

// Rethrows with the entity's name and the id appended, since the view itself knows only field
// numbers.
void verifyRecord(const EntityDef& entity, uint64_t id, Bytes bytes)
{
    try {
        RecordView view(bytes.data(), bytes.size());
        verifyFields(entity, view);
    } catch (const StoreException& e) {
        throw StoreException(StoreError::DamagedRecord,
            std::string(e.what()) + " (" + entity.name + " " + std::to_string(id) + ")");
    }
}

void verifyFields(const EntityDef& entity, const RecordView& view, const PropertyDef** textWithNul)
{
    if (textWithNul) *textWithNul = nullptr;
    {
        for (const auto& p : entity.properties) {
            // A record written before a property was added has fewer slots; the property simply
            // counts as absent.
            if (p.id.id > view.slotCount()) continue;
            switch (p.type) {
            case PropertyType::Bool: (void)view.optionalBool(p.id.id); break;
            case PropertyType::Long:
            case PropertyType::Relation:
            // A double is read as a long because both take eight bytes and only the bounds matter
            // here.
            case PropertyType::Double: (void)view.optionalLong(p.id.id); break;
            case PropertyType::String: {
                const auto text = view.textView(p.id.id);
                // Keeps the first offender only; later fields are still read so that their damage
                // is found too.
                if (textWithNul && !*textWithNul && text && text->find('\0') != std::string_view::npos) *textWithNul = &p;
                break;
            }
            }
        }
    }
}

} // namespace detail
} // namespace objectstore
