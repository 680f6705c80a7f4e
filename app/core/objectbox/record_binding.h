#pragma once
// How each record type is bound to its entity in the store.
//
// One stored record is one FlatBuffers table: the property with id n sits in slot n - 1, texts
// are written before the table in ascending property id, every value that is not optional is
// written (0, false and "" included) and an absent optional value is left out; the store gives
// the vtable one entry per slot up to the entity's last property id. Each entity describes its
// stored fields once, as a layout of (member, property id) pairs in ascending property id; the
// one writer and the one reader below work from that layout, so no entity has a hand-written
// codec of its own.
#include <objectstore/objectstore.h>

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Specialised by every entity header: entityId, slotCount (last property id + 1), fields() (the
// stored layout) and, for records with to-many lists, lists().
template <class T>
struct EntityBinding;

namespace recordcodec {

template <class M>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
    using Class = C;
    using Value = V;
};

// One stored field: the member and the id of the property it is stored under.
template <auto Member>
struct Field {
    using Value = typename MemberOf<decltype(Member)>::Value;
    static constexpr auto member = Member;
    std::uint32_t propertyId;
};

template <auto Member>
constexpr Field<Member> field(std::uint32_t propertyId) {
    return {propertyId};
}

template <class... F>
constexpr std::tuple<F...> layout(F... fields) {
    return {fields...};
}

template <class V>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class V>
struct Unwrapped {
    using Type = V;
};
template <class T>
struct Unwrapped<std::optional<T>> {
    using Type = T;
};

template <class V>
struct IsLink : std::false_type {};
template <class T>
struct IsLink<objectstore::ToOne<T>> : std::true_type {};

inline std::string_view utf8View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

template <class T, class L, std::size_t... I>
std::uint64_t writeFields(const T& record, flatbuffers::FlatBufferBuilder& fbb, const L& fields,
                          std::index_sequence<I...>) {
    objectstore::RecordWriter w(fbb);
    std::array<objectstore::RecordWriter::TextRef, sizeof...(I)> texts{};
    // Texts go into the buffer before the table, in ascending property id.
    auto encodeText = [&](auto f, std::size_t index) {
        using F = decltype(f);
        using V = typename F::Value;
        const V& value = record.*F::member;
        if constexpr (std::is_same_v<V, QString>) {
            texts[index] = w.text(utf8View(value.toUtf8()));
        } else if constexpr (std::is_same_v<V, std::optional<QString>>) {
            if (value) texts[index] = w.text(utf8View(value->toUtf8()));
        }
    };
    (encodeText(std::get<I>(fields), I), ...);

    w.begin();
    auto addField = [&](auto f, std::size_t index) {
        using F = decltype(f);
        using V = typename F::Value;
        const V& value = record.*F::member;
        const std::uint32_t id = f.propertyId;
        if constexpr (std::is_same_v<V, QString> || std::is_same_v<V, std::optional<QString>>)
            w.addText(id, texts[index]); // an absent optional text has no reference and is skipped
        else if constexpr (IsLink<V>::value)
            w.addLink(id, value.targetId());
        else if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::optional<bool>>)
            w.addBool(id, value);
        else if constexpr (std::is_same_v<V, double> || std::is_same_v<V, std::optional<double>>)
            w.addDouble(id, value);
        else
            w.addLong(id, value);
    };
    (addField(std::get<I>(fields), I), ...);
    w.finish();
    return static_cast<std::uint64_t>(record.id);
}

inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <class V>
void readField(const objectstore::RecordView& view, std::uint32_t id, V& out) {
    if constexpr (std::is_same_v<V, QString>) {
        const auto text = view.textView(id);
        out = text ? toQString(*text) : QString();
    } else if constexpr (std::is_same_v<V, std::optional<QString>>) {
        const auto text = view.textView(id);
        out = text ? std::optional<QString>(toQString(*text)) : std::nullopt;
    } else if constexpr (IsLink<V>::value) {
        out.setTargetId(view.getLink(id));
    } else if constexpr (std::is_same_v<V, bool>) {
        out = view.getBool(id);
    } else if constexpr (std::is_same_v<V, std::optional<bool>>) {
        out = view.optionalBool(id);
    } else if constexpr (std::is_same_v<V, double>) {
        out = view.getDouble(id);
    } else if constexpr (std::is_same_v<V, std::optional<double>>) {
        out = view.optionalDouble(id);
    } else if constexpr (std::is_same_v<V, std::optional<std::int64_t>>) {
        out = view.optionalLong(id);
    } else {
        out = view.getLong(id);
    }
}

