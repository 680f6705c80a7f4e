#pragma once
// Checks and normal form of stored records.
#include "objectstore/model.h"
#include "objectstore/store.h"

#include <vector>

namespace objectstore::detail {

// Copies a record built by a writer into out with its vtable at least slots entries long
// (the builder trims trailing empty entries) and the id field set to id. Throws
// StoreException(DamagedRecord) when the bytes are no FlatBuffers table.
void normalizeRecord(Bytes in, uint16_t slots, uint64_t id, std::vector<uint8_t>& out);

// Reads every field the entity defines through the verifier (texts also checked as UTF-8);
// throws StoreException(DamagedRecord) naming the entity, record and field.
void verifyRecord(const EntityDef& entity, uint64_t id, Bytes bytes);
// Checks every field of the record; `textWithNul`, when given, is set to the first text property
// whose text holds a NUL character.
void verifyFields(const EntityDef& entity, const RecordView& view, const PropertyDef** textWithNul = nullptr);

} // namespace objectstore::detail
