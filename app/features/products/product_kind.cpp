#include "features/products/product_kind.h"

#include "core/data/reference_resolver.h"
#include "features/products/product_entity_conversion.h"
#include "features/categories/category_kind.h"
#include "features/units/unit_kind.h"

using namespace jsonio;

namespace {

std::optional<qint64> serverIdOf(const std::optional<UnitEntity>& u) { return u ? u->serverId : std::nullopt; }

template <class Link>
void linkTo(Link& link, std::optional<qint64> localId) {
    link.setTargetId(localId ? static_cast<std::uint64_t>(*localId) : 0);
}

} // namespace

const data::SyncKindSpec& ProductKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("products"), QStringLiteral("products"), QStringLiteral("Product")};
    return s;
}

QString ProductKind::searchKey(const ProductEntity& e) {
    // Fields are kept apart by a control character that typed text does not hold.
    const QChar separator(0x1F);
    QString key;
    const Translations names = Translations::fromStoredText(e.translationsJson);
    for (const auto& [code, name] : names.entries()) key += name + separator;
    if (e.sku) key += *e.sku + separator;
    if (e.barcode) key += *e.barcode;
    return key.toLower();
}

bool ProductKind::matches(const ProductEntity& e, const QString& needleLower) {
    return searchKey(e).contains(needleLower);
}

bool ProductKind::nameContains(const ProductEntity& e, const QString& needleLower, const QString& language) {
    // A stored text that escapes nothing (no backslash) holds its names as they read: when it
    // does not hold the text, lower-cased, neither does a name, and it is passed over without
    // being decoded (a search for a rare name goes through the whole catalogue).
    const QString& stored = e.translationsJson;
    if (!stored.contains(QLatin1Char('\\')) && !stored.toLower().contains(needleLower)) return false;
    return Translations::fromStoredText(stored).getName(language).toLower().contains(needleLower);
}

Product ProductKind::toModel(const ProductEntity& e) {
    // Identity, codes, prices and names (decoded leniently) as the store's own conversion gives
    // them; then the category, base unit and extra units, which a catalogue list shows.
    Product p = ::toModel(e);
    if (auto unit = e.unit.target()) {
        p.unit = UnitKind::toModel(*unit);
        p.unitId = p.unit->id;
    }
    if (auto category = e.category.target()) {
        p.category = CategoryKind::toModel(*category);
        p.categoryId = p.category->id;
    }
    for (const ProductMultiUnitEntity& m : e.multiUnits) {
        ProductMultiUnit mu;
        if (auto unit = m.unit.target()) mu.unit = UnitKind::toModel(*unit);
        mu.unitId = mu.unit && mu.unit->id ? *mu.unit->id : 0;
        mu.conversionFactor = m.conversionFactor;
        mu.salePrice = m.salePrice;
        mu.purchasePrice = m.purchasePrice;
        p.multiUnits.append(mu);
    }
    return p;
}

void ProductKind::applyLocal(ProductEntity& e, const Product& p, bool) {
    e.shopId = p.shopId;
    e.sku = p.sku;
    e.barcode = p.barcode;
    e.purchasePrice = p.purchasePrice;
    e.salePrice = p.salePrice;
    e.taxPercent = p.taxPercent;
    e.status = p.status;
    e.translationsJson = p.translations.toStoredText();
    linkTo(e.category, data::findReference<CategoryKind>(p.category));
    linkTo(e.unit, data::findReference<UnitKind>(p.unit));
    e.multiUnits.clear();
    for (const ProductMultiUnit& mu : p.multiUnits) {
        ProductMultiUnitEntity m;
        m.productId = e.id;
        m.conversionFactor = mu.conversionFactor;
        m.salePrice = mu.salePrice;
        m.purchasePrice = mu.purchasePrice;
        linkTo(m.unit, data::findReference<UnitKind>(mu.unit));
        e.multiUnits.add(std::move(m));
    }
}

Json ProductKind::pushBody(const ProductEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId);
    j["sku"] = optToJson(e.sku);
    j["barcode"] = optToJson(e.barcode);
    j["purchase_price"] = e.purchasePrice;
    j["sale_price"] = e.salePrice;
    j["tax_percent"] = e.taxPercent;
    j["status"] = e.status;
    const auto category = e.category.target();
    j["category_id"] = optToJson(category ? category->serverId : std::nullopt);
    j["unit_id"] = optToJson(serverIdOf(e.unit.target()));
    Json units = Json::array();
    for (const ProductMultiUnitEntity& m : e.multiUnits) {
        Json u = Json::object();
        u["unit_id"] = optToJson(serverIdOf(m.unit.target()));
        u["conversion_factor"] = m.conversionFactor;
        u["sale_price"] = optToJson(m.salePrice);
        u["purchase_price"] = optToJson(m.purchasePrice);
        units.push_back(std::move(u));
    }
    j["multi_units"] = std::move(units);
    j["translations"] = Translations::fromStoredText(e.translationsJson).toNamesObject();
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void ProductKind::applyServer(ProductEntity& e, const Product& p, bool isNew) {
    e.shopId = p.shopId;
    e.sku = p.sku;
    e.barcode = p.barcode;
    e.purchasePrice = p.purchasePrice;
    e.salePrice = p.salePrice;
    e.taxPercent = p.taxPercent;
    e.status = p.status;
    e.translationsJson = p.translations.toStoredText();
    e.deviceId = p.deviceId && !p.deviceId->isEmpty() ? *p.deviceId : QStringLiteral("server");
    // A nested record replaces the link (stored from the nested copy when not yet known);
    // without one a stored product keeps its link.
    if (p.unit || isNew) linkTo(e.unit, data::adoptReference<UnitKind>(p.unit));
    if (p.category || isNew) linkTo(e.category, data::adoptReference<CategoryKind>(p.category));
    e.multiUnits.clear();
    for (const ProductMultiUnit& mu : p.multiUnits) {
        ProductMultiUnitEntity m;
        m.productId = e.id;
        m.conversionFactor = mu.conversionFactor;
        m.salePrice = mu.salePrice;
        m.purchasePrice = mu.purchasePrice;
        std::optional<qint64> unit = data::adoptReference<UnitKind>(mu.unit);
        // Without a nested unit the flat id still names a unit the store may know.
        if (!unit && !mu.unit && mu.unitId != 0) {
            if (auto known = UnitKind::findByServerId(mu.unitId)) unit = known->id;
        }
        linkTo(m.unit, unit);
        e.multiUnits.add(std::move(m));
    }
}
