/*
 * Builds, checks, writes out, reads back and compares models, which give each entity, property,
 * index and relation a numeric id and a uid. The builders fill a Model step by step without
 * checking most of it; build() then runs validate() over the whole and hands out a copy.
 * serializeModel() and parseModel() turn a model into text and back, and reconcileModels()
 * compares the stored model with the one from the code and merges them. Neither parseModel() nor
 * reconcileModels() calls validate(). Failures leave as a StoreException whose code tells a model
 * that breaks the rules, one that disagrees with the store, and damaged text apart.
 */
#include "objectstore/model.h"
#include "model_format.h"

#include <map>
#include <set>
#include <sstream>

namespace objectstore {

namespace {

[[noreturn]] void invalid(const std::string& message)
{
    throw StoreException(StoreError::ModelInvalid, "Invalid model: " + message);
}

[[noreturn]] void mismatch(const std::string& message)
{
    throw StoreException(StoreError::ModelMismatch,
        "The store was written with another model: " + message);
}

// Formats both halves of an identifier for error texts, for example "id 3, uid 77".
std::string pair(const IdUid& v)
{
    return "id " + std::to_string(v.id) + ", uid " + std::to_string(v.uid);
}

// Rejects blanks and control characters because the stored form separates fields by blanks. A
// property named "my type" would be read back by parseModel() as the name "my" with the target
// entity "type".
bool isName(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// Used only in error texts. The return after the switch covers a value cast to the enum that
// matches none of its names.
const char* typeName(PropertyType t)
{
    switch (t) {
    case PropertyType::Bool: return "bool";
    case PropertyType::Long: return "long";
    case PropertyType::Double: return "double";
    case PropertyType::String: return "string";
    case PropertyType::Relation: return "relation";
    }
    return "unknown";
}

// Takes an int so that a number can be tested before it is cast to PropertyType. parseModel() and
// validate() both rely on this list: a type added to the enum is refused by both until its number
// is added here too.
bool isKnownType(int t)
{
    return t == 1 || t == 6 || t == 8 || t == 9 || t == 11;
}

} // namespace

// Linear search. The result points into this entity's own list, so adding properties may leave it
// dangling; null means no such id.
const PropertyDef* EntityDef::property(uint32_t propertyId) const
{
    for (const auto& p : properties)
        if (p.id.id == propertyId) return &p;
    return nullptr;
}

const PropertyDef* EntityDef::property(std::string_view propertyName) const
{
    for (const auto& p : properties)
        if (p.name == propertyName) return &p;
    return nullptr;
}

const EntityDef* Model::entity(uint32_t entityId) const
{
    for (const auto& e : entities)
        if (e.id.id == entityId) return &e;
    return nullptr;
}

const EntityDef* Model::entity(std::string_view entityName) const
{
    for (const auto& e : entities)
        if (e.name == entityName) return &e;
    return nullptr;
}

// Searches the relations of all entities, since validate() makes a relation id unique across the
// model and not just within its owner. `owner` may be null, and is left untouched when nothing is
// found.
const RelationDef* Model::relation(uint32_t relationId, const EntityDef** owner) const
{
    for (const auto& e : entities)
        for (const auto& r : e.relations)
            if (r.id.id == relationId) {
                if (owner) *owner = &e;
                return &r;
            }
    return nullptr;
}

// Throws at the first broken rule and changes nothing. Ids, names and uids are checked entity by
// entity, then the references between entities, then the last ids.
void Model::validate() const
{
    std::map<uint64_t, std::string> uids;
    // Uids share one space across entities, properties, indexes and relations, so a property may
    // not reuse even an index's uid. emplace() keeps the first entry on a clash, which lets the
    // message name the earlier owner.
    auto claimUid = [&](uint64_t uid, const std::string& what) {
        if (uid == 0) invalid(what + " has uid 0");
        auto [it, fresh] = uids.emplace(uid, what);
        if (!fresh) invalid(what + " uses uid " + std::to_string(uid) + ", already used by " + it->second);
    };
    std::set<std::string> entityNames;
    // Ids are counted separately per kind: entity 1, index 1 and relation 1 can coexist. Property
    // ids are unique only within their entity, hence the set made anew for each one below.
    std::map<uint32_t, std::string> entityIds, indexIds, relationIds;

    for (const auto& e : entities) {
        const std::string en = "entity " + e.name;
        if (!isName(e.name)) invalid("an entity has no valid name");
        if (!entityNames.insert(e.name).second) invalid(en + " is defined twice");
        if (e.id.id == 0) invalid(en + " has id 0");
        if (!entityIds.emplace(e.id.id, e.name).second)
            invalid(en + " uses id " + std::to_string(e.id.id) + ", already used by " + entityIds[e.id.id]);
        // The last id is an upper bound, and an entity may hold exactly that id. With a last id of
        // 0 every entity fails here, because id 0 was refused above.
        if (e.id.id > lastEntity.id) invalid(en + " has an id above the last entity id " + std::to_string(lastEntity.id));
        claimUid(e.id.uid, en);
        if (!e.lastProperty.isSet()) invalid(en + " has no last property id");

        std::set<std::string> propNames;
        std::set<uint32_t> propIds;
        int idProps = 0;
        for (const auto& p : e.properties) {
            const std::string pn = "property " + e.name + "." + p.name;
            if (!isName(p.name)) invalid("a property of " + en + " has no valid name");
            if (!propNames.insert(p.name).second) invalid(pn + " is defined twice");
            if (p.id.id == 0) invalid(pn + " has id 0");
            if (!propIds.insert(p.id.id).second) invalid(pn + " uses an id already used in " + en);
            if (p.id.id > e.lastProperty.id)
                invalid(pn + " has an id above the last property id " + std::to_string(e.lastProperty.id));
            // The last property id may lie above every property present: with properties 1, 2 and
            // 3, a last id of 5 passes. The uids can only be compared when a property still holds
            // that id.
            if (p.id.id == e.lastProperty.id && p.id.uid != e.lastProperty.uid)
                invalid(pn + " is the last property of " + e.name + " but the uids differ");
            // 0xfff0 is itself accepted, so the highest property id is 65520.
            if (p.id.id > 0xfff0) invalid(pn + " has an id too large for a record slot");
            if (!isKnownType(static_cast<int>(p.type))) invalid(pn + " has an unknown type");
            claimUid(p.id.uid, pn);
            if (p.flags & PropertyFlag::Id) {
                ++idProps;
                if (p.type != PropertyType::Long) invalid(pn + " is the id but not a long");
            }
            // Any one of the three flags calls for an index id. The reverse is not demanded: a
            // property may have an index id without these flags, as one set through linksTo() can.
            const bool wantsIndex = (p.flags & (PropertyFlag::Indexed | PropertyFlag::Hashed | PropertyFlag::Unique)) != 0;
            if (wantsIndex && !p.hasIndex()) invalid(pn + " is indexed but has no index id");
            if (p.hasIndex()) {
                if (!indexIds.emplace(p.index.id, e.name + "." + p.name).second)
                    invalid(pn + " uses index id " + std::to_string(p.index.id) + ", already used by " + indexIds[p.index.id]);
                if (p.index.id > lastIndex.id)
                    invalid(pn + " has an index id above the last index id " + std::to_string(lastIndex.id));
                claimUid(p.index.uid, "the index of " + pn);
            }
            // Target and type must agree both ways. Whether the target exists is checked later,
            // since it may be an entity further down the list.
            if (p.type == PropertyType::Relation) {
                if (p.targetEntity.empty()) invalid(pn + " is a relation without a target entity");
            } else if (!p.targetEntity.empty()) {
                invalid(pn + " names a target entity but is not a relation");
            }
        }
        if (idProps != 1) invalid(en + " needs exactly one id property");
        // Counting the id properties does not show which one it is, so this ties the flag to
        // property id 1. The lookup goes by id; the property's position in the list does not
        // matter.
        if (!e.property(1) || !(e.property(1)->flags & PropertyFlag::Id)) invalid(en + ": the id must be property 1");

        for (const auto& r : e.relations) {
            const std::string rn = "relation " + e.name + "." + r.name;
            if (!isName(r.name)) invalid("a relation of " + en + " has no valid name");
            if (r.id.id == 0) invalid(rn + " has id 0");
            if (!relationIds.emplace(r.id.id, e.name + "." + r.name).second)
                invalid(rn + " uses relation id " + std::to_string(r.id.id) + ", already used by " + relationIds[r.id.id]);
            if (r.id.id > lastRelation.id)
                invalid(rn + " has an id above the last relation id " + std::to_string(lastRelation.id));
            claimUid(r.id.uid, rn);
        }
    }
    // Targets, once every entity is known.
    for (const auto& e : entities) {
        // A property names its target entity by name, while a relation gives id and uid, and both
        // of those must match the same entity.
        for (const auto& p : e.properties)
            if (p.type == PropertyType::Relation && !entity(p.targetEntity))
                invalid("property " + e.name + "." + p.name + " links to unknown entity " + p.targetEntity);
        for (const auto& r : e.relations) {
            const EntityDef* t = entity(r.target.id);
            if (!t || t->id.uid != r.target.uid)
                invalid("relation " + e.name + "." + r.name + " targets unknown entity " + pair(r.target));
        }
    }
    // Items in use require a last id. The opposite case is fine: a last id may be set while no
    // item of that kind is left.
    auto checkLast = [&](const IdUid& last, const std::map<uint32_t, std::string>& used, const char* what) {
        if (!used.empty() && !last.isSet()) invalid(std::string("the last ") + what + " id is missing");
        if (last.isSet() && last.uid == 0) invalid(std::string("the last ") + what + " id has uid 0");
    };
    checkLast(lastEntity, entityIds, "entity");
    checkLast(lastIndex, indexIds, "index");
    checkLast(lastRelation, relationIds, "relation");
    // No entity is found when the one that held the last id is gone, and then there is no uid to
    // compare.
    if (const EntityDef* e = entity(lastEntity.id); e && e->id.uid != lastEntity.uid)
        invalid("the last entity id names " + e->name + " but the uids differ");
}

// ---- builder ----

EntityDef& EntityBuilder::def() { return _owner._model.entities[_index]; }

// index() and linksTo() act on the property added most recently, so they must follow their
// property() call directly. Without any property this throws at once instead of waiting for
// build().
PropertyDef& EntityBuilder::lastAdded()
{
    if (def().properties.empty()) invalid("entity " + def().name + ": index or link given before any property");
    return def().properties.back();
}

EntityBuilder& EntityBuilder::property(std::string name, PropertyType type, IdUid id, uint32_t flags)
{
    PropertyDef p;
    p.name = std::move(name);
    p.type = type;
    p.id = id;
    p.flags = flags;
    def().properties.push_back(std::move(p));
    return *this;
}

EntityBuilder& EntityBuilder::index(IdUid index)
{
    lastAdded().index = index;
    return *this;
}

// Sets the target and replaces any index given earlier, but leaves the type alone: the property
// must have been added as a Relation, or validate() refuses the target.
EntityBuilder& EntityBuilder::linksTo(std::string targetEntity, IdUid index)
{
    PropertyDef& p = lastAdded();
    p.targetEntity = std::move(targetEntity);
    p.index = index;
    return *this;
}

// Needed for every entity, as validate() refuses one whose last property id is unset. It may come
// before or after the properties, because the two are compared only in build().
EntityBuilder& EntityBuilder::lastProperty(IdUid last)
{
    def().lastProperty = last;
    return *this;
}

EntityBuilder& EntityBuilder::flags(uint32_t flags)
{
    def().flags = flags;
    return *this;
}

// The target may be an entity that is added later; it is looked up only in validate().
EntityBuilder& EntityBuilder::relation(std::string name, IdUid id, IdUid targetEntity)
{
    def().relations.push_back(RelationDef{std::move(name), id, targetEntity});
    return *this;
}

// The returned builder keeps the entity's position and not its address, so it still finds its
// entity after further entities have made the list grow.
EntityBuilder ModelBuilder::entity(std::string name, IdUid id)
{
    EntityDef e;
    e.name = std::move(name);
    e.id = id;
    _model.entities.push_back(std::move(e));
    return EntityBuilder(*this, _model.entities.size() - 1);
}

// These three may be called at any point before build(); a repeated call replaces the earlier
// value.
ModelBuilder& ModelBuilder::lastEntity(IdUid id) { _model.lastEntity = id; return *this; }
ModelBuilder& ModelBuilder::lastIndex(IdUid id) { _model.lastIndex = id; return *this; }
ModelBuilder& ModelBuilder::lastRelation(IdUid id) { _model.lastRelation = id; return *this; }

// Validates first, so a broken model is never returned. The builder keeps its own copy and can be
// extended and built again.
Model ModelBuilder::build() const
{
    _model.validate();
    return _model;
}

// ---- stored form ----
// One line per item, fields separated by blanks (names hold no blanks):
//   objectstore-model 1
//   last <entity id> <uid> <index id> <uid> <relation id> <uid>
//   entity <id> <uid> <flags> <last property id> <uid> <name>
//   property <id> <uid> <type> <flags> <index id> <index uid> <name> [<target entity>]
//   relation <id> <uid> <target id> <target uid> <name>
// property and relation lines belong to the entity line above them.

namespace detail {

// Checks nothing itself: the text can be read back only if the names hold no blanks, which
// validate() ensures. Each entity's properties and relations are written right after it, since the
// lines carry no reference to their owner.
std::string serializeModel(const Model& m)
{
    std::ostringstream out;
    out << "objectstore-model 1\n";
    out << "last " << m.lastEntity.id << ' ' << m.lastEntity.uid << ' ' << m.lastIndex.id << ' '
        << m.lastIndex.uid << ' ' << m.lastRelation.id << ' ' << m.lastRelation.uid << '\n';
    for (const auto& e : m.entities) {
        out << "entity " << e.id.id << ' ' << e.id.uid << ' ' << e.flags << ' ' << e.lastProperty.id << ' '
            << e.lastProperty.uid << ' ' << e.name << '\n';
        for (const auto& p : e.properties) {
            out << "property " << p.id.id << ' ' << p.id.uid << ' ' << int(p.type) << ' ' << p.flags << ' '
                << p.index.id << ' ' << p.index.uid << ' ' << p.name;
            // The target comes last on the line so that it can be left out; parseModel() takes a
            // missing field as no target.
            if (!p.targetEntity.empty()) out << ' ' << p.targetEntity;
            out << '\n';
        }
        for (const auto& r : e.relations)
            out << "relation " << r.id.id << ' ' << r.id.uid << ' ' << r.target.id << ' ' << r.target.uid << ' '
                << r.name << '\n';
    }
    return out.str();
}

// Throws DamagedRecord for text it cannot read, including empty text, which has no header line. It
// checks the form of the lines, not the rules of the model.
Model parseModel(std::string_view text)
{
    auto damaged = [](const std::string& why) -> StoreException {
        return StoreException(StoreError::DamagedRecord, "The model kept in the store is damaged: " + why);
    };
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || line != "objectstore-model 1") throw damaged("unknown header");
    Model m;
    // Null until the first entity line, so a property or relation line before any entity falls
    // through to the "unexpected line" error.
    EntityDef* current = nullptr;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream ls(line);
        std::string kind;
        ls >> kind;
        if (kind == "last") {
            ls >> m.lastEntity.id >> m.lastEntity.uid >> m.lastIndex.id >> m.lastIndex.uid >> m.lastRelation.id
                >> m.lastRelation.uid;
        } else if (kind == "entity") {
            EntityDef e;
            ls >> e.id.id >> e.id.uid >> e.flags >> e.lastProperty.id >> e.lastProperty.uid >> e.name;
            m.entities.push_back(std::move(e));
            // Taken again after each push_back, which may move the entities and leave the former
            // pointer dangling.
            current = &m.entities.back();
        } else if (kind == "property" && current) {
            PropertyDef p;
            int type = 0;
            ls >> p.id.id >> p.id.uid >> type >> p.flags >> p.index.id >> p.index.uid >> p.name;
            // Checked before the optional target is read: on a line without one, that read sets
            // the fail state although the line is sound. For the same reason this branch continues
            // past the shared check at the end of the loop.
            if (ls.fail()) throw damaged("unreadable line '" + line.substr(0, 40) + "'");
            if (!isKnownType(type)) throw damaged("unknown property type " + std::to_string(type));
            p.type = static_cast<PropertyType>(type);
            std::string target;
            if (ls >> target) p.targetEntity = target;
            current->properties.push_back(std::move(p));
            continue;
        } else if (kind == "relation" && current) {
            RelationDef r;
            ls >> r.id.id >> r.id.uid >> r.target.id >> r.target.uid >> r.name;
            current->relations.push_back(std::move(r));
        } else {
            throw damaged("unexpected line '" + line.substr(0, 40) + "'");
        }
        // Covers the last, entity and relation lines. A missing field, a word in place of a number
        // and a number too large for its field all set the fail state.
        if (ls.fail()) throw damaged("unreadable line '" + line.substr(0, 40) + "'");
    }
    return m;
}

// The work goes in this order: compare all entities, merge and check each entity's contents, add
// the entities the code dropped, then compare the last ids. Neither argument is changed, and the
// first difference found is thrown.
Model reconcileModels(const Model& stored, const Model& code)
{
    // Entities.
    for (const auto& ce : code.entities) {
        // Every stored entity is compared with every one in the code, so a renamed entity shows up
        // as an id held under two names. Once this has passed, entities of the same name have the
        // same identifier, and the lookups by name below are enough.
        for (const auto& se : stored.entities) {
            if (se.name == ce.name && se.id != ce.id)
                mismatch("entity " + ce.name + " has " + pair(se.id) + " in the store but " + pair(ce.id) + " in the model");
            if (se.name != ce.name && se.id.id == ce.id.id)
                mismatch("entity id " + std::to_string(ce.id.id) + " is " + se.name + " in the store but " + ce.name + " in the model");
            if (se.name != ce.name && se.id.uid == ce.id.uid)
                mismatch("entity uid " + std::to_string(ce.id.uid) + " is " + se.name + " in the store but " + ce.name + " in the model");
        }
    }
    // Index ids across the model.
    std::map<uint32_t, std::pair<std::string, uint64_t>> storedIndexes;
    // Maps each stored index id to its property and uid, including those of entities the code no
    // longer has, so that a property elsewhere cannot take over an index id in use.
    for (const auto& se : stored.entities)
        for (const auto& sp : se.properties)
            if (sp.hasIndex()) storedIndexes[sp.index.id] = {se.name + "." + sp.name, sp.index.uid};
    std::map<uint32_t, std::pair<std::string, uint64_t>> storedRelations;
    for (const auto& se : stored.entities)
        for (const auto& sr : se.relations) storedRelations[sr.id.id] = {se.name + "." + sr.name, sr.id.uid};

    // Starting from the code's model means its flags, order and last ids win; what only the store
    // knows is appended.
    Model merged = code;
    for (auto& me : merged.entities) {
        // Null for an entity the store has not seen. Its index ids are still compared with the
        // stored ones before the rest is skipped.
        const EntityDef* se = stored.entity(me.name);
        for (const auto& cp : me.properties) {
            const std::string pn = me.name + "." + cp.name;
            if (cp.hasIndex()) {
                auto it = storedIndexes.find(cp.index.id);
                if (it != storedIndexes.end() && (it->second.first != pn || it->second.second != cp.index.uid))
                    mismatch("index id " + std::to_string(cp.index.id) + " belongs to " + it->second.first +
                             " (uid " + std::to_string(it->second.second) + ") in the store but to " + pn +
                             " (uid " + std::to_string(cp.index.uid) + ") in the model");
            }
            if (!se) continue;
            for (const auto& sp : se->properties) {
                // The same name must mean the same property, and different names must not share an
                // id or uid. Renaming property 2 from "name" to "title" while keeping its id is
                // therefore reported as a mismatch, not taken as a rename.
                if (sp.name == cp.name) {
                    if (sp.id != cp.id)
                        mismatch("property " + pn + " has " + pair(sp.id) + " in the store but " + pair(cp.id) + " in the model");
                    if (sp.type != cp.type)
                        mismatch(std::string("property ") + pn + " is a " + typeName(sp.type) + " in the store but a " +
                                 typeName(cp.type) + " in the model");
                    // Compared only if both sides have an index, so an index may be added to or
                    // dropped from an existing property.
                    if (sp.hasIndex() && cp.hasIndex() && sp.index != cp.index)
                        mismatch("the index of " + pn + " has " + pair(sp.index) + " in the store but " + pair(cp.index) + " in the model");
                    if (sp.targetEntity != cp.targetEntity)
                        mismatch("property " + pn + " links to " + (sp.targetEntity.empty() ? "nothing" : sp.targetEntity) +
                                 " in the store but to " + (cp.targetEntity.empty() ? "nothing" : cp.targetEntity) + " in the model");
                } else if (sp.id.id == cp.id.id) {
                    mismatch("property id " + std::to_string(cp.id.id) + " of " + me.name + " is " + sp.name +
                             " in the store but " + cp.name + " in the model");
                } else if (sp.id.uid == cp.id.uid) {
                    mismatch("property uid " + std::to_string(cp.id.uid) + " is " + me.name + "." + sp.name +
                             " in the store but " + pn + " in the model");
                }
            }
        }
        if (!se) continue;
        // Dropped properties are added back below with their stored ids, which must stay within
        // the last id. If the store is at 7 and the code at 6, a kept property 7 would lie above
        // it.
        if (me.lastProperty.id < se->lastProperty.id)
            mismatch("the last property id of " + me.name + " is " + std::to_string(se->lastProperty.id) +
                     " in the store but " + std::to_string(me.lastProperty.id) + " in the model");
        for (const auto& cr : me.relations) {
            auto it = storedRelations.find(cr.id.id);
            if (it != storedRelations.end() && (it->second.first != me.name + "." + cr.name || it->second.second != cr.id.uid))
                mismatch("relation id " + std::to_string(cr.id.id) + " belongs to " + it->second.first + " (uid " +
                         std::to_string(it->second.second) + ") in the store but to " + me.name + "." + cr.name +
                         " (uid " + std::to_string(cr.id.uid) + ") in the model");
            for (const auto& sr : se->relations)
                if (sr.name == cr.name && (sr.id != cr.id || sr.target != cr.target))
                    mismatch("relation " + me.name + "." + cr.name + " has " + pair(sr.id) + " with target entity " +
                             std::to_string(sr.target.id) + " in the store but " + pair(cr.id) + " with target entity " +
                             std::to_string(cr.target.id) + " in the model");
        }
        // Keep the stored properties and relations the model no longer names, so their ids stay taken.
        for (const auto& sp : se->properties)
            if (!me.property(sp.name)) {
                // Flags and index are cleared together: validate() refuses an indexed flag without
                // an index id. Name, type, id and target stay, so a later model that brings the
                // property back is still compared with them.
                PropertyDef kept = sp;
                kept.flags = 0;
                kept.index = {};
                me.properties.push_back(kept);
            }
        for (const auto& sr : se->relations) {
            bool named = false;
            for (const auto& cr : me.relations) named = named || cr.name == sr.name;
            if (!named) me.relations.push_back(sr);
        }
    }
    // Entities missing from the code are kept whole, with their flags, indexes and relations.
    for (const auto& se : stored.entities)
        if (!code.entity(se.name)) merged.entities.push_back(se);

    // The code's last id may be equal or higher, never lower: with 5 in the store, 5 and 8 pass
    // and 4 throws. A lower one would allow an id the store has already counted to be given out
    // again.
    auto checkLast = [](const IdUid& s, const IdUid& c, const char* what) {
        if (c.id < s.id)
            mismatch(std::string("the last ") + what + " id is " + std::to_string(s.id) + " in the store but " +
                     std::to_string(c.id) + " in the model");
    };
    checkLast(stored.lastEntity, code.lastEntity, "entity");
    checkLast(stored.lastIndex, code.lastIndex, "index");
    checkLast(stored.lastRelation, code.lastRelation, "relation");
    return merged;
}

} // namespace detail
} // namespace objectstore
