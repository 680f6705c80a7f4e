#include "features/products/product_kind.h"

#include "core/data/reference_resolver.h"
#include "features/products/product_entity_conversion.h"
#include "features/categories/category_kind.h"
#include "features/units/unit_kind.h"

#include <optional>

using namespace jsonio;

namespace {

std::optional<qint64> serverIdOf(const std::optional<UnitEntity>& u) { return u ? u->serverId : std::nullopt; }

template <class Link>
void linkTo(Link& link, std::optional<qint64> localId) {
    link.setTargetId(localId ? static_cast<std::uint64_t>(*localId) : 0);
}

// A search key's marks: control characters, which typed text does not hold. A name is
// kNameMark, its language code, kCodeEnd, the name, kSeparator; the sku and the barcode follow,
// kept apart by kSeparator too.
constexpr char16_t kNameMark = 0x1E;
constexpr char16_t kCodeEnd = 0x1D;
constexpr char16_t kSeparator = 0x1F;
// What a mark stands for when a field itself holds it: one more control character, so that the
// marks always mean what they say (typed text holds neither).
constexpr char16_t kStandIn = 0x1C;

// A field as a key holds it: its marks replaced.
void appendField(QString& key, QStringView field) {
    const qsizetype from = key.size();
    key += field;
    for (qsizetype i = from; i < key.size(); ++i)
        if (key[i].unicode() >= kCodeEnd && key[i].unicode() <= kSeparator) key[i] = QChar(kStandIn);
}

// The mark that opens a name in `code`, as a key holds it: each character of the code written as
// four control characters, one for each hex digit (0x01 to 0x10), then kCodeEnd.
void appendNameMark(QString& key, QStringView code) {
    key += QChar(kNameMark);
    for (const QChar c : code)
        for (int shift = 12; shift >= 0; shift -= 4) key += QChar(char16_t(1 + ((c.unicode() >> shift) & 0xF)));
    key += QChar(kCodeEnd);
}

QString nameMarkOf(QStringView code) {
    QString mark;
    appendNameMark(mark, code);
    return mark;
}

// The name that `mark` opens in `key`; none when the key holds no name in that language.
std::optional<QStringView> nameAfter(QStringView key, QStringView mark) {
    const qsizetype at = key.indexOf(mark);
    if (at < 0) return std::nullopt;
    const qsizetype from = at + mark.size();
    return key.sliced(from, key.indexOf(QChar(kSeparator), from) - from);
}

} // namespace

const data::SyncKindSpec& ProductKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("products"), QStringLiteral("products"), QStringLiteral("Product")};
    return s;
}

QString ProductKind::searchKey(const ProductEntity& e) {
    // The names as views into the stored text when it is plain (as the store writes it), else
    // decoded: the key is then made in one allocation of its own size (it is kept for every
    // product).
    Translations decoded;
    std::optional<Translations::NameViews> names = Translations::plainStoredNames(e.translationsJson);
    if (!names) {
        decoded = Translations::fromStoredText(e.translationsJson);
        names.emplace();
        for (const auto& [code, name] : decoded.entries()) names->append({code, name});
    }
    qsizetype size = (e.sku ? e.sku->size() + 1 : 0) + (e.barcode ? e.barcode->size() : 0);
    for (const auto& [code, name] : *names) size += 4 * code.size() + name.size() + 3;
    QString key;
    key.reserve(size);
    for (const auto& [code, name] : *names) {
        appendNameMark(key, code);
        appendField(key, name);
        key += QChar(kSeparator);
    }
    if (e.sku) {
        appendField(key, *e.sku);
        key += QChar(kSeparator);
    }
    if (e.barcode) appendField(key, *e.barcode);
    return std::move(key).toLower();
}

bool ProductKind::matches(const ProductEntity& e, const QString& needleLower) {
    return searchKey(e).contains(needleLower);
}

ProductKind::NameSearch::NameSearch(const QString& text, const QString& language)
    : _needle(text.toLower()), _language(nameMarkOf(language)), _english(nameMarkOf(u"en")) {}

bool ProductKind::NameSearch::finds(QStringView key) const {
    // A name holding the text is in the key as it reads, lower-cased: a key without the text
    // is passed over at once.
    if (!key.contains(_needle)) return false;
    std::optional<QStringView> name = nameAfter(key, _language);
    if (!name) name = nameAfter(key, _english);
    if (!name && key.startsWith(QChar(kNameMark))) name = nameAfter(key, key.first(key.indexOf(QChar(kCodeEnd)) + 1));
    return name && name->contains(_needle);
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

std::optional<SyncKind> ProductKind::waitsFor(const ProductEntity& e) {
    data::FirstWait first;
    first.wait(SyncKind::categories, data::awaitsServerId(e.category.target()));
    first.wait(SyncKind::units, data::awaitsServerId(e.unit.target()));
    for (const ProductMultiUnitEntity& m : e.multiUnits) first.wait(SyncKind::units, data::awaitsServerId(m.unit.target()));
    return first.kind;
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
