#include "features/sales/return_lines.h"

#include "core/format/formats.h"

#include <algorithm>

double ReturnItemUI::discountShare() const {
    if (qty <= 0 || discountBase <= 0) return 0;
    const Money whole = Money::of(discount);
    const Money upToNow = std::min(whole.share(returnedBefore + qty, discountBase), whole);
    return std::max(upToNow - Money::of(discountBefore), Money()).toDouble();
}

namespace {
// The value of what is returned now less the discount's share. Like the share, the value is
// that of everything returned so far less that of what earlier returns took, so the refunds
// of a line returned in parts add up to what the line cost, to the paisa.
double returnLineTotal(const ReturnItemUI& line, double share) {
    if (line.qty <= 0) return 0;
    const Money price = Money::of(line.price);
    const Money value = price.times(line.returnedBefore + line.qty) - price.times(line.returnedBefore);
    return (value - Money::of(share)).toDouble();
}
} // namespace

DocumentLine ReturnItemUI::toModel() const {
    DocumentLine line;
    line.product = product;
    line.unitId = unitId;
    line.unitName = unitName;
    line.conversionFactor = conversionFactor;
    line.quantity = qty;
    line.price = price;
    line.taxPercent = 0;
    line.taxAmount = 0;
    line.discount = discountShare();
    line.total = returnLineTotal(*this, line.discount);
    return line;
}

std::optional<QString> ReturnedBefore::key(const std::optional<Product>& product, std::optional<qint64> unitId) {
    if (!product) return std::nullopt;
    QString k;
    if (!product->uuid.isEmpty()) k = QLatin1String("u:") + product->uuid;
    else if (product->id) k = QLatin1String("i:") + QString::number(*product->id);
    else return std::nullopt;
    return k + QLatin1Char('|') + (unitId ? QString::number(*unitId) : QString());
}

void ReturnedBefore::add(const DocumentLine& line) {
    if (const auto k = key(line.product, line.unitId)) {
        _quantities[*k] += line.quantity;
        _discounts[*k] += Money::of(line.discount);
    }
}

Money ReturnedBefore::discount(const std::optional<Product>& product, std::optional<qint64> unitId) const {
    const auto k = key(product, unitId);
    return k ? _discounts.value(*k) : Money();
}

double ReturnedBefore::quantity(const std::optional<Product>& product, std::optional<qint64> unitId) const {
    const auto k = key(product, unitId);
    return k ? _quantities.value(*k, 0.0) : 0.0;
}

QList<ReturnItemUI> returnLinesFor(const QList<DocumentLine>& documentLines, const ReturnedBefore& before) {
    QList<ReturnItemUI> lines;
    for (const DocumentLine& source : documentLines) {
        ReturnItemUI line;
        line.product = source.product;
        line.unitId = source.unitId;
        line.unitName = source.unitName;
        line.conversionFactor = source.conversionFactor;
        line.price = source.price;
        line.discount = source.discount;
        line.discountBase = source.quantity;
        line.returnedBefore = before.quantity(source.product, source.unitId);
        line.discountBefore = before.discount(source.product, source.unitId).toDouble();
        line.balance = std::max(source.quantity - line.returnedBefore, 0.0);
        lines.append(line);
    }
    return lines;
}

QList<ReturnItemUI> returnLinesForEdit(const QList<DocumentLine>& stored) {
    QList<ReturnItemUI> lines;
    for (const DocumentLine& item : stored) {
        ReturnItemUI line;
        line.product = item.product;
        line.unitId = item.unitId;
        line.unitName = item.unitName;
        line.conversionFactor = item.conversionFactor;
        line.price = item.price;
        line.discount = item.discount;
        line.discountBase = item.quantity;
        line.total = item.total;
        line.qty = item.quantity;
        line.balance = item.quantity;
        lines.append(line);
    }
    return lines;
}

std::optional<QString> setReturnQuantity(ReturnItemUI& line, const QString& typed) {
    const double wanted = formats::readNumberOr(typed, 0.0);
    if (wanted > line.balance) {
        line.qty = line.balance;
        return QStringLiteral("Only ") + formats::numberText(line.balance) + QStringLiteral(" allowed");
    }
    line.qty = wanted;
    return std::nullopt;
}

double refundTotal(QList<ReturnItemUI>& lines) {
    Money refund;
    for (ReturnItemUI& line : lines) {
        line.total = returnLineTotal(line, line.discountShare());
        if (line.qty > 0) refund += Money::of(line.total);
    }
    return refund.toDouble();
}
