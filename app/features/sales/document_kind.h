#pragma once
// One machinery for every document kind (sales, estimates, sale returns, purchases, purchase
// returns). A kind describes its fields once, as a table D:
//
//   using Model, Entity;
//   static constexpr const char* what;                    what a type failure names
//   static constexpr auto fields;      the fields in the model writer's key order (also read)
//   static constexpr auto pushOrder;   the same fields in the push body's key order
//   static constexpr auto number;      the entity member holding the document number
//   optionally static constexpr auto party;  the entity's link to its party (customer, supplier)
//   optionally static const data::NumberingRule& numberingRule();  per-branch numbering
//
// and the template gives the model reader and writer (readModel, writeModel) and the kind's
// store traits (DocumentKind: toModel, applyLocal, applyServer and pushBody as every table
// gives them (core/data/field_table.h), the reference form of a linked document, the number
// search and the numbering index).
//
// A field descriptor knows the model member, the stored member and the JSON key(s), and does
// the five moves: read (server JSON into the model), write (model to JSON), push (stored
// record to the push body), load (stored record into the model) and store (model into the
// stored record, from a local write or from the server).
#include "core/data/field_table.h"
#include "core/data/reference_resolver.h"
#include "core/format/formats.h"
#include "features/sales/document_box_access.h"
#include "features/sales/document_json.h"
#include "features/sales/document_lines.h"
#include "features/sales/document_numbering.h"

#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

namespace doc {

using jsonio::Json;

using data::field::each;
using data::field::Origin;

// The key a value is read from, and the key read when the first is absent or null.
struct ReadKeys {
    const char* first = nullptr;
    const char* second = nullptr;
};

inline std::optional<qint64> toModelId(const std::optional<std::int64_t>& v) {
    return v ? std::optional<qint64>(*v) : std::nullopt;
}

// ---- the fields every document has: the record's common fields, with their readers ----

struct IdField : data::field::IdField {
    template <class M> void read(M& m, const Json& j) const { m.id = jsonio::optInt(j, "id"); }
};

struct UuidField : data::field::UuidField {
    template <class M> void read(M& m, const Json& j) const { m.uuid = jsonio::stringOrEmpty(j, "uuid"); }
};

// A local edit keeps the stored shop; a new record and a server copy take the document's.
struct ShopIdField : data::field::ShopIdField<data::field::ShopOnEdit::kept> {
    template <class M> void read(M& m, const Json& j) const { m.shopId = jsonio::optInt(j, "shop_id"); }
};

struct UpdatedAtField : data::field::UpdatedAtField {
    template <class M> void read(M& m, const Json& j) const {
        m.updatedAt = docjson::parseUpdatedAt(jsonio::member(j, "updated_at"));
    }
};

struct DeletedField : data::field::DeletedField {
    template <class M> void read(M& m, const Json& j) const { m.deleted = jsonio::trueOrOne(j, "deleted"); }
};

// A server copy keeps the server's device, "server" without one or with an empty one.
struct DeviceIdField : data::field::DeviceIdField<data::field::ServerDevice::namedOrServer> {
    template <class M> void read(M& m, const Json& j) const { m.deviceId = jsonio::optString(j, "device_id"); }
    // A list row leaves it out: no card shows it (a text of its own in every row).
    template <class M, class E> void loadRow(M&, const E&) const {}
};

inline constexpr IdField id{};
inline constexpr UuidField uuid{};
inline constexpr ShopIdField shopId{};
inline constexpr UpdatedAtField updatedAt{};
inline constexpr DeletedField deleted{};
inline constexpr DeviceIdField deviceId{};

// ---- the kind's own fields ----

// An amount, read leniently (from `from.first`, else `from.second`) and kept as it is read;
// written and pushed rounded to paise.
template <class M, class E>
struct AmountField {
    double M::*model;
    double E::*entity;
    const char* key;
    ReadKeys from;

    void read(M& m, const Json& j) const {
        m.*model = from.second ? docjson::aliasedNumber(j, from.first, from.second) : jsonio::lenientNumber(j, from.first);
    }
    void write(const M& m, Json& j) const { j[key] = money::json(m.*model); }
    void push(const E& e, Json& j, const QString&) const { j[key] = money::json(e.*entity); }
    void load(M& m, const E& e) const { m.*model = e.*entity; }
    void store(E& e, const M& m, Origin, bool) const { e.*entity = m.*model; }
};

template <class M, class E>
constexpr AmountField<M, E> amount(double M::*model, double E::*entity, const char* key, ReadKeys from = {}) {
    return {model, entity, key, from.first ? from : ReadKeys{key, nullptr}};
}

// A text or none (numbers, notes).
template <class M, class E>
struct TextField {
    std::optional<QString> M::*model;
    std::optional<QString> E::*entity;
    const char* key;
    ReadKeys from;

