/*
 * Lets the generic repository, sync engine and list controller run on a record type with no
 * database behind it. Those templates take GadgetKind, directly or through the traits, and its
 * state is static: records, id counter, staged failures and call counters are shared by the whole
 * process until reset() puts them back. Server data becomes a Gadget in fromJson and reaches a
 * stored GadgetEntity through applyServer; pushBody makes the body for the way out, and toModel
 * turns a stored record back into a Gadget.
 */
#pragma once
// A tiny synchronised kind for the tests of the generic layer: a record with a name, kept in
// an in-memory "store" whose failures can be staged. It travels on the fake server's
// "/branches" endpoints.
#include "core/data/list_controller.h"
#include "core/data/local_repository.h"
#include "core/data/sync_engine.h"
#include "core/json/json_readers.h"

#include <objectstore/errors.h>

#include <QDateTime>

#include <map>
#include <stdexcept>
#include <vector>

struct Gadget {
    // The server's id, not the store's: toModel fills it from serverId, so it stays empty for a
    // record that has none.
    std::optional<qint64> id;
    QString uuid;
    QString name;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    static Gadget fromJson(const jsonio::Json& json) {
        jsonio::requireObject(json, "gadget");
        Gadget g;
        g.id = jsonio::optInt(json, "id");
        // A failure in reading the uuid or the name goes on to the caller; only a bad time is
        // forgiven below.
        g.uuid = jsonio::requireString(json, "uuid");
        g.name = jsonio::requireString(json, "name");
        // As the documents' readers do, a time that is no time reads as the time of reading.
        try {
            g.updatedAt = jsonio::requireTime(json, "updated_at");
        } catch (const jsonio::JsonFormatError&) {
            g.updatedAt = QDateTime::currentMSecsSinceEpoch();
        }
        g.deleted = jsonio::strictBool(json, "deleted", false);
        g.deviceId = jsonio::optString(json, "device_id");
        return g;
    }
};

struct GadgetEntity {
    // The store's own key; 0 means not stored yet, and put() or putMany() then gives the next free
    // one.
    std::int64_t id = 0;
    QString uuid;
    std::optional<std::int64_t> serverId;
    QString name;
    bool synced = false;
    bool deleted = false;
    std::int64_t updatedAt = 0;
    std::optional<QString> deviceId;
};

struct GadgetKind {
    using Model = Gadget;
    using Entity = GadgetEntity;

    // Ordered by id, so every walk over it meets the records in ascending id order.
    static inline std::map<std::int64_t, GadgetEntity> records;
    static inline std::int64_t nextId = 1;
    static inline bool storeClosed = false;
    static inline bool countMeetsDamage = false; // a count's read throws the store's damage error
    // -1 switches the failure off. With 2, two puts succeed and count it down to 0; the third
    // throws, and so does each later one, because 0 is never counted down further.
    static inline int failPutsAfter = -1; // puts allowed before every later one fails
    static inline int listReads = 0;      // lists read (a count reads none)
    static inline int singlePuts = 0;     // records stored on their own
    static inline int manyPuts = 0;       // transactions of putMany

    static void reset() {
        listReads = 0;
        singlePuts = 0;
        manyPuts = 0;
        records.clear();
        nextId = 1;
        storeClosed = false;
        countMeetsDamage = false;
        failPutsAfter = -1;
    }
    // What the store says of a read that met a damaged page.
    static inline const std::string damage =
        "The store in /home/shop/.local/share/mondrel/objectbox is damaged (MDB_CORRUPTED: Located page was wrong "
        "type); its files are kept as they are";
    // Called first by every function that reads or writes the records, so a closed store fails
    // before any counter or record changes. The pure conversions do not call it.
    static void check() {
        if (storeClosed) throw std::runtime_error("ObjectBoxStore not initialized");
    }

