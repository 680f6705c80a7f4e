/*
 * Keeps an in-memory store for each fake server and kind, and serves it over HTTP through upsert,
 * delete and changed-since routes. Pushed bodies and records seeded by tests go through the same
 * store function, which finds a known record by uuid and gives new ones their ids. Stored records
 * keep their flat ids; an answer shaper works on a copy at the moment of answering, so nested
 * parties and products show their current state. Deleting only marks a record, which lets a later
 * pull still deliver the deletion. The field readers at the end turn loosely typed JSON into ids,
 * paise and days.
 */
#include "support/fake_sync_routes.h"

#include <QHash>
#include <QPointer>

#include <cmath>
#include <map>
#include <memory>

namespace testsupport {

namespace {

struct KindRecords {
    qint64 nextId = 1;
    std::vector<Json> records;       // in the order first stored
    // Both indexes hold positions in records rather than pointers, because push_back may move the
    // elements. The positions stay right as long as records are neither erased nor reordered.
    QHash<QString, std::size_t> byUuid;
    QHash<qint64, std::size_t> byId;
    std::vector<std::pair<qint64, Json>> raw; // elements sent as they are
};

struct ServerState {
    // A std::map keeps references to its values valid while other kinds are added. The routes rely
    // on this: they hold one kind's KindRecords while nesting looks up another kind, which may
    // create its entry.
    std::map<QString, KindRecords> kinds;
};

std::map<const FakeServer*, std::shared_ptr<ServerState>>& states() {
    static std::map<const FakeServer*, std::shared_ptr<ServerState>> map;
    return map;
}

ServerState& stateOf(FakeServer& server) {
    auto& map = states();
    auto it = map.find(&server);
    if (it == map.end()) {
        it = map.emplace(&server, std::make_shared<ServerState>()).first;
        // The map is keyed by address, so the entry has to go with its server; otherwise a later
        // server created at the same address would start with the old records.
        QObject::connect(&server, &QObject::destroyed, [key = &server] { states().erase(key); });
    }
    return *it->second;
}

// A missing or non-integer stamp counts as 0, so the changes route leaves such a record out even
// for "since" 0, as it asks for a strictly greater value.
qint64 updatedAtOf(const Json& record) {
    auto it = record.find("updated_at");
    if (it != record.end() && it->is_number_integer()) return it->get<qint64>();
    return 0;
}

Json store(KindRecords& kind, Json record) {
    const QString uuid = QString::fromStdString(record.value("uuid", std::string()));
    auto found = kind.byUuid.find(uuid);
    if (found != kind.byUuid.end()) {
        Json& stored = kind.records[*found];
        // A known record is replaced whole, not merged: fields absent from the new body are gone,
        // including an earlier "deleted" mark. Only the id is carried over, which also keeps the
        // byId entry right.
        record["id"] = stored["id"];
        stored = std::move(record);
        return stored;
    }
    if (!record.contains("id") || !record["id"].is_number_integer()) record["id"] = kind.nextId;
    // An id given by the caller pushes the counter past itself and never back: with nextId 1, a
    // record with id 40 makes it 41, and a later one with id 5 leaves it at 41.
    kind.nextId = std::max(kind.nextId, record["id"].get<qint64>() + 1);
    // "id" first, as the real server answers.
    Json ordered = Json::object();
    ordered["id"] = record["id"];
    for (auto& [k, v] : record.items())
        if (k != "id") ordered[k] = v;
    // The positions are taken before push_back, when size() is still the index the new record will
    // get.
    kind.byId.insert(ordered["id"].get<qint64>(), kind.records.size());
    kind.byUuid.insert(uuid, kind.records.size());
    kind.records.push_back(std::move(ordered));
    return kind.records.back();
}

// The documents and vouchers are answered as a server answers them, with the records their
// ids name nested (a kind's own file may shape them further).
std::map<QString, FakeSyncRoutes::AnswerShaper>& shapers() {
    static std::map<QString, FakeSyncRoutes::AnswerShaper> map = [] {
        std::map<QString, FakeSyncRoutes::AnswerShaper> nested;
        for (const char* kind : {"sales", "sale-returns", "estimates", "purchases", "purchase-returns", "receipts", "payments"})
            nested[QString::fromLatin1(kind)] = &FakeSyncRoutes::nestLinks;
        return nested;
    }();
    // A function-local static is built on first use, so a shaper can be registered while other
    // files' globals are still being initialised.
    return map;
}

Json shaped(FakeServer& server, const QString& kind, const Json& record) {
    auto it = shapers().find(kind);
    return it == shapers().end() ? record : it->second(server, record);
}

} // namespace

// Replaces the shaper the kind had, nestLinks included; a shaper that only adds to the nesting has
// to call nestLinks itself. The constant result lets a call initialise a global variable.
bool FakeSyncRoutes::setAnswerShaper(const QString& kind, AnswerShaper shaper) {
    shapers()[kind] = shaper;
    return true;
}

const QStringList& FakeSyncRoutes::kinds() {
    static const QStringList list = {
        QStringLiteral("branches"),  QStringLiteral("account-heads"),    QStringLiteral("suppliers"),
        QStringLiteral("customers"), QStringLiteral("payments"),         QStringLiteral("receipts"),
        QStringLiteral("units"),     QStringLiteral("categories"),       QStringLiteral("products"),
        QStringLiteral("purchases"), QStringLiteral("purchase-returns"), QStringLiteral("sales"),
        QStringLiteral("sale-returns"), QStringLiteral("estimates"),
    };
    return list;
}

void FakeSyncRoutes::install(FakeServer& server) {
    if (server.state().value("sync_routes_installed", false)) return;
    server.state()["sync_routes_installed"] = true;
    QPointer<FakeServer> guard(&server);
    for (const QString& kind : kinds()) {
        server.addRoute("POST", QLatin1Char('/') + kind + QLatin1String("-upsert"), [guard, kind](const FakeRequest& r) {
            const Json body = r.json();
            // store reads "uuid" with value(), which throws on a non-object or on a value that is
            // no text, so both are turned away here with a 422.
            if (!body.is_object() || !body.contains("uuid") || !body["uuid"].is_string())
                return FakeResponse::failure(422, QStringLiteral("uuid is required"));
            KindRecords& records = stateOf(*guard).kinds[kind];
            const Json stored = store(records, body);
            return FakeResponse::json(Json{{"status", true}, {"data", shaped(*guard, kind, stored)}});
        });
        server.addRoute("DELETE", QLatin1Char('/') + kind + QLatin1String("-uuid/*"), [guard, kind](const FakeRequest& r) {
            KindRecords& records = stateOf(*guard).kinds[kind];
            const QString uuid = r.params.value(0);
            auto found = records.byUuid.find(uuid);
            if (found == records.byUuid.end()) return FakeResponse::failure(404, QStringLiteral("Record not found"));
            const Json body = r.json();
            Json& stored = records.records[*found];
            stored["deleted"] = true;
            // Without "updated_at" in the body the old stamp stays, and a client whose "since" has
            // already reached it is not told of the deletion.
            if (body.is_object() && body.contains("updated_at")) stored["updated_at"] = body["updated_at"];
            if (body.is_object() && body.contains("device_id")) stored["device_id"] = body["device_id"];
            return FakeResponse::json(Json{{"status", true}, {"message", "Deleted"}});
        });
        server.addRoute("GET", QLatin1Char('/') + kind + QLatin1String("-changed"), [guard, kind](const FakeRequest& r) {
            KindRecords& records = stateOf(*guard).kinds[kind];
            // An absent or unreadable "since" becomes 0, which asks for everything with a positive
            // stamp.
            const qint64 since = r.query.queryItemValue(QStringLiteral("since")).toLongLong();
            // These point into the stored vectors, so no record of this kind may be added until
            // the answer is written; that binds the shapers called below too.
            std::vector<std::pair<qint64, const Json*>> changed;
            for (const Json& record : records.records)
                if (updatedAtOf(record) > since) changed.emplace_back(updatedAtOf(record), &record);
            for (const auto& [at, element] : records.raw)
                if (at > since) changed.emplace_back(at, &element);
            // Stability matters for equal stamps: records stay in the order first stored, with raw
            // elements after them.
            std::stable_sort(changed.begin(), changed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            // Written record by record: a large answer is never copied whole as a JSON tree.
            const bool shapedKind = shapers().count(kind) > 0;
            QByteArray text = R"({"status":true,"data":[)";
            for (const auto& [at, record] : changed) {
                // Only the opening bracket of "data" can be the last character here, since no
                // dumped JSON value ends in "[".
                if (text.back() != '[') text += ',';
                // A kind without a shaper is dumped straight from the store, which saves the copy
                // that shaped would return.
                const std::string element = shapedKind ? shaped(*guard, kind, *record).dump() : record->dump();
                text.append(element.data(), qsizetype(element.size()));
            }
            text += "]}";
            return FakeResponse::bytes(std::move(text), 200, "application/json");
        });
    }
}

Json FakeSyncRoutes::put(FakeServer& server, const QString& kind, Json record) {
    return store(stateOf(server).kinds[kind], std::move(record));
}

Json FakeSyncRoutes::find(FakeServer& server, const QString& kind, const QString& uuid) {
    KindRecords& records = stateOf(server).kinds[kind];
    auto found = records.byUuid.find(uuid);
    return found == records.byUuid.end() ? Json(nullptr) : records.records[*found];
}

Json FakeSyncRoutes::all(FakeServer& server, const QString& kind) {
    Json list = Json::array();
    for (const Json& record : stateOf(server).kinds[kind].records) list.push_back(record);
    return list;
}

// Records marked deleted are counted, while raw elements are not.
int FakeSyncRoutes::count(FakeServer& server, const QString& kind) {
    return static_cast<int>(stateOf(server).kinds[kind].records.size());
}

// The stamp is passed separately because a malformed element may have no usable one. Raw elements
// get no index entry, so only the changes route sees them.
void FakeSyncRoutes::putRaw(FakeServer& server, const QString& kind, Json element, qint64 updatedAt) {
    stateOf(server).kinds[kind].raw.emplace_back(updatedAt, std::move(element));
}

Json FakeSyncRoutes::findById(FakeServer& server, const QString& kind, std::optional<qint64> id) {
    if (!id) return nullptr;
    KindRecords& records = stateOf(server).kinds[kind];
    auto found = records.byId.find(*id);
    return found == records.byId.end() ? Json(nullptr) : records.records[*found];
}

Json FakeSyncRoutes::nestLinks(FakeServer& server, const Json& record) {
    // Raw elements pass through the shapers as well and need not be objects.
    if (!record.is_object()) return record;
    struct Link {
        const char* key;
        const char* idKey;
        const char* kind;
    };
    static const Link documentLinks[] = {
        {"customer", "customer_id", "customers"},   {"supplier", "supplier_id", "suppliers"},
        {"branch", "branch_id", "branches"},        {"account_head", "account_head_id", "account-heads"},
        {"sale", "sale_id", "sales"},               {"purchase", "purchase_id", "purchases"},
    };
    static const Link lineLinks[] = {{"product", "product_id", "products"}, {"unit", "unit_id", "units"}};
    const auto nest = [&server](Json& out, const Link& link) {
        // An id key that is present but null still yields the nested key: "supplier_id": null
        // gives "supplier": null. The nested record is the stored one, so nesting goes one level
        // deep.
        if (!out.contains(link.key) && out.contains(link.idKey))
            out[link.key] = findById(server, QString::fromLatin1(link.kind), intAt(out, link.idKey));
    };
    Json out = record;
    for (const Link& link : documentLinks) nest(out, link);
    if (auto items = out.find("items"); items != out.end() && items->is_array())
        for (Json& line : *items)
            if (line.is_object())
                for (const Link& link : lineLinks) nest(line, link);
    return out;
}

std::optional<qint64> intAt(const Json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<qint64>();
}

double numberAt(const Json& record, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        auto it = record.find(key);
        if (it == record.end() || it->is_null()) continue;
        if (it->is_number()) return it->get<double>();
        // A text ends the search even when it is no number, giving 0; booleans, arrays and objects
        // pass on to the next key.
        if (it->is_string()) return QString::fromStdString(it->get<std::string>()).trimmed().toDouble();
    }
    return 0;
}

qint64 paiseAt(const Json& record, std::initializer_list<const char*> keys) {
    // Rounding is needed because binary fractions fall short: 0.29 * 100 is 28.999999999999996,
    // which truncation would turn into 28 paise.
    return std::llround(numberAt(record, keys) * 100);
}

double rupees(qint64 paise) { return static_cast<double>(paise) / 100.0; }

QString dayOf(const Json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return QString();
    return QString::fromStdString(it->get<std::string>()).left(10);
}

} // namespace testsupport

MONDREL_FAKE_SERVER_ROUTES(sync_kinds) { ::testsupport::FakeSyncRoutes::install(server); }
