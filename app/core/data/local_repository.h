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
#include "core/data/device_stamp.h"
#include "core/data/local_page.h"

#include <QUuid>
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
        const auto records = K::liveNewestFirst(filter ? search : QString());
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

    static void stamp(Entity& e) {
        e.updatedAt = nowMillis();
        e.synced = false;
        e.deviceId = currentDeviceId();
    }
};

} // namespace data
