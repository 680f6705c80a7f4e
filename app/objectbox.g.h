#pragma once
// The application's store model: twenty-one entities with their properties, indexes and the
// one standalone relation (a product's extra units), each with a fixed id and uid that belong
// to the stored format and are never reused; each record type's binding; and openStore.
#include <objectstore/objectstore.h>

#include <qcoro/qcorotask.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace objectboxmodel {

// Plain description of one property as the stored format fixes it.
struct PropertySpec {
    std::uint32_t id;
    std::uint64_t uid;
    const char* name;
    objectstore::PropertyType type;
    std::uint32_t flags;
    objectstore::IdUid index;   // unset for a property without an index
    const char* targetEntity;   // the linked entity of a relation property, else null
};

struct RelationSpec {
    std::uint32_t id;
    std::uint64_t uid;
    const char* name;
    std::uint32_t targetEntityId;
    std::uint64_t targetEntityUid;
};

struct EntitySpec {
    const char* name;
    std::uint32_t id;
    std::uint64_t uid;
    objectstore::IdUid lastProperty;
    std::vector<PropertySpec> properties;   // ascending property id
    std::vector<RelationSpec> relations;
    std::vector<std::uint32_t> retiredPropertyIds;
};

// The entities in model order.
const std::vector<EntitySpec>& entitySpecs();

inline constexpr objectstore::IdUid lastEntityId{25, 352114499085401736ULL};
inline constexpr objectstore::IdUid lastIndexId{71, 89595592479762074ULL};
inline constexpr objectstore::IdUid lastRelationId{3, 4251222451592220600ULL};

// Ids given once and retired: never to be given again.
inline constexpr std::uint32_t retiredEntityIds[] = {1, 2, 3, 12};
inline constexpr std::uint32_t retiredIndexIds[] = {2, 8, 9, 10, 35, 36, 37};
inline constexpr std::uint32_t retiredRelationIds[] = {1, 2};

} // namespace objectboxmodel

// The entity definitions in model order, built at first use and kept for the process's life.
const std::vector<objectstore::EntityDef>& objectBoxEntities();

// A new model definition: the entities, the last ids and the binding of every record type.
objectstore::Model getObjectBoxModel();

// Opens a store on the application's model in `directory` (created when missing). Fails with
// objectstore::StoreException, for example when this process has the directory open already or
// when the files there were written with other identifiers.
QCoro::Task<std::unique_ptr<objectstore::Store>> openStore(QString directory);
// The same, done at once on the calling thread (a worker may open a store that no other thread
// uses, for example a copy being checked).
std::unique_ptr<objectstore::Store> openStoreNow(const QString& directory);
