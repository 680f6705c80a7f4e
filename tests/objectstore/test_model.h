/*
 * Gives the object store's tests four linked record types, the functions that turn each into
 * stored bytes and back, and the schema that describes them. baseModel() declares the entities and
 * properties by number, bindAll() ties the C++ functions to the entity numbers, and model() does
 * both. The same property numbers stand in the schema, in the Shop_ and Ticket_ constants and in
 * the write and read functions, and nothing here checks them against each other, so a changed
 * number must be changed in each.
 */
#pragma once
// A small model of shops, tickets with lines, and tags, used by the object store's tests:
// a unique hashed text, a plain index, a retired property id, a to-one link, a backlink list
// (ticket lines) and a standalone relation (ticket tags).
#include <objectstore/objectstore.h>

#include <optional>
#include <string>

namespace testmodel {

using namespace objectstore;

struct Shop {
    uint64_t id = 0;
    std::string uuid;
    std::string name;
    int64_t code = 0;
    bool active = false;
    double rating = 0;
    // Can be absent, which is not the same as empty text: it is read with optionalText, while uuid
    // and name are read with getText.
    std::optional<std::string> note;
};

struct Tag {
    uint64_t id = 0;
    std::string name;
};

// Needed because the two types refer to each other: a line links to its ticket, and a ticket lists
// its lines.
struct Ticket;

struct TicketLine {
    uint64_t id = 0;
    ToOne<Ticket> ticket;
    double qty = 0;
    std::string label;
};

struct Ticket {
    uint64_t id = 0;
    std::string uuid;
    ToOne<Shop> shop;
    std::string title;
    int64_t updatedAt = 0;
    bool closed = false;
    double total = 0;
    std::optional<int64_t> serverId;
    // The 2 is the number of TicketLine's "ticketId" property, and the function picks the link in
    // a line that points back. The list is found through the lines and is not part of the ticket's
    // own record.
    ToMany<TicketLine> lines = ToMany<TicketLine>::backlink(2, [](TicketLine& l) -> ToOneBase& { return l.ticket; });
    // The 1 is the number of the "tags" relation in baseModel().
    ToMany<Tag> tags = ToMany<Tag>::relation(1);
};

struct Shop_ {
    static constexpr Property<Shop, int64_t> id{1};
    static constexpr Property<Shop, std::string> uuid{2};
    static constexpr Property<Shop, std::string> name{3};
    static constexpr Property<Shop, int64_t> code{4};
    static constexpr Property<Shop, bool> active{5};
    static constexpr Property<Shop, double> rating{6};
    static constexpr Property<Shop, std::string> note{7};
};

struct Ticket_ {
    static constexpr Property<Ticket, std::string> uuid{2};
    // Typed as a number because the record holds the shop's id, not the shop.
    static constexpr Property<Ticket, int64_t> shop{3};
    static constexpr Property<Ticket, std::string> title{4};
    static constexpr Property<Ticket, int64_t> updatedAt{5};
    static constexpr Property<Ticket, bool> closed{6};
    static constexpr Property<Ticket, int64_t> serverId{9};
};

inline uint64_t writeShop(const Shop& s, flatbuffers::FlatBufferBuilder& fbb)
{
    RecordWriter w(fbb);
    // Texts are made before begin(): FlatBuffers cannot build a string while a table is open, so
    // the table only takes references to finished ones.
    auto uuid = w.text(s.uuid);
    auto name = w.text(s.name);
    auto note = w.text(s.note);
    w.begin();
    w.addId(s.id);
    w.addText(2, uuid);
    w.addText(3, name);
    w.addLong(4, s.code);
    w.addBool(5, s.active);
    w.addDouble(6, s.rating);
    w.addText(7, note);
    w.finish();
    return s.id;
}

inline Shop readShop(Store&, const uint8_t* data, size_t size)
{
    RecordView r(data, size);
    Shop s;
    s.id = r.getId();
    s.uuid = r.getText(2);
    s.name = r.getText(3);
    s.code = r.getLong(4);
    s.active = r.getBool(5);
    s.rating = r.getDouble(6);
    s.note = r.optionalText(7);
    return s;
}

// Lines and tags are not written here; bindAll() hands those lists to the store separately.
inline uint64_t writeTicket(const Ticket& t, flatbuffers::FlatBufferBuilder& fbb)
{
    RecordWriter w(fbb);
    auto uuid = w.text(t.uuid);
    auto title = w.text(t.title);
    w.begin();
    w.addId(t.id);
    w.addText(2, uuid);
    w.addLink(3, t.shop.targetId());
    w.addText(4, title);
    w.addLong(5, t.updatedAt);
    w.addBool(6, t.closed);
    w.addDouble(7, t.total);
    w.addLong(9, t.serverId);
    w.finish();
    return t.id;
}

inline Ticket readTicket(Store&, const uint8_t* data, size_t size)
{
    RecordView r(data, size);
    Ticket t;
    t.id = r.getId();
    t.uuid = r.getText(2);
    // Restores only the id of the linked shop; the shop itself is not read here.
    t.shop.setTargetId(r.getLink(3));
    t.title = r.getText(4);
    t.updatedAt = r.getLong(5);
    t.closed = r.getBool(6);
    t.total = r.getDouble(7);
    t.serverId = r.optionalLong(9);
    return t;
}

inline uint64_t writeLine(const TicketLine& l, flatbuffers::FlatBufferBuilder& fbb)
{
    RecordWriter w(fbb);
    auto label = w.text(l.label);
    w.begin();
    w.addId(l.id);
    w.addLink(2, l.ticket.targetId());
    w.addDouble(3, l.qty);
    w.addText(4, label);
    w.finish();
    return l.id;
}

inline TicketLine readLine(Store&, const uint8_t* data, size_t size)
{
    RecordView r(data, size);
    TicketLine l;
    l.id = r.getId();
    l.ticket.setTargetId(r.getLink(2));
    l.qty = r.getDouble(3);
    l.label = r.getText(4);
    return l;
}

inline uint64_t writeTag(const Tag& t, flatbuffers::FlatBufferBuilder& fbb)
{
    RecordWriter w(fbb);
    auto name = w.text(t.name);
    w.begin();
    w.addId(t.id);
    w.addText(2, name);
    w.finish();
    return t.id;
}

inline Tag readTag(Store&, const uint8_t* data, size_t size)
{
    RecordView r(data, size);
    // Filled by position, so it depends on id being declared before name in Tag.
    return Tag{r.getId(), r.getText(2)};
}

// The model without bindings: tests alter identifiers of it to provoke mismatches.
inline Model baseModel()
{
    // Identifiers are pairs: a small number, which the bindings and record functions use, and a
    // long one that no other item in the model shares.
    ModelBuilder b;
    b.entity("Shop", {1, 1001})
        .property("id", PropertyType::Long, {1, 1101}, PropertyFlag::Id)
        .property("uuid", PropertyType::String, {2, 1102}, PropertyFlag::Hashed | PropertyFlag::Unique).index({1, 1901})
        .property("name", PropertyType::String, {3, 1103})
        .property("code", PropertyType::Long, {4, 1104}, PropertyFlag::Indexed).index({2, 1902})
        .property("active", PropertyType::Bool, {5, 1105})
        .property("rating", PropertyType::Double, {6, 1106})
        .property("note", PropertyType::String, {7, 1107})
        .lastProperty({7, 1107});
    // The last property is 10 although the highest one declared is 9: retired numbers stay used
    // up, so a new property takes 11. The shop link is also an index and takes index number 4,
    // between 3 on uuid here and 5 on the ticket lines.
    b.entity("Ticket", {2, 1002})
        .property("id", PropertyType::Long, {1, 1201}, PropertyFlag::Id)
        .property("uuid", PropertyType::String, {2, 1202}, PropertyFlag::Hashed).index({3, 1903})
        .property("shopId", PropertyType::Relation, {3, 1203}, PropertyFlag::Indexed | PropertyFlag::SkipZero)
        .linksTo("Shop", {4, 1904})
        .property("title", PropertyType::String, {4, 1204})
        .property("updatedAt", PropertyType::Long, {5, 1205})
        .property("closed", PropertyType::Bool, {6, 1206})
        .property("total", PropertyType::Double, {7, 1207})
        .property("serverId", PropertyType::Long, {9, 1209})   // 8 and 10 are retired
        .lastProperty({10, 1210})
        .relation("tags", {1, 1301}, {4, 1004});
    b.entity("TicketLine", {3, 1003})
        .property("id", PropertyType::Long, {1, 1401}, PropertyFlag::Id)
        .property("ticketId", PropertyType::Relation, {2, 1402}, PropertyFlag::Indexed | PropertyFlag::SkipZero)
        .linksTo("Ticket", {5, 1905})
        .property("qty", PropertyType::Double, {3, 1403})
        .property("label", PropertyType::String, {4, 1404})
        .lastProperty({4, 1404});
    b.entity("Tag", {4, 1004})
        .property("id", PropertyType::Long, {1, 1501}, PropertyFlag::Id)
        .property("name", PropertyType::String, {2, 1502})
        .lastProperty({2, 1502});
    // The highest numbers given out above: four entities, five indexes, one relation. Adding one
    // of these means moving its mark along.
    b.lastEntity({4, 1004}).lastIndex({5, 1905}).lastRelation({1, 1301});
    return b.build();
}

inline Model& bindAll(Model& m)
{
    // The leading number is the entity's number in baseModel(). The two empty slots at the end are
    // for to-one links and to-many lists, and a shop has neither.
    m.bind(Binding<Shop>{1, writeShop, readShop, [](const Shop& s) { return s.id; },
                         [](Shop& s, uint64_t id) { s.id = id; }, {}, {}});
    // Both lists hold pointers into the ticket passed in, so they are good only while that object
    // lives and stays where it is. A new link or list in Ticket must be added here too.
    m.bind(Binding<Ticket>{2, writeTicket, readTicket, [](const Ticket& t) { return t.id; },
                           [](Ticket& t, uint64_t id) { t.id = id; },
                           [](Ticket& t) { return std::vector<ToOneBase*>{&t.shop}; },
                           [](Ticket& t) { return std::vector<ToManyBase*>{&t.lines, &t.tags}; }});
    m.bind(Binding<TicketLine>{3, writeLine, readLine, [](const TicketLine& l) { return l.id; },
                               [](TicketLine& l, uint64_t id) { l.id = id; },
                               [](TicketLine& l) { return std::vector<ToOneBase*>{&l.ticket}; }, {}});
    m.bind(Binding<Tag>{4, writeTag, readTag, [](const Tag& t) { return t.id; },
                        [](Tag& t, uint64_t id) { t.id = id; }, {}, {}});
    return m;
}

inline Model model()
{
    // Needs a named model, since bindAll() changes its argument in place and returns a reference
    // to it; returning by value then copies it out.
    Model m = baseModel();
    return bindAll(m);
}

inline Shop shop(std::string uuid, std::string name, int64_t code = 0)
{
    // The id stays 0, active stays false and note stays absent unless the test sets them
    // afterwards.
    Shop s;
    s.uuid = std::move(uuid);
    s.name = std::move(name);
    s.code = code;
    return s;
}

} // namespace testmodel
