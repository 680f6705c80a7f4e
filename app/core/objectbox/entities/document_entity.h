#pragma once
// What every stored document (sale, estimate, sale return, purchase, purchase return) and
// every document line has, and the parts of their stored layouts the kinds share. A kind's
// record adds its own members (party, number, date, its links) and lists its layout from these
// parts and its own fields, each at the property id it has always had.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/branch_entity.h"
#include "core/objectbox/entities/product_entity.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>

// The values of a document line; the kind's line adds the link to its document.
struct DocumentLineRecord {
    std::int64_t id = 0;  // store id; 0 until first stored
    objectstore::ToOne<ProductEntity> product;
    std::optional<std::int64_t> unitId;  // the line's unit, a plain number
    std::optional<QString> unitName;
    double conversionFactor = 0;
    double quantity = 0;
    double price = 0;
    double taxPercent = 0;
    double taxAmount = 0;
    double discount = 0;
    double total = 0;
    // The uuid of the line's unit, so that a unit made here, which has no server id when the
    // line is written, is sent by the server id it has at the push. Lines stored before it
    // was kept have none.
    std::optional<QString> unitUuid;
};

// The fields of a document; `parent` is the link of its Line that holds the document's id.
template <class Line, auto parent>
struct DocumentRecord {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    objectstore::ToOne<BranchEntity> branch;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
    // The lines whose parent link holds this record's id.
    objectstore::ToMany<Line> items =
        objectstore::ToMany<Line>::backlink(2, [](Line& line) -> objectstore::ToOneBase& { return line.*parent; });
};

// A record type's name as a template argument ("SaleEntity").
template <std::size_t N>
struct EntityName {
    char text[N]{};
    constexpr EntityName(const char (&name)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
    }
};

// The binding of a document line: the layout of the lines of sales, sale returns, estimates and
// purchase returns, the same properties at the same ids, the link to the document at property
// 2, the unit's uuid last (at 13, or where a kind's retired ids put it). One layout means one
// writer, so equal lines encode to equal bytes.
template <class Line, auto parent, std::uint32_t id, EntityName name, std::uint32_t unitUuidId = 13>
struct DocumentLineBinding {
    static constexpr std::uint32_t entityId = id;
    static constexpr const char* entityName = name.text;
    static constexpr int slotCount = int(unitUuidId) + 1;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&Line::id>(1), field<parent>(2), field<&Line::product>(3),
                                   field<&Line::unitId>(4), field<&Line::unitName>(5), field<&Line::conversionFactor>(6),
                                   field<&Line::quantity>(7), field<&Line::price>(8), field<&Line::taxPercent>(9),
                                   field<&Line::taxAmount>(10), field<&Line::discount>(11), field<&Line::total>(12),
                                   field<&Line::unitUuid>(unitUuidId));
    }
};

// The binding of a document: its id, name, slot count and lines, and the parts of its layout
// every document has; the kind's fields() joins them with its own fields (`own`), each part at
// the property ids it has always had, in ascending order.
template <class E, std::uint32_t id, EntityName name, int slotTotal>
struct DocumentBinding {
    static constexpr std::uint32_t entityId = id;
    static constexpr const char* entityName = name.text;
    static constexpr int slotCount = slotTotal;
    static constexpr auto lists() { return std::tuple{&E::items}; }

    template <auto member>
    static constexpr auto field(std::uint32_t propertyId) {
        return recordcodec::field<member>(propertyId);
    }
    template <class... F>
    static constexpr auto own(F... fields) {
        return recordcodec::layout(fields...);
    }
    // Id, uuid, server id, shop and branch at 1 to 5.
    static constexpr auto head() {
        return own(field<&E::id>(1), field<&E::uuid>(2), field<&E::serverId>(3), field<&E::shopId>(4),
                   field<&E::branch>(5));
    }
    // Subtotal, discount, tax, total and notes, at `first` and the four ids after it.
    static constexpr auto amounts(std::uint32_t first) {
        return own(field<&E::subtotal>(first), field<&E::discount>(first + 1), field<&E::tax>(first + 2),
                   field<&E::total>(first + 3), field<&E::notes>(first + 4));
    }
    // The synced flag, the deletion flag, the update time and the device, at `first` and the
    // three ids after it.
    static constexpr auto state(std::uint32_t first) {
        return own(field<&E::synced>(first), field<&E::deleted>(first + 1), field<&E::updatedAt>(first + 2),
                   field<&E::deviceId>(first + 3));
    }
};

// The query properties every document's holder has (`syncedId` the synced flag's property id,
// the deletion flag and the update time the two after it).
template <class E, std::uint32_t syncedId>
struct DocumentProperties {
    static constexpr QueryStringProperty<E> uuid{2};
    static constexpr QueryIntegerProperty<E> serverId{3};
    static constexpr QueryBooleanProperty<E> synced{syncedId};
    static constexpr QueryBooleanProperty<E> deleted{syncedId + 1};
    static constexpr QueryIntegerProperty<E> updatedAt{syncedId + 2};
};
