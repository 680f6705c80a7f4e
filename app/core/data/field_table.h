#pragma once
// A synchronised kind described once, as a table of its fields. Each field names the model
// member, the stored member and the JSON key, and does the moves between them:
//   write  model to JSON                      push   stored record to the push body
//   load   stored record into the model       store  model into the stored record, from a local
//                                                    write or from the server (Origin)
// FieldKind<D> makes a kind's toModel, applyLocal, applyServer, pushBody and waitsFor (the links
// that hold the record back, link_wait.h) from its table D:
//
//   using Model, Entity;
//   static constexpr auto fields;     the fields in the model writer's key order
//   optionally static constexpr auto pushOrder;   the push body's key order, when it differs
//
// so a field listed once travels every way. The document kinds (features/sales/document_kind.h)
// add their own field types (amounts, dates, links, lines) and a reader to the same table.
#include "core/data/link_wait.h"
#include "core/json/json_readers.h"
#include "core/json/translations.h"

#include <QString>

#include <optional>
#include <tuple>
#include <type_traits>

namespace data {

namespace field {

using jsonio::Json;

enum class Origin { local, server };

template <class Tuple, class F>
void each(const Tuple& fields, F&& f) {
    std::apply([&](const auto&... one) { (f(one), ...); }, fields);
}

template <class V>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A value as JSON: a text as a text, none as null, numbers and flags as they are.
template <class V>
Json json(const V& v) {
    if constexpr (IsOptional<V>::value) return jsonio::optToJson(v);
    else if constexpr (std::is_same_v<V, QString>) return jsonio::toJson(v);
    else return Json(v);
}

// ---- the fields every synchronised record has ----

// The server's id: the repository and the engine own the stored one.
struct IdField {
    template <class M> void write(const M& m, Json& j) const { j["id"] = json(m.id); }
    template <class E> void push(const E& e, Json& j, const QString&) const { j["id"] = json(e.serverId); }
    template <class M, class E> void load(M& m, const E& e) const { m.id = e.serverId; }
    template <class E, class M> void store(E&, const M&, Origin, bool) const {}
};

struct UuidField {
    template <class M> void write(const M& m, Json& j) const { j["uuid"] = jsonio::toJson(m.uuid); }
    template <class E> void push(const E& e, Json& j, const QString&) const { j["uuid"] = jsonio::toJson(e.uuid); }
    template <class M, class E> void load(M& m, const E& e) const { m.uuid = e.uuid; }
    template <class E, class M> void store(E&, const M&, Origin, bool) const {}
};

// Whether a local edit may change the stored shop.
enum class ShopOnEdit { kept, taken };

// The shop: a new record and a server copy take the model's; a local edit keeps the stored
// one (ShopOnEdit::kept) or takes the model's (ShopOnEdit::taken).
template <ShopOnEdit rule>
struct ShopIdField {
    template <class M> void write(const M& m, Json& j) const { j["shop_id"] = json(m.shopId); }
    template <class E> void push(const E& e, Json& j, const QString&) const { j["shop_id"] = json(e.shopId); }
    template <class M, class E> void load(M& m, const E& e) const { m.shopId = e.shopId; }
    template <class E, class M> void store(E& e, const M& m, Origin origin, bool isNew) const {
        if (rule == ShopOnEdit::taken || origin == Origin::server || isNew) e.shopId = m.shopId;
    }
};

struct UpdatedAtField {
    template <class M> void write(const M& m, Json& j) const { j["updated_at"] = m.updatedAt; }
    template <class E> void push(const E& e, Json& j, const QString&) const { j["updated_at"] = e.updatedAt; }
    template <class M, class E> void load(M& m, const E& e) const { m.updatedAt = e.updatedAt; }
    template <class E, class M> void store(E&, const M&, Origin, bool) const {}
};

// A pushed record is live: a deletion travels as its own request.
struct DeletedField {
    template <class M> void write(const M& m, Json& j) const { j["deleted"] = m.deleted; }
    template <class E> void push(const E&, Json& j, const QString&) const { j["deleted"] = false; }
    template <class M, class E> void load(M& m, const E& e) const { m.deleted = e.deleted; }
    template <class E, class M> void store(E&, const M&, Origin, bool) const {}
};

// What a server copy stores as the device that wrote it: the server's device, or "server"
// when it names none (namedOrServer: absent or empty; sentOrServer: absent only), or the
// server's device and an empty text without one (sentOrEmpty).
enum class ServerDevice { namedOrServer, sentOrServer, sentOrEmpty };

// The push sends this device; a local write leaves the stamping to the repository.
template <ServerDevice rule>
struct DeviceIdField {
    template <class M> void write(const M& m, Json& j) const { j["device_id"] = json(m.deviceId); }
    template <class E> void push(const E&, Json& j, const QString& deviceId) const {
        j["device_id"] = jsonio::toJson(deviceId);
    }
    template <class M, class E> void load(M& m, const E& e) const { m.deviceId = e.deviceId; }
    template <class E, class M> void store(E& e, const M& m, Origin origin, bool) const {
        if (origin != Origin::server) return;
        if constexpr (rule == ServerDevice::namedOrServer)
            e.deviceId = m.deviceId && !m.deviceId->isEmpty() ? *m.deviceId : QStringLiteral("server");
        else if constexpr (rule == ServerDevice::sentOrServer)
            e.deviceId = m.deviceId.value_or(QStringLiteral("server"));
        else
            e.deviceId = m.deviceId.value_or(QString());
    }
};

inline constexpr IdField id{};
inline constexpr UuidField uuid{};
inline constexpr UpdatedAtField updatedAt{};
inline constexpr DeletedField deleted{};

// ---- a kind's own plain fields ----

// A value held alike in the model and the stored record (a text, a text or none, a flag, a
// number), written and pushed as it is, taken by every write.
template <class M, class E, class MV, class EV>
struct ValueField {
    MV M::*model;
    EV E::*entity;
    const char* key;