    void read(M& m, const Json& j) const {
        m.*model = from.second ? docjson::aliasedText(j, from.first, from.second) : jsonio::optString(j, from.first);
    }
    void write(const M& m, Json& j) const { j[key] = jsonio::optToJson(m.*model); }
    void push(const E& e, Json& j, const QString&) const { j[key] = jsonio::optToJson(e.*entity); }
    void load(M& m, const E& e) const { m.*model = e.*entity; }
    void store(E& e, const M& m, Origin, bool) const { e.*entity = m.*model; }
};

template <class M, class E>
constexpr TextField<M, E> text(std::optional<QString> M::*model, std::optional<QString> E::*entity, const char* key,
                               ReadKeys from = {}) {
    return {model, entity, key, from.first ? from : ReadKeys{key, nullptr}};
}

// The document's date: stored as whole milliseconds, read back as local time; the model
// writes it as it holds it, the push as local time.
template <class M, class E>
struct DateField {
    QDateTime M::*model;
    std::int64_t E::*entity;
    const char* key;

    void read(M& m, const Json& j) const { m.*model = docjson::parseDate(jsonio::member(j, key)); }
    void write(const M& m, Json& j) const { j[key] = jsonio::toJson(formats::isoDateTime(m.*model)); }
    void push(const E& e, Json& j, const QString&) const { j[key] = jsonio::toJson(formats::localIsoMillis(e.*entity)); }
    void load(M& m, const E& e) const { m.*model = QDateTime::fromMSecsSinceEpoch(e.*entity, Qt::LocalTime); }
    // A list row's date: the same instant in UTC. A card shows it as local time when it is
    // painted (formats::dayMonthYear), so only the rows in view are converted, not every row
    // read (a local time is a lookup in the time zone's rules, several microseconds each).
    void loadRow(M& m, const E& e) const { m.*model = QDateTime::fromMSecsSinceEpoch(e.*entity, Qt::UTC); }
    void store(E& e, const M& m, Origin, bool) const { e.*entity = (m.*model).toMSecsSinceEpoch(); }
};

template <class M, class E>
constexpr DateField<M, E> date(QDateTime M::*model, std::int64_t E::*entity, const char* key) {
    return {model, entity, key};
}

// A flag: true for the boolean true or the number 1.
template <class M, class E>
struct FlagField {
    bool M::*model;
    bool E::*entity;
    const char* key;

    void read(M& m, const Json& j) const { m.*model = jsonio::trueOrOne(j, key); }
    void write(const M& m, Json& j) const { j[key] = m.*model; }
    void push(const E& e, Json& j, const QString&) const { j[key] = e.*entity; }
    void load(M& m, const E& e) const { m.*model = e.*entity; }
    void store(E& e, const M& m, Origin, bool) const { e.*entity = m.*model; }
};

template <class M, class E>
constexpr FlagField<M, E> flag(bool M::*model, bool E::*entity, const char* key) {
    return {model, entity, key};
}

// A plain id of another record, kept as a number (not a link).
template <class M, class E>
struct IdValueField {
    std::optional<qint64> M::*model;
    std::optional<std::int64_t> E::*entity;
    const char* key;

    void read(M& m, const Json& j) const { m.*model = jsonio::optInt(j, key); }
    void write(const M& m, Json& j) const { j[key] = jsonio::optToJson(m.*model); }
    void push(const E& e, Json& j, const QString&) const { j[key] = jsonio::optToJson(toModelId(e.*entity)); }
    void load(M& m, const E& e) const { m.*model = toModelId(e.*entity); }
    void store(E& e, const M& m, Origin, bool) const { e.*entity = m.*model; }
};

template <class M, class E>
constexpr IdValueField<M, E> idValue(std::optional<qint64> M::*model, std::optional<std::int64_t> E::*entity,
                                     const char* key) {
    return {model, entity, key};
}

// A linked record (party, branch, account head, the document returned against): nested in
// the server's JSON, written and pushed as its server id, stored as a link found by UUID then
// server id (a server copy's nested record is adopted when not stored yet). A linked document
// is loaded in its reference form: its own fields, without links or lines.
template <class RK, class M, class E, class Target>
struct LinkField {
    using RefModel = typename RK::Model;
    static constexpr bool structural = true;

    std::optional<RefModel> M::*model;
    objectstore::ToOne<Target> E::*entity;
    const char* idKey;
    const char* nestedKey;

