#pragma once
// The store model: entities and their properties, indexes and standalone relations, each
// with a fixed id and a 64-bit uid. The model is kept in the store's own files and checked
// against the one handed to Store::open at every open.
#include "objectstore/errors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace objectstore {

// An id with its uid. id 0 means "none".
struct IdUid {
    uint32_t id = 0;
    uint64_t uid = 0;
    bool isSet() const { return id != 0; }
    friend bool operator==(const IdUid&, const IdUid&) = default;
};

// Type codes of the stored form (they are part of the file format).
enum class PropertyType : uint8_t {
    Bool = 1,
    Long = 6,
    Double = 8,
    String = 9,
    Relation = 11,   // a to-one link: the target's id as a 64-bit integer
};

// Property flags (part of the file format).
namespace PropertyFlag {
inline constexpr uint32_t Id = 1;
inline constexpr uint32_t Indexed = 8;
inline constexpr uint32_t Unique = 32;
inline constexpr uint32_t SkipZero = 512;   // value 0 is not indexed
inline constexpr uint32_t Hashed = 2048;    // index by a hash of the value
} // namespace PropertyFlag

struct PropertyDef {
    std::string name;
    PropertyType type = PropertyType::Long;
    IdUid id;
    uint32_t flags = 0;
    IdUid index;                 // unset when the property has no index
    std::string targetEntity;    // name of the target entity of a Relation property

    bool hasIndex() const { return index.isSet(); }
    bool isUnique() const { return (flags & PropertyFlag::Unique) != 0; }
};

struct RelationDef {
    std::string name;
    IdUid id;
    IdUid target;                // the target entity's id and uid
};

struct EntityDef {
    std::string name;
    IdUid id;
    uint32_t flags = 0;
    IdUid lastProperty;
    std::vector<PropertyDef> properties;
    std::vector<RelationDef> relations;

    const PropertyDef* property(uint32_t propertyId) const;
    const PropertyDef* property(std::string_view name) const;
    // Number of vtable slots of a record: last property id + 1.
    uint16_t slotCount() const { return static_cast<uint16_t>(lastProperty.id + 1); }
};

template <class T> struct Binding;

namespace detail {
struct BindingSlot {
    uint32_t entityId = 0;
    std::shared_ptr<const void> binding;   // a Binding<T>
};
} // namespace detail

// A complete model: the entities in model order, the last ids given out, and the binding
// of every record type the application stores.
class Model {
public:
    std::vector<EntityDef> entities;
    IdUid lastEntity;
    IdUid lastIndex;
    IdUid lastRelation;

    const EntityDef* entity(uint32_t entityId) const;
    const EntityDef* entity(std::string_view name) const;
    const RelationDef* relation(uint32_t relationId, const EntityDef** owner = nullptr) const;

    // Checks ids, uids, last ids, relation targets; throws StoreException(ModelInvalid).
    void validate() const;

    // Binds a record type to its entity. Throws when the entity does not exist.
    template <class T> Model& bind(Binding<T> binding);
    template <class T> const Binding<T>& binding() const;
    template <class T> bool isBound() const { return _bindings.count(std::type_index(typeid(T))) != 0; }

private:
    std::unordered_map<std::type_index, detail::BindingSlot> _bindings;
};

// Builds a model in the order the definitions are given:
//   ModelBuilder b;
//   b.entity("Customer", {4, 123})
//       .property("id", PropertyType::Long, {1, 11}, PropertyFlag::Id)
//       .property("uuid", PropertyType::String, {2, 12}, PropertyFlag::Hashed | PropertyFlag::Unique)
//       .index({3, 13})
//       .lastProperty({2, 12});
//   b.lastEntity({4, 123}).lastIndex({3, 13});
//   Model m = b.build();
class ModelBuilder;

class EntityBuilder {
public:
    EntityBuilder& property(std::string name, PropertyType type, IdUid id, uint32_t flags = 0);
    // For the property added last: an index with this id and uid.
    EntityBuilder& index(IdUid index);
    // For the Relation property added last: its target entity and the index of the link.
    EntityBuilder& linksTo(std::string targetEntity, IdUid index);
    EntityBuilder& lastProperty(IdUid last);
    EntityBuilder& flags(uint32_t flags);
    // A standalone to-many relation owned by this entity.
    EntityBuilder& relation(std::string name, IdUid id, IdUid targetEntity);

private:
    friend class ModelBuilder;
    EntityBuilder(ModelBuilder& owner, size_t index) : _owner(owner), _index(index) {}
    EntityDef& def();
    PropertyDef& lastAdded();
    ModelBuilder& _owner;
    size_t _index;
};

class ModelBuilder {
public:
    EntityBuilder entity(std::string name, IdUid id);
    ModelBuilder& lastEntity(IdUid id);
    ModelBuilder& lastIndex(IdUid id);
    ModelBuilder& lastRelation(IdUid id);
    // Validates and returns the model. Throws StoreException(ModelInvalid).
    Model build() const;

private:
    friend class EntityBuilder;
    Model _model;
};

} // namespace objectstore