    static SyncKind kind() { return SyncKind::branches; }
    static const data::SyncKindSpec& spec() {
        static const data::SyncKindSpec s{QStringLiteral("branches"), QStringLiteral("gadgets"), QStringLiteral("Gadget")};
        return s;
    }
    static std::vector<GadgetEntity> unsynced() {
        check();
        std::vector<GadgetEntity> out;
        // Deleted records are included as long as they are unsynced. The caller gets copies, so a
        // change to one takes effect only when it is put back.
        for (const auto& [id, e] : records)
            if (!e.synced) out.push_back(e);
        return out;
    }
    static std::optional<GadgetEntity> get(std::int64_t id) {
        check();
        auto it = records.find(id);
        return it == records.end() ? std::nullopt : std::optional(it->second);
    }
    static std::optional<GadgetEntity> findByUuid(const QString& uuid) {
        check();
        // Nothing keeps uuids unique here; with duplicates the record with the lowest id is found.
        for (const auto& [id, e] : records)
            if (e.uuid == uuid) return e;
        return std::nullopt;
    }
    // Takes a reference so that the caller's entity receives its new id. Staged failures throw
    // before an id is given or a record stored, and singlePuts counts only puts that succeeded.
    static void put(GadgetEntity& e) {
        check();
        if (failPutsAfter == 0) throw std::runtime_error("disk full");
        if (failPutsAfter > 0) --failPutsAfter;
        if (e.id == 0) e.id = nextId++;
        records[e.id] = e;
        ++singlePuts;
    }
    static void putMany(std::vector<GadgetEntity>& es) {
        check();
        // Checked once, before the first record, so a staged failure stores none of the batch. A
        // batch fails only at 0 and does not use up the allowance: with 1 left it goes through and
        // leaves 1.
        if (failPutsAfter == 0) throw std::runtime_error("disk full");
        ++manyPuts;
        for (auto& e : es) {
            if (e.id == 0) e.id = nextId++;
            records[e.id] = e;
        }
    }
    static jsonio::Json pushBody(const GadgetEntity& e, const QString& deviceId) {
        jsonio::Json j = jsonio::Json::object();
        j["id"] = jsonio::optToJson(e.serverId);
        j["uuid"] = e.uuid.toStdString();
        j["name"] = e.name.toStdString();
        j["updated_at"] = e.updatedAt;
        j["deleted"] = false;
        // The device id passed in is sent, not the one stored on the entity.
        j["device_id"] = deviceId.toStdString();
        return j;
    }
    // Copies only the name and the device, with "server" standing in when the record names none;
    // the ids, the time and the synced and deleted marks stay as they were.
    static void applyServer(GadgetEntity& e, const Gadget& g, bool) {
        e.name = g.name;
        e.deviceId = g.deviceId.value_or(QStringLiteral("server"));
    }
    // Repository side.
    static std::vector<GadgetEntity> liveNewestFirst(const QString& search) {
        check();
        ++listReads;
        std::vector<GadgetEntity> out;
        for (const auto& [id, e] : records)
            if (!e.deleted && (search.isEmpty() || e.name.toLower().contains(search.toLower()))) out.push_back(e);
        // Stable, so equal times keep their id order: ids 1, 2, 3 with times 5, 9, 5 come out as
        // 2, 1, 3.
        std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.updatedAt > b.updatedAt; });
        return out;
    }
    static Gadget toModel(const GadgetEntity& e) {
        // Filled by position, so this list must follow the order of Gadget's fields.
        return Gadget{e.serverId, e.uuid, e.name, e.updatedAt, e.deleted, e.deviceId};
    }
    static void applyLocal(GadgetEntity& e, const Gadget& g, bool) { e.name = g.name; }
    static int countUnsynced() {
        check();
        // Comes after check(), so a store that is both closed and damaged reports being closed.
        if (countMeetsDamage) throw objectstore::StoreException(objectstore::StoreError::Damaged, damage);
        int n = 0;
        for (const auto& [id, e] : records) n += e.synced ? 0 : 1;
        return n;
    }
};

class GadgetSyncService {
public:
    GadgetSyncService()
        : _engine(std::make_shared<data::RestSyncService<Gadget>>(GadgetKind::spec())) {}
    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<GadgetKind> _engine;
};

struct GadgetListTraits {
    using Model = Gadget;
    using Repository = data::LocalRepository<GadgetKind>;
    using SyncService = GadgetSyncService;
    // Taken from GadgetKind, so the controller and the store cannot name different kinds.
    static SyncKind kind() { return GadgetKind::kind(); }
};

using GadgetController = data::ListController<GadgetListTraits>;