template <class T, class L, std::size_t... I>
T readFields(const std::uint8_t* data, std::size_t size, const L& fields, std::index_sequence<I...>) {
    const objectstore::RecordView view(data, size);
    T record{};
    (readField(view, std::get<I>(fields).propertyId, record.*std::tuple_element_t<I, L>::member), ...);
    return record;
}

template <class T>
constexpr auto fieldsOf() {
    return EntityBinding<T>::fields();
}

template <class T>
constexpr bool hasLinks() {
    return std::apply([](auto... f) { return (IsLink<typename decltype(f)::Value>::value || ... || false); },
                      fieldsOf<T>());
}

template <class T>
constexpr auto listsOf() {
    if constexpr (requires { EntityBinding<T>::lists(); })
        return EntityBinding<T>::lists();
    else
        return std::tuple<>{};
}

} // namespace recordcodec

// The record writer of T: builds the record as one table in `fbb` (reset by the caller, with
// ForceDefaults on) and returns the record's id as it stood.
template <class T>
std::uint64_t writeRecord(const T& record, flatbuffers::FlatBufferBuilder& fbb) {
    constexpr auto fields = recordcodec::fieldsOf<T>();
    return recordcodec::writeFields(record, fbb, fields,
                                    std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
}

// The record reader of T: the values of the table, each link holding its target id, each list
// still unattached. Throws objectstore::StoreException for damaged bytes or text that is not
// UTF-8.
template <class T>
T readRecord(const std::uint8_t* data, std::size_t size) {
    constexpr auto fields = recordcodec::fieldsOf<T>();
    return recordcodec::readFields<T>(data, size, fields,
                                      std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
}

// The record's to-one links, in ascending property id.
template <class T>
std::vector<objectstore::ToOneBase*> toOneLinks(T& record) {
    std::vector<objectstore::ToOneBase*> out;
    std::apply(
        [&](auto... f) {
            auto visit = [&](auto fd) {
                using V = typename decltype(fd)::Value;
                if constexpr (recordcodec::IsLink<V>::value) out.push_back(&(record.*decltype(fd)::member));
            };
            (visit(f), ...);
        },
        recordcodec::fieldsOf<T>());
    return out;
}

// The record's to-many lists (a document's lines, a product's extra units).
template <class T>
std::vector<objectstore::ToManyBase*> toManyLists(T& record) {
    std::vector<objectstore::ToManyBase*> out;
    std::apply([&](auto... m) { (out.push_back(&(record.*m)), ...); }, recordcodec::listsOf<T>());
    return out;
}

// The store binding of T: writer, reader, id accessors, links and lists.
template <class T>
objectstore::Binding<T> makeBinding() {
    objectstore::Binding<T> b;
    b.entityId = EntityBinding<T>::entityId;
    b.write = [](const T& record, flatbuffers::FlatBufferBuilder& fbb) { return writeRecord(record, fbb); };
    b.read = [](objectstore::Store&, const std::uint8_t* data, std::size_t size) { return readRecord<T>(data, size); };
    b.getId = [](const T& record) { return static_cast<std::uint64_t>(record.id); };
    b.setId = [](T& record, std::uint64_t id) { record.id = static_cast<std::int64_t>(id); };
    // Records without links or lists leave these empty, which spares the store their handling.
    if constexpr (recordcodec::hasLinks<T>()) b.toOnes = [](T& record) { return toOneLinks(record); };
    if constexpr (std::tuple_size_v<decltype(recordcodec::listsOf<T>())> > 0)
        b.toManys = [](T& record) { return toManyLists(record); };
    return b;
}

// Query properties of the entity holders (SaleEntity_ and the like), taking Qt texts.
template <class T>
struct QueryStringProperty : objectstore::Property<T, std::string> {
    using objectstore::Property<T, std::string>::Property;
    using objectstore::Property<T, std::string>::equals;
    using objectstore::Property<T, std::string>::contains;
    objectstore::Condition<T> equals(const QString& value) const { return equals(value.toStdString()); }
    objectstore::Condition<T> contains(const QString& value, bool caseSensitive = true) const {
        return contains(value.toStdString(), caseSensitive);
    }
};
template <class T>
using QueryIntegerProperty = objectstore::Property<T, std::int64_t>;
template <class T>
using QueryBooleanProperty = objectstore::Property<T, bool>;