    void read(M& m, const Json& j) const { m.*model = docjson::nested<RefModel>(j, nestedKey); }
    void write(const M& m, Json& j) const { j[idKey] = docjson::idOf(m.*model); }
    void push(const E& e, Json& j, const QString&) const { j[idKey] = data::linkedServerId(e.*entity); }
    // The document waits while its linked record has not reached the server yet.
    void waitFor(const E& e, data::FirstWait& first) const {
        first.wait(RK::kind(), data::awaitsServerId((e.*entity).target()));
    }
    void load(M& m, const E& e) const { m.*model = linked(e); }
    // The linked records of a list's rows by their ids: rows name a few parties many times,
    // so each is read and converted once, and the rows share its texts.
    using Seen = std::unordered_map<std::uint64_t, std::optional<RefModel>>;
    void loadRow(M& m, const E& e, Seen& seen) const {
        const std::uint64_t id = (e.*entity).targetId();
        if (id == 0) return load(m, e);
        auto [at, fresh] = seen.try_emplace(id);
        if (fresh) at->second = linked(e);
        m.*model = at->second;
    }
    void store(E& e, const M& m, Origin origin, bool) const {
        data::linkTo(e.*entity, origin == Origin::server ? data::adoptReference<RK>(m.*model)
                                                         : data::findReference<RK>(m.*model));
    }

private:
    std::optional<RefModel> linked(const E& e) const {
        const auto target = (e.*entity).target();
        if (!target) return std::nullopt;
        if constexpr (requires { RK::toReference(*target); }) return RK::toReference(*target);
        else return RK::toModel(*target);
    }
};

template <class RK, class M, class E, class Target>
constexpr LinkField<RK, M, E, Target> link(std::optional<typename RK::Model> M::*model,
                                           objectstore::ToOne<Target> E::*entity, const char* idKey,
                                           const char* nestedKey) {
    return {model, entity, idKey, nestedKey};
}

// The product cache of the batch of documents being read (DocumentKind::toModels), if any.
inline data::ProductCache*& batchProducts() {
    thread_local data::ProductCache* cache = nullptr;
    return cache;
}

// The lines under "items": read with the kind's line keys, written and pushed in order,
// replaced whole by every write.
template <class M>
struct ItemsField {
    static constexpr bool structural = true;
    static constexpr bool lines = true;
    LineKeys keys;

    void read(M& m, const Json& j) const {
        m.items.clear();
        const Json* v = jsonio::member(j, "items");
        if (!v || !v->is_array()) return;
        for (const Json& element : *v) m.items.append(DocumentLine::fromJson(jsonio::requireObject(element, "items"), keys));
    }
    void write(const M& m, Json& j) const {
        Json lines = Json::array();
        for (const DocumentLine& line : m.items) lines.push_back(line.toJson(keys));
        j["items"] = std::move(lines);
    }
    template <class E> void push(const E& e, Json& j, const QString&) const { j["items"] = data::pushLines(e, keys); }
    template <class E> void waitFor(const E& e, data::FirstWait& first) const { data::linesWaitFor(e, first); }
    template <class E> void load(M& m, const E& e) const { m.items = data::linesToModel(e, batchProducts()); }
    template <class E> void store(E& e, const M& m, Origin origin, bool) const {
        data::replaceLines(e, m.items, origin == Origin::server);
    }
};

template <class M>
constexpr ItemsField<M> items(LineKeys keys = kSaleLineKeys) {
    return {keys};
}

template <class F>
constexpr bool isStructural = requires { F::structural; };
template <class F>
constexpr bool isLines = requires { F::lines; };

// What a field keeps from one row to the next of a list's rows: a link, the records it has
// read; other fields nothing. RowMemos: those of a table's fields, in its order.
template <class F>
struct FieldMemo {
    using type = std::monostate;
};
template <class F>
    requires requires { typename F::Seen; }
struct FieldMemo<F> {
    using type = typename F::Seen;
};
template <class Fields>
struct RowMemos;
template <class... F>
struct RowMemos<std::tuple<F...>> {
    using type = std::tuple<typename FieldMemo<F>::type...>;
};

// A field of a list row: no lines; a link through the records the list has read; a date as its
// instant (see DateField::loadRow); other fields as toModel loads them.
template <class F, class M, class E, class Memo>
void loadRowField(const F& f, M& m, const E& e, Memo& memo) {
    if constexpr (isLines<F>) return;
    else if constexpr (requires { f.loadRow(m, e, memo); }) f.loadRow(m, e, memo);
    else if constexpr (requires { f.loadRow(m, e); }) f.loadRow(m, e);
    else f.load(m, e);
}

// ---- the model reader and writer ----

template <class D>
typename D::Model readModel(const Json& json) {
    jsonio::requireObject(json, D::what);
    typename D::Model m;
    each(D::fields, [&](const auto& f) { f.read(m, json); });
    return m;
}

template <class D>
Json writeModel(const typename D::Model& m) {
    Json j = Json::object();
    each(D::fields, [&](const auto& f) { f.write(m, j); });
    return j;
}

// ---- the store traits of a kind ----

template <class D, class Holder, class LineEntity>
struct DocumentKind : data::DocumentBoxAccess<typename D::Entity, Holder, LineEntity>, data::FieldKind<D> {
    using Model = typename D::Model;
    using Entity = typename D::Entity;
    using Access = data::DocumentBoxAccess<Entity, Holder, LineEntity>;
    using Numbers = data::NumberIndex<DocumentKind>;
    using Document = D; // the kind's table

