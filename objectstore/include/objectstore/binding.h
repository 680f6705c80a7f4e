#pragma once
// The application binds each record type T to its entity with a Binding<T>.
#include "objectstore/model.h"

#include <flatbuffers/flatbuffers.h>

#include <functional>
#include <vector>

namespace objectstore {

class Store;
class ToOneBase;
class ToManyBase;

template <class T> struct Binding {
    uint32_t entityId = 0;
    // Builds the record as one table in a builder the store has reset (ForceDefaults on) and
    // returns the record's id as it stood. The store widens the vtable to the entity's slot
    // count when the builder made it shorter.
    std::function<uint64_t(const T&, flatbuffers::FlatBufferBuilder&)> write;
    // Turns the bytes of a stored record into a record. The reader is where stored bytes are
    // checked: it must read them through RecordView (or the FlatBuffers verifier), so that a
    // damaged record throws StoreException(DamagedRecord) instead of giving wrong values. Must
    // not read from the store. The store attaches the record's links and lists afterwards.
    std::function<T(Store&, const uint8_t* data, size_t size)> read;
    std::function<uint64_t(const T&)> getId;
    std::function<void(T&, uint64_t)> setId;
    // The record's to-one links in ascending property id; leave empty when it has none.
    std::function<std::vector<ToOneBase*>(T&)> toOnes;
    // The record's to-many lists; leave empty when it has none.
    std::function<std::vector<ToManyBase*>(T&)> toManys;
};

template <class T> Model& Model::bind(Binding<T> binding)
{
    if (!entity(binding.entityId))
        throw StoreException(StoreError::ModelInvalid,
            "Cannot bind a record type to entity id " + std::to_string(binding.entityId) + ": no such entity");
    if (!binding.write || !binding.read || !binding.getId || !binding.setId)
        throw StoreException(StoreError::ModelInvalid,
            "Binding of entity " + entity(binding.entityId)->name + " lacks its writer, reader or id accessors");
    detail::BindingSlot slot;
    slot.entityId = binding.entityId;
    slot.binding = std::make_shared<const Binding<T>>(std::move(binding));
    _bindings[std::type_index(typeid(T))] = std::move(slot);
    return *this;
}

template <class T> const Binding<T>& Model::binding() const
{
    auto it = _bindings.find(std::type_index(typeid(T)));
    if (it == _bindings.end())
        throw StoreException(StoreError::NotBound, std::string("No binding for record type ") + typeid(T).name());
    return *static_cast<const Binding<T>*>(it->second.binding.get());
}

} // namespace objectstore
