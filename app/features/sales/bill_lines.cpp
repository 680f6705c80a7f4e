#include "features/sales/bill_lines.h"

#include "core/format/formats.h"
#include "core/format/typed_number.h"

#include <cmath>

Money lineTotal(double qty, double price, double discount) {
    return Money::of(price).times(quantity::rounded(qty)) - Money::of(discount);
}

void DocumentItemUI::calculate() { total = lineTotal(qty, price, discount).toDouble(); }

DocumentItemUI DocumentItemUI::fromModel(const DocumentLine& line) {
    DocumentItemUI ui;
    ui.product = line.product;
    ui.productId = line.product ? line.product->id : std::nullopt;
    ui.unitId = line.unitId;
    ui.unitName = line.unitName;
    ui.unitUuid = line.unitUuid;
    ui.conversionFactor = line.conversionFactor;
    ui.qty = quantity::rounded(line.quantity);
    ui.price = line.price;
    ui.discount = line.discount;
    ui.calculate();
    return ui;
}

DocumentLine DocumentItemUI::toModel() const {
    DocumentLine line;
    line.product = product;
    line.unitId = unitId;
    line.unitName = unitName;
    line.unitUuid = unitUuid;
    line.conversionFactor = conversionFactor;
    line.quantity = qty;
    // The price and discount as the total was calculated with them.
    line.price = money::rounded(price);
    line.taxPercent = 0;
    line.taxAmount = 0;
    line.discount = money::rounded(discount);
    line.total = total;
    return line;
}

namespace {
// Whether two lines are on one unit: by the unit's uuid when both keep it (it stays the same
// through the sync that gives the unit its server id), else by the server id. The id 0 is shared
// by every unit the server did not know when the line was made: it tells no unit from another.
// (A return's lines are matched to their document's by the same uuid rule, but there the id 0
// is the one unit: a returned line keeps the id of the line it was copied from.)
bool sameUnit(const DocumentItemUI& a, const DocumentItemUI& b) {
    const bool byUuid = a.unitUuid && !a.unitUuid->isEmpty() && b.unitUuid && !b.unitUuid->isEmpty();
    if (byUuid) return *a.unitUuid == *b.unitUuid;
    return a.unitId == b.unitId && a.unitId != 0;
}
} // namespace

bool DocumentItemUI::sameProductAndUnit(const DocumentItemUI& other) const {
    if (!sameUnit(*this, other)) return false;
    const QString mine = product ? product->uuid : QString();
    const QString theirs = other.product ? other.product->uuid : QString();
    if (!mine.isEmpty() && !theirs.isEmpty()) return mine == theirs;
    return productId && other.productId && *productId == *other.productId;
}

std::optional<QString> unitUuidOf(const std::optional<Unit>& unit) {
    if (!unit || unit->uuid.isEmpty()) return std::nullopt;
    return unit->uuid;
}

namespace {
// The base unit as a unit choice: on its server id, 0 while it has none.
ProductMultiUnit baseChoice(const Product& product) {
    ProductMultiUnit base;
    base.unitId = product.unitId.value_or(0);
    base.unit = product.unit;
    base.conversionFactor = 1;
    base.salePrice = product.salePrice;
    base.purchasePrice = product.purchasePrice;
    return base;
}
} // namespace

DocumentItemUI lineOfProduct(const Product& product) {
    DocumentItemUI line;
    line.productId = product.id;
    line.product = product;
    putOnUnit(line, baseChoice(product));
    line.qty = 1;
    line.price = product.salePrice;
    line.discount = 0;
    line.calculate();
    return line;
}

std::optional<QString> growQuantity(DocumentItemUI& line, Quantity more) {
    const std::optional<Quantity> sum = Quantity::of(line.qty).plus(more);
    if (!sum) return quantity::tooLargeMessage();
    if (!formats::fitsMoney(sum->toDouble() * line.price)) return formats::tooLargeMessage();
    line.qty = sum->toDouble();
    line.calculate();
    return std::nullopt;
}

std::optional<QString> addOrMerge(QList<DocumentItemUI>& lines, DocumentItemUI line) {
    line.calculate();
    for (DocumentItemUI& existing : lines)
        if (existing.sameProductAndUnit(line)) return growQuantity(existing, Quantity::of(line.qty));
    lines.append(std::move(line));
    return std::nullopt;
}

namespace {
Money sumLines(QList<DocumentItemUI>& lines) {
    Money subtotal;
    for (DocumentItemUI& line : lines) {
        line.calculate();
        subtotal += Money::of(line.total);
    }
    return subtotal;
}
} // namespace

formats::TypedNumber readBillDiscount(const QString& text, bool strict) {
    return formats::readTyped(widgets::numberShown(text, kBillDiscountSign), 0, strict);
}

BillTotals formTotals(QList<DocumentItemUI>& lines, const QString& discountText) {
    const Money subtotal = sumLines(lines);
    const Money typed = Money::of(readBillDiscount(discountText, false).value); // 0 when refused
    // What is stored keeps subtotal − discount = total; the field keeps what was typed.
    BillTotals t;
    t.subtotal = subtotal.toDouble();
    t.discount = std::min(typed, std::max(subtotal, Money())).toDouble();
    t.total = std::max(subtotal - typed, Money()).toDouble();
    return t;
}

