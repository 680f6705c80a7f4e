#pragma once
// The local store access every synchronised kind repeats: the live records newest first with
// an optional search, create, update and soft delete (each write stamps updatedAt, clears
// synced and records the device), and the count of unsynced records. It never talks to the
// server.
//
// A kind K supplies, besides what SyncEngine takes (Model, Entity, findByUuid, put):
//   std::vector<Entity> liveNewestFirst(const QString& search);
//       the records with deleted false, newest updatedAt first, that match `search`
//       (already known not to be blank; the text as typed, not trimmed)
//   Model toModel(const Entity&);
//   void applyLocal(Entity&, const Model&, bool isNew);   the fields a local write takes
//   int countUnsynced();                                  synced false, deleted ones included
// and, optionally, QString searchKey(const Entity&): the lower-cased text a search looks in.
// A kind with a search key is searched in memory: the keys of the live records are kept,
// newest first, and built again after any write through the kind's store access (its write
// generation), when another store is open, or when the number of records changed; a search
// then reads only the records it finds.
#include "core/data/device_stamp.h"
#include "core/data/local_page.h"

#include <QUuid>
#include <cstdint>
#include <vector>
#include <qcoro/qcorotask.h>

namespace data {

template <class K>
class LocalRepository {
public:
    using Model = typename K::Model;
    using Entity = typename K::Entity;
    using Page = LocalPage<Model>;

    virtual ~LocalRepository() = default;

    QCoro::Task<Page> loadPage(QString search) {
        co_return loadNow(search);
    }

    Page loadNow(const QString& search) const {
        Page page;
        const bool filter = !search.trimmed().isEmpty();
        std::vector<Entity> records;
        if constexpr (requires(const Entity& e) { K::searchKey(e); }) {
            records = filter ? searchInMemory(search) : K::liveNewestFirst(QString());
        } else {
            records = K::liveNewestFirst(filter ? search : QString());
        }
        page.items.reserve(static_cast<qsizetype>(records.size()));
        for (const Entity& e : records) page.items.append(K::toModel(e));
        return page;
    }

    void createLocal(const Model& model) {
        Entity e{};
        e.uuid = model.uuid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : model.uuid;
        e.serverId = std::nullopt;
        e.deleted = false;
        K::applyLocal(e, model, true);
        stamp(e);
        K::put(e);
    }

    void updateLocal(const Model& model) {
        std::optional<Entity> e = K::findByUuid(model.uuid);
        if (!e) return;
        K::applyLocal(*e, model, false);
        stamp(*e);
        K::put(*e);
    }

    void deleteLocal(const QString& uuid) {
        std::optional<Entity> e = K::findByUuid(uuid);
        if (!e) return;
        e->deleted = true;
        stamp(*e);
        K::put(*e);
    }

    int getUnsyncedCount() const { return K::countUnsynced(); }

    std::vector<Entity> searchInMemory(const QString& search) const {
        const void* store = K::storeIdentity();
        const std::uint64_t count = K::storedCount();
        if (!_keys.built || _keys.store != store || _keys.generation != K::generation || _keys.count != count) {
            _keys = {};
            for (const Entity& e : K::liveNewestFirst(QString())) {
                _keys.ids.push_back(static_cast<std::uint64_t>(e.id));
                _keys.texts.push_back(K::searchKey(e));
            }
            _keys.store = store;
            _keys.generation = K::generation;
            _keys.count = count;
            _keys.built = true;
        }
        const QString needle = search.toLower();
        std::vector<std::uint64_t> hits;
        for (std::size_t i = 0; i < _keys.texts.size(); ++i)
            if (_keys.texts[i].contains(needle)) hits.push_back(_keys.ids[i]);
        std::vector<Entity> found;
        found.reserve(hits.size());
        for (auto& e : K::getMany(hits))
            if (e && !e->deleted) found.push_back(std::move(*e));
        return found;
    }

    static void stamp(Entity& e) {
        e.updatedAt = nowMillis();
        e.synced = false;
        e.deviceId = currentDeviceId();
    }

private:
    struct SearchKeys {
        bool built = false;
        const void* store = nullptr;
        std::uint64_t generation = 0;
        std::uint64_t count = 0;
        std::vector<std::uint64_t> ids; // live records, newest first
        std::vector<QString> texts;
    };
    mutable SearchKeys _keys;
};

} // namespace data
