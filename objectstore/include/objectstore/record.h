#pragma once
// Helpers for record writers and readers. A record is one FlatBuffers table whose field for
// the property with id n lies in slot n - 1. Writers may use flatbuffers::FlatBufferBuilder
// directly; RecordWriter only spares the repetition. RecordView reads a stored record through
// the FlatBuffers verifier and never reads outside the bytes it was given.
#include "objectstore/errors.h"

#include <flatbuffers/flatbuffers.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace objectstore {

// Byte offset of a property's entry in a vtable: 4 + 2 * (propertyId - 1).
constexpr flatbuffers::voffset_t fieldOffset(uint32_t propertyId)
{
    return static_cast<flatbuffers::voffset_t>(4 + 2 * (propertyId - 1));
}

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, <= U+10FFFF).
bool isValidUtf8(std::string_view text) noexcept;

// Writes one record:
//   RecordWriter w(fbb);
//   auto name = w.text(rec.name);             // every text before begin()
//   auto email = w.text(rec.email);           // std::optional: absent -> not written
//   w.begin();
//   w.addLong(1, rec.id); w.addText(2, name); w.addText(3, email); ...
//   w.finish();
class RecordWriter {
public:
    using TextRef = flatbuffers::Offset<flatbuffers::String>;

    explicit RecordWriter(flatbuffers::FlatBufferBuilder& builder) : _b(builder) {}

    TextRef text(std::string_view value) { return _b.CreateString(value.data(), value.size()); }
    TextRef text(const std::string& value) { return text(std::string_view(value)); }
    TextRef text(const char* value) { return text(std::string_view(value)); }
    TextRef text(const std::optional<std::string>& value) { return value ? text(*value) : TextRef(); }

    void begin() { _start = _b.StartTable(); }
    // The record's id, property 1.
    void addId(uint64_t id) { addLong(1, static_cast<int64_t>(id)); }
    void addLong(uint32_t propertyId, int64_t value) { _b.AddElement<int64_t>(fieldOffset(propertyId), value, 0); }
    void addLong(uint32_t propertyId, const std::optional<int64_t>& value) { if (value) addLong(propertyId, *value); }
    void addDouble(uint32_t propertyId, double value) { _b.AddElement<double>(fieldOffset(propertyId), value, 0.0); }
    void addDouble(uint32_t propertyId, const std::optional<double>& value) { if (value) addDouble(propertyId, *value); }
    void addBool(uint32_t propertyId, bool value) { _b.AddElement<uint8_t>(fieldOffset(propertyId), value ? 1 : 0, 0); }
    void addBool(uint32_t propertyId, const std::optional<bool>& value) { if (value) addBool(propertyId, *value); }
    // A null reference (an absent optional text) is not written.
    void addText(uint32_t propertyId, TextRef ref) { if (!ref.IsNull()) _b.AddOffset(fieldOffset(propertyId), ref); }
    // The target id of a to-one link (0: no target).
    void addLink(uint32_t propertyId, uint64_t targetId) { addLong(propertyId, static_cast<int64_t>(targetId)); }
    void finish() { _b.Finish(flatbuffers::Offset<flatbuffers::Table>(_b.EndTable(_start))); }

private:
    flatbuffers::FlatBufferBuilder& _b;
    flatbuffers::uoffset_t _start = 0;
};

// Reads the fields of one stored record. The constructor checks the root offset and the
// table's vtable; every field access is checked again by the verifier. A damaged record or
// a text that is not valid UTF-8 throws StoreException(DamagedRecord). A field that is absent
// (or beyond a shorter vtable) reads as the type's default, or as none for the optional forms.
class RecordView {
public:
    RecordView(const uint8_t* data, size_t size);

    bool has(uint32_t propertyId) const { return fieldPos(propertyId) != 0; }

    int64_t getLong(uint32_t propertyId) const { return optionalLong(propertyId).value_or(0); }
    double getDouble(uint32_t propertyId) const { return optionalDouble(propertyId).value_or(0.0); }
    bool getBool(uint32_t propertyId) const { return optionalBool(propertyId).value_or(false); }
    std::string getText(uint32_t propertyId) const { return optionalText(propertyId).value_or(std::string()); }
    uint64_t getLink(uint32_t propertyId) const { return static_cast<uint64_t>(getLong(propertyId)); }
    uint64_t getId() const { return getLink(1); }

    std::optional<int64_t> optionalLong(uint32_t propertyId) const
    {
        const uint8_t* p = scalar(propertyId, 8);
        if (!p) return std::nullopt;
        return load<int64_t>(p);
    }
    std::optional<double> optionalDouble(uint32_t propertyId) const
    {
        const uint8_t* p = scalar(propertyId, 8);
        if (!p) return std::nullopt;
        return load<double>(p);
    }
    std::optional<bool> optionalBool(uint32_t propertyId) const
    {
        const uint8_t* p = scalar(propertyId, 1);
        if (!p) return std::nullopt;
        return *p != 0;
    }
    std::optional<std::string> optionalText(uint32_t propertyId) const;
    // The text without copying; valid while the record's bytes are.
    std::optional<std::string_view> textView(uint32_t propertyId) const;

    // Number of vtable slots the record carries.
    uint16_t slotCount() const { return _slots; }

private:
    template <class V> static V load(const uint8_t* p)
    {
        V v;
        std::memcpy(&v, p, sizeof(V));
        return flatbuffers::EndianScalar(v);
    }
    flatbuffers::voffset_t fieldPos(uint32_t propertyId) const
    {
        if (propertyId == 0 || propertyId > _slots) return 0;
        return load<flatbuffers::voffset_t>(_vtable + fieldOffset(propertyId));
    }
    // The field's bytes, checked by the verifier; null when the field is absent.
    const uint8_t* scalar(uint32_t propertyId, size_t size) const
    {
        const auto pos = fieldPos(propertyId);
        if (!pos) return nullptr;
        const bool ok = size == 8 ? _verifier.VerifyField<int64_t>(_table, pos, 8)
                                  : _verifier.VerifyField<uint8_t>(_table, pos, 1);
        if (!ok) fieldOutside(propertyId);
        return _table + pos;
    }
    [[noreturn]] static void fieldOutside(uint32_t propertyId);

    const uint8_t* _data;
    size_t _size;
    const uint8_t* _table = nullptr;
    const uint8_t* _vtable = nullptr;
    uint16_t _slots = 0;
    mutable flatbuffers::Verifier _verifier;
};

} // namespace objectstore