    // The number search looks in the document number, case ignored. A kind that names its
    // party keeps the party's link beside the key, so that a search of number or party (the
    // return form's) is answered from the keys too.
    static QString searchKey(const Entity& e) { return (e.*D::number).value_or(QString()).toLower(); }
    static std::uint64_t searchLink(const Entity& e)
        requires requires { D::party; }
    {
        return (e.*D::party).targetId();
    }
    using SearchKeyMembers = typename decltype([] {
        if constexpr (requires { D::party; }) return std::type_identity<data::KeyMembers<D::number, D::party>>{};
        else return std::type_identity<data::KeyMembers<D::number>>{};
    }())::type;
    static std::optional<QString> documentNumber(const Entity& e) { return e.*D::number; }
    // Every stored record's number (none where the record has none), deleted ones included.
    template <class Visit> static void forEachNumber(Visit&& visit) {
        constexpr std::uint32_t property = numberProperty();
        static_assert(property != 0, "the document number is not a stored field");
        Access::forEachStored([&](std::uint64_t id, const objectstore::RecordView& view) {
            const std::optional<std::string_view> text = view.textView(property);
            visit(id, text ? std::optional<QString>(QString::fromUtf8(text->data(), qsizetype(text->size())))
                           : std::optional<QString>());
        });
    }

    using data::FieldKind<D>::toModel;

    // Many records read together (a list): each product is read and converted once.
    static QList<Model> toModels(const std::vector<Entity>& records) {
        data::ProductCache cache;
        data::ProductCache* const outer = batchProducts();
        batchProducts() = &cache;
        QList<Model> models;
        models.reserve(static_cast<qsizetype>(records.size()));
        try {
            for (const Entity& e : records) models.append(toModel(e));
        } catch (...) {
            batchProducts() = outer;
            throw;
        }
        batchProducts() = outer;
        return models;
    }

    // Rows of a list: what a card shows (number, party, date, payment, total), without the
    // lines and their products; the whole document is read when it is opened, edited,
    // printed or pushed. The rows are made in place at the end of `into`; `memo` keeps the
    // parties, branches and account heads read for earlier rows of the same list, so that
    // each is read once and the rows share its texts.
    using RowMemo = typename RowMemos<std::remove_cvref_t<decltype(D::fields)>>::type;
    static void toRows(const std::vector<Entity>& records, QList<Model>& into, RowMemo& memo) {
        using Fields = std::remove_cvref_t<decltype(D::fields)>;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            for (const Entity& e : records) {
                Model& m = into.emplaceBack();
                try {
                    (loadRowField(std::get<I>(D::fields), m, e, std::get<I>(memo)), ...);
                } catch (...) {
                    into.removeLast();
                    throw;
                }
            }
        }(std::make_index_sequence<std::tuple_size_v<Fields>>{});
    }

    // The document as another record refers to it: its own fields, no links, no lines.
    static Model toReference(const Entity& e) {
        Model m;
        each(D::fields, [&](const auto& f) {
            if constexpr (!isStructural<std::decay_t<decltype(f)>>) f.load(m, e);
        });
        return m;
    }

    // Numbering ("<prefix><branch>-00001"), for kinds that number their documents.
    static const data::NumberingRule& numberingRule()
        requires requires { D::numberingRule(); }
    {
        return D::numberingRule();
    }

    // The property id the document number is stored under.
    static constexpr std::uint32_t numberProperty() {
        std::uint32_t id = 0;
        std::apply([&id](const auto&... f) {
            ((id = std::is_same_v<std::decay_t<decltype(f)>, recordcodec::Field<D::number>> ? f.propertyId : id), ...);
        }, EntityBinding<Entity>::fields());
        return id;
    }
};

// An accepted upsert's number: the server's, when it sends a text that is not empty (an
// answer without one keeps the number the document has).
inline void takeServerNumber(std::optional<QString>& stored, const std::optional<QString>& answered) {
    if (answered && !answered->isEmpty()) stored = answered;
}

// The stored returns (deleted ones too) whose link `sourceLink` points to the stored source
// document with this uuid; found by a query on the link.
template <class ReturnKind, class SourceKind, class LinkProperty>
std::vector<typename ReturnKind::Entity> returnsOf(const LinkProperty& sourceLink, const QString& sourceUuid) {
    if (sourceUuid.isEmpty()) return {};
    const auto source = SourceKind::findByUuid(sourceUuid);
    if (!source) return {};
    return ReturnKind::box().query(sourceLink.equals(static_cast<std::int64_t>(source->id))).build().find();
}

} // namespace doc