    void write(const M& m, Json& j) const { j[key] = json(m.*model); }
    void push(const E& e, Json& j, const QString&) const { j[key] = json(e.*entity); }
    void load(M& m, const E& e) const { m.*model = e.*entity; }
    void store(E& e, const M& m, Origin, bool) const { e.*entity = m.*model; }
};

template <class M, class E, class MV, class EV>
constexpr ValueField<M, E, MV, EV> value(MV M::*model, EV E::*entity, const char* key) {
    return {model, entity, key};
}

// A record's table: the kind's own fields between the ones every record has, in the order
// the server's keys come (id, uuid, shop_id, the kind's own, updated_at, deleted, device_id).
template <ShopOnEdit shop, ServerDevice device, class... Own>
constexpr auto record(Own... own) {
    return std::tuple{id, uuid, ShopIdField<shop>{}, own..., updatedAt, deleted, DeviceIdField<device>{}};
}

// The table of a master record (customers, suppliers, branches, account heads): a local edit
// keeps the stored shop; a server copy without a device is stored as written by "server".
template <class... Own>
constexpr auto master(Own... own) {
    return record<ShopOnEdit::kept, ServerDevice::sentOrServer>(own...);
}

// The model and stored record a table describes.
template <class M, class E>
struct Of {
    using Model = M;
    using Entity = E;
};

// Names by language: held as Translations, stored as compact JSON text (decoded leniently),
// written and pushed as the names object under "translations".
template <class M, class E>
struct TranslationsField {
    jsonio::Translations M::*model;
    QString E::*entity;

    void write(const M& m, Json& j) const { j["translations"] = (m.*model).toNamesObject(); }
    void push(const E& e, Json& j, const QString&) const {
        j["translations"] = jsonio::Translations::fromStoredText(e.*entity).toNamesObject();
    }
    void load(M& m, const E& e) const { m.*model = jsonio::Translations::fromStoredText(e.*entity); }
    void store(E& e, const M& m, Origin, bool) const { e.*entity = (m.*model).toStoredText(); }
};

template <class M, class E>
constexpr TranslationsField<M, E> translations(jsonio::Translations M::*model, QString E::*entity) {
    return {model, entity};
}

} // namespace field

// ---- the kind's store moves, made from its table ----

// (M and E name the model and stored record where D cannot yet: a kind that is its own table.)
template <class D, class M = typename D::Model, class E = typename D::Entity>
struct FieldKind {
    static M toModel(const E& e) {
        M m;
        field::each(D::fields, [&](const auto& f) { f.load(m, e); });
        return m;
    }

    static void applyLocal(E& e, const M& m, bool isNew) {
        field::each(D::fields, [&](const auto& f) { f.store(e, m, field::Origin::local, isNew); });
    }

    static void applyServer(E& e, const M& m, bool isNew) {
        field::each(D::fields, [&](const auto& f) { f.store(e, m, field::Origin::server, isNew); });
    }

    static jsonio::Json pushBody(const E& e, const QString& deviceId) {
        jsonio::Json j = jsonio::Json::object();
        field::each(pushFields(), [&](const auto& f) { f.push(e, j, deviceId); });
        return j;
    }

    // The kind of the first linked record the record waits for before it is sent (link_wait.h),
    // from the fields that link (`waitFor(e, first)`); none when it can go.
    static std::optional<SyncKind> waitsFor(const E& e) {
        FirstWait first;
        field::each(D::fields, [&](const auto& f) {
            if constexpr (requires { f.waitFor(e, first); }) f.waitFor(e, first);
        });
        return first.kind;
    }

private:
    static constexpr const auto& pushFields() {
        if constexpr (requires { D::pushOrder; }) return D::pushOrder;
        else return D::fields;
    }
};

} // namespace data