BillTotals counterTotals(QList<DocumentItemUI>& lines) {
    const Money subtotal = sumLines(lines);
    BillTotals t;
    t.subtotal = subtotal.toDouble();
    t.total = std::max(subtotal, Money()).toDouble();
    return t;
}

QList<ProductMultiUnit> unitChoices(const Product& product) {
    QList<ProductMultiUnit> choices;
    // The base unit made here is told by its uuid until the sync gives it its server id; it is
    // the only unit offered on the id 0.
    if ((product.unitId && *product.unitId != 0) || unitUuidOf(product.unit)) choices.append(baseChoice(product));
    // A unit the server does not know yet has the id 0, as every other such unit: a line
    // cannot be told to be on it, so it is not offered until it is synchronised.
    for (const ProductMultiUnit& mu : product.multiUnits)
        if (mu.unitId != 0) choices.append(mu);
    return choices;
}

void putOnUnit(DocumentItemUI& line, const ProductMultiUnit& choice) {
    line.unitId = choice.unitId != 0 ? std::optional<qint64>(choice.unitId) : std::nullopt;
    line.unitName = choice.unit ? std::optional<QString>(choice.unit->name) : std::nullopt;
    line.unitUuid = unitUuidOf(choice.unit);
    line.conversionFactor = choice.conversionFactor;
}

qsizetype choiceOf(const QList<ProductMultiUnit>& choices, const DocumentItemUI& line) {
    if (line.unitUuid && !line.unitUuid->isEmpty())
        for (qsizetype i = 0; i < choices.size(); ++i)
            if (unitUuidOf(choices[i].unit) == line.unitUuid) return i;
    if (line.unitId && *line.unitId != 0)
        for (qsizetype i = 0; i < choices.size(); ++i)
            if (choices[i].unitId == *line.unitId) return i;
    return -1;
}

QString resolveUnitName(const Product& product, std::optional<qint64> unitId) {
    if (!unitId) return QString();
    for (const ProductMultiUnit& c : unitChoices(product))
        if (c.unitId == *unitId) return c.unit ? c.unit->name : QString();
    return QString();
}

double unitChoicePrice(const std::optional<Product>& product, std::optional<qint64> unitId, PriceSide side) {
    if (!product) return 0;
    const QList<ProductMultiUnit> choices = unitChoices(*product);
    const ProductMultiUnit* chosen = nullptr;
    for (const ProductMultiUnit& c : choices)
        if (unitId && c.unitId == *unitId) {
            chosen = &c;
            break;
        }
    if (!chosen && !choices.isEmpty()) chosen = &choices.first();
    if (side == PriceSide::purchase) {
        if (chosen && chosen->purchasePrice) return *chosen->purchasePrice;
        return product->purchasePrice;
    }
    if (chosen && chosen->salePrice) return *chosen->salePrice;
    return product->salePrice;
}

std::optional<LineRefusal> validateLine(double qty, double price, double discount) {
    const quantity::Check typed = quantity::check(qty);
    if (typed == quantity::Check::notAboveZero) return LineRefusal{LineField::qty, quantity::message(typed)};
    if (!(price >= 0)) return LineRefusal{LineField::price, QStringLiteral("Price cannot be negative")};
    const double kept = quantity::rounded(qty);
    if (!formats::fitsMoney(kept * price))
        return LineRefusal{formats::fitsMoney(price) ? LineField::qty : LineField::price, formats::tooLargeMessage()};
    if (typed == quantity::Check::tooLarge) return LineRefusal{LineField::qty, quantity::message(typed)};
    const Money gross = Money::of(price).times(kept);
    if (!(discount >= 0) || Money::of(discount) > gross)
        return LineRefusal{LineField::discount, QStringLiteral("Discount must be between 0 and ") + formats::money(gross.toDouble())};
    return std::nullopt;
}

bool isTooLargeMessage(const QString& text) { return text == formats::tooLargeMessage() || text == quantity::tooLargeMessage(); }

std::optional<LineRefusal> tooLargeWhileTyping(double qty, double price, double discount) {
    if (!formats::fitsMoney(qty * price - discount))
        return LineRefusal{formats::fitsMoney(price) ? LineField::qty : LineField::price, formats::tooLargeMessage()};
    if (quantity::check(qty) == quantity::Check::tooLarge) return LineRefusal{LineField::qty, quantity::tooLargeMessage()};
    return std::nullopt;
}

std::optional<QString> validateBillDiscount(double discount) {
    if (!(discount >= 0)) return QStringLiteral("Discount cannot be negative");
    if (!formats::fitsMoney(discount)) return formats::tooLargeMessage();
    return std::nullopt;
}

std::optional<QString> validateBillTotals(const BillTotals& totals) {
    if (!formats::fitsMoney(totals.subtotal) || !formats::fitsMoney(totals.total)) return formats::tooLargeMessage();
    return std::nullopt;
}
