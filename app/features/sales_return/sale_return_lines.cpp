/*
 * Turns a sale, or a stored return, into editable return lines and works out the refund.
 * ReturnedBefore first adds up what earlier returns took back, and returnLinesForSale sets each
 * line's balance from that. setReturnQuantity then holds typed quantities to the balance,
 * refundTotal prices the lines, and toModel makes the line to be stored.
 */
#include "features/sales_return/sale_return_lines.h"

#include "core/format/formats.h"

// The balance and the quantity returned before serve the form alone and are not carried over; tax
// is written as zero.
SaleReturnItem SaleReturnItemUI::toModel() const {
    SaleReturnItem line;
    line.product = product;
    line.unitId = unitId;
    line.unitName = unitName;
    line.conversionFactor = conversionFactor;
    line.quantity = qty;
    line.price = price;
    line.taxPercent = 0;
    line.taxAmount = 0;
    line.discount = discount;
    line.total = total;
    return line;
}

// The unit is part of the key, so the same product sold in two units is counted apart: "abc|5" for
// unit 5, "abc|" without a unit.
QString ReturnedBefore::key(const QString& productUuid, std::optional<qint64> unitId) {
    return productUuid + QLatin1Char('|') + (unitId ? QString::number(*unitId) : QString());
}

ReturnedBefore ReturnedBefore::of(const QList<SaleReturn>& returns, const QString& saleUuid) {
    ReturnedBefore before;
    // Without this, an empty uuid would match returns whose sale has no uuid either.
    if (saleUuid.isEmpty()) return before;
    for (const SaleReturn& r : returns) {
        if (r.deleted || !r.sale || r.sale->uuid != saleUuid) continue;
        for (const SaleReturnItem& line : r.items) {
            if (!line.product || line.product->uuid.isEmpty()) continue;
            // Quantities add up over returns: 2 in one and 3 in another give 5.
            before._quantities[key(line.product->uuid, line.unitId)] += line.quantity;
        }
    }
    return before;
}

double ReturnedBefore::quantity(const std::optional<Product>& product, std::optional<qint64> unitId) const {
    if (!product || product->uuid.isEmpty()) return 0;
    return _quantities.value(key(product->uuid, unitId), 0.0);
}

QList<SaleReturnItemUI> returnLinesForSale(const Sale& sale, const ReturnedBefore& before) {
    QList<SaleReturnItemUI> lines;
    for (const SaleItem& sold : sale.items) {
        SaleReturnItemUI line;
        line.product = sold.product;
        line.unitId = sold.unitId;
        line.unitName = sold.unitName;
        line.conversionFactor = sold.conversionFactor;
        line.price = sold.price;
        line.discount = sold.discount;
        line.returnedBefore = before.quantity(sold.product, sold.unitId);
        line.qty = 0;
        line.total = 0;
        // Sold 10 with 4 returned before leaves 6; sold 3 with 5 returned leaves 0, not -2.
        line.balance = std::max(sold.quantity - line.returnedBefore, 0.0);
        lines.append(line);
    }
    return lines;
}

QList<SaleReturnItemUI> returnLinesForEdit(const SaleReturn& stored) {
    QList<SaleReturnItemUI> lines;
    for (const SaleReturnItem& item : stored.items) {
        SaleReturnItemUI line;
        line.product = item.product;
        line.unitId = item.unitId;
        line.unitName = item.unitName;
        line.conversionFactor = item.conversionFactor;
        line.price = item.price;
        line.discount = item.discount;
        line.total = item.total;
        line.qty = item.quantity;
        // The stored quantity is itself the limit, so a line saved with 4 accepts 0 to 4.
        line.balance = item.quantity;
        line.returnedBefore = 0;
        lines.append(line);
    }
    return lines;
}

// Text that cannot be read as a number counts as 0. With a balance of 6, typing 8 sets 6 and
// returns the message, while typing 5 sets 5 and returns nothing. The line's total stays as it was
// until refundTotal runs.
std::optional<QString> setReturnQuantity(SaleReturnItemUI& line, const QString& typed) {
    const double wanted = formats::readNumberOr(typed, 0.0);
    if (wanted > line.balance) {
        line.qty = line.balance;
        return QStringLiteral("Only ") + formats::numberText(line.balance) + QStringLiteral(" allowed");
    }
    line.qty = wanted;
    return std::nullopt;
}

double refundTotal(QList<SaleReturnItemUI>& lines) {
    double refund = 0;
    for (SaleReturnItemUI& line : lines) {
        line.total = line.qty * line.price - line.discount;
        // Three pieces at 100 with a discount of 20 add 280. A line with no quantity is left out,
        // or its discount would lower the refund.
        if (line.qty > 0) refund += line.total;
    }
    return refund;
}
