#pragma once
// Conversions between a document's stored line records and its DocumentLine values, shared
// by every document kind. A local write links a line's product by UUID, then server id
// (findReference); a server record's line adopts its nested product (adoptReference).
#include "core/data/link_wait.h"
#include "core/data/reference_resolver.h"
#include "features/products/product_entity_conversion.h"
#include "features/products/product_kind.h"
#include "features/sales/document_line.h"
#include "features/units/unit_kind.h"

#include <QHash>

namespace data {

template <class Link>
void linkTo(Link& link, std::optional<qint64> localId) {
    link.setTargetId(localId ? static_cast<std::uint64_t>(*localId) : 0);
}

// Products read once for a batch of documents read together (a list load): many lines name
// the same few products, and reading and converting a product is most of a line's cost.
struct ProductCache {
    QHash<std::uint64_t, std::optional<Product>> byRecord;
};

template <class LineEntity>
DocumentLine lineToModel(const LineEntity& l, ProductCache* cache = nullptr) {
    DocumentLine line;
    line.id = static_cast<qint64>(l.id);
    const std::uint64_t productId = l.product.targetId();
    if (productId && cache) {
        auto found = cache->byRecord.constFind(productId);
        if (found == cache->byRecord.constEnd()) {
            const auto product = l.product.target();
            found = cache->byRecord.insert(productId, product ? std::optional<Product>(::toModel(*product)) : std::nullopt);
        }
        line.product = *found;
    } else if (auto product = l.product.target()) {
        line.product = ::toModel(*product);
    }
    line.unitId = l.unitId ? std::optional<qint64>(*l.unitId) : std::nullopt;
    line.unitName = l.unitName;
    line.unitUuid = l.unitUuid;
    line.conversionFactor = l.conversionFactor;
    line.quantity = l.quantity;
    line.price = l.price;
    line.taxPercent = l.taxPercent;
    line.taxAmount = l.taxAmount;
    line.discount = l.discount;
    line.total = l.total;
    return line;
}

// Empties the record's lines and adds one new line record per line, in order.
template <class Entity>
void replaceLines(Entity& e, const QList<DocumentLine>& lines, bool fromServer) {
    using LineEntity = std::decay_t<decltype(*e.items.begin())>;
    e.items.clear();
    for (const DocumentLine& line : lines) {
        LineEntity l;
        linkTo(l.product, fromServer ? adoptReference<ProductKind>(line.product) : findReference<ProductKind>(line.product));
        l.unitId = line.unitId ? std::optional<std::int64_t>(*line.unitId) : std::nullopt;
        l.unitName = line.unitName;
        l.unitUuid = line.unitUuid;
        l.conversionFactor = line.conversionFactor;
        l.quantity = line.quantity;
        l.price = line.price;
        l.taxPercent = line.taxPercent;
        l.taxAmount = line.taxAmount;
        l.discount = line.discount;
        l.total = line.total;
        e.items.add(std::move(l));
    }
}

template <class Entity>
QList<DocumentLine> linesToModel(const Entity& e, ProductCache* cache = nullptr) {
    QList<DocumentLine> lines;
    for (const auto& l : e.items) lines.append(lineToModel(l, cache));
    return lines;
}

// The server id a line's unit has at the push, found as a product's unit is: the unit the line
// keeps the uuid of, by its server id now (a unit made here has one once it is synchronised);
// else the server id the line was stored with. A line never takes another unit's id.
template <class LineEntity>
std::optional<qint64> pushedUnitId(const LineEntity& l) {
    if (l.unitUuid && !l.unitUuid->isEmpty()) {
        if (const auto unit = UnitKind::findByUuid(*l.unitUuid); unit && unit->serverId) return *unit->serverId;
    }
    return l.unitId ? std::optional<qint64>(*l.unitId) : std::nullopt;
}

// What a document's lines wait for before it is sent: a product or unit made here that has not
// reached the server yet. A line's unit is the unit it keeps the uuid of, as pushedUnitId finds it.
template <class Entity>
void linesWaitFor(const Entity& e, FirstWait& first) {
    for (const auto& l : e.items) {
        first.wait(SyncKind::products, awaitsServerId(l.product.target()));
        if (l.unitUuid && !l.unitUuid->isEmpty()) first.wait(SyncKind::units, awaitsServerId(UnitKind::findByUuid(*l.unitUuid)));
        if (first.kind) return;
    }
}

template <class Entity>
jsonio::Json pushLines(const Entity& e, const LineKeys& keys = kSaleLineKeys) {
    jsonio::Json lines = jsonio::Json::array();
    for (const auto& l : e.items) lines.push_back(pushLineJson(l, pushedUnitId(l), keys));
    return lines;
}

// The server id of a linked record, as JSON (null without link or id).
template <class Link>
jsonio::Json linkedServerId(const Link& link) {
    const auto target = link.target();
    return target && target->serverId ? jsonio::Json(static_cast<qint64>(*target->serverId)) : jsonio::Json(nullptr);
}

} // namespace data
