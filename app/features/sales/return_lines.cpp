#include "features/sales/return_lines.h"

#include "core/format/formats.h"

#include <algorithm>

namespace {

Quantity exact(double quantity) { return Quantity::of(quantity); }

// Lines of returns meet the document line of the same product (its UUID, else its server id)
// in the same unit; a line without either meets none.
std::optional<QString> lineKey(const std::optional<Product>& product, std::optional<qint64> unitId) {
    if (!product) return std::nullopt;
    QString k;
    if (!product->uuid.isEmpty()) k = QLatin1String("u:") + product->uuid;
    else if (product->id) k = QLatin1String("i:") + QString::number(*product->id);
    else return std::nullopt;
    return k + QLatin1Char('|') + (unitId ? QString::number(*unitId) : QString());
}

// What everything returned so far is worth, less what the other returns refunded: so the
// refunds of a line returned in parts add up to what the line cost, to the paisa.
Money returnedValue(const ReturnItemUI& line) {
    if (line.qty <= 0) return Money();
    const Quantity upToNow = exact(line.countedBefore) + exact(line.qty);
    return std::max(Money::of(line.price).times(upToNow.toDouble()) - Money::of(line.valueBefore), Money());
}

double returnLineTotal(const ReturnItemUI& line, double share) {
    if (line.qty <= 0) return 0;
    return (returnedValue(line) - Money::of(share)).toDouble();
}

} // namespace

double ReturnItemUI::documentQuantity() const { return (exact(balance) + exact(returnedBefore)).toDouble(); }

double ReturnItemUI::discountShare() const {
    if (qty <= 0 || discountBase <= 0) return 0;
    const Money whole = Money::of(discount);
    const Quantity upToNow = exact(countedBefore) + exact(qty);
    const Money share = std::min(whole.share(upToNow.toDouble(), exact(discountBase).toDouble()), whole);
    return std::max(share - Money::of(discountBefore), Money()).toDouble();
}

DocumentLine ReturnItemUI::toModel() const {
    DocumentLine line;
    line.product = product;
    line.unitId = unitId;
    line.unitName = unitName;
    line.unitUuid = unitUuid;
    line.conversionFactor = conversionFactor;
    line.quantity = qty;
    line.price = price;
    line.taxPercent = 0;
    line.taxAmount = 0;
    line.discount = discountShare();
    line.total = returnLineTotal(*this, line.discount);
    return line;
}

void ReturnedBefore::add(const DocumentLine& line) {
    const auto k = lineKey(line.product, line.unitId);
    if (!k) return;
    const Quantity quantity = exact(line.quantity);
    const Money total = Money::of(line.total);
    const Money discount = Money::of(line.discount);
    // A line stored without its amounts counts at its quantity × price.
    const bool amountless = total == Money() && discount == Money();
    _lines[*k].append({quantity, amountless ? Money::of(line.price).times(quantity.toDouble()) : total + discount, discount});
}

ReturnedBefore::Taken ReturnedBefore::taken(const std::optional<Product>& product, std::optional<qint64> unitId) const {
    Taken all;
    const auto k = lineKey(product, unitId);
    if (!k) return all;
    for (const Taken& piece : _lines.value(*k)) {
        all.quantity += piece.quantity;
        all.value += piece.value;
        all.discount += piece.discount;
    }
    return all;
}

double ReturnedBefore::quantity(const std::optional<Product>& product, std::optional<qint64> unitId) const {
    return taken(product, unitId).quantity.toDouble();
}

Money ReturnedBefore::value(const std::optional<Product>& product, std::optional<qint64> unitId) const {
    return taken(product, unitId).value;
}

Money ReturnedBefore::discount(const std::optional<Product>& product, std::optional<qint64> unitId) const {
    return taken(product, unitId).discount;
}

QList<ReturnedBefore::Taken> ReturnedBefore::sharedOver(const QList<DocumentLine>& documentLines) const {
    // Per product and unit: the next returned line to pour, and what is left of the one being
    // poured.
    struct Pouring {
        qsizetype next = 0;
        Taken left;
    };
    QHash<QString, Pouring> pouring;
    QList<Taken> shared;
    shared.reserve(documentLines.size());
    for (const DocumentLine& line : documentLines) {
        Taken mine;
        const auto k = lineKey(line.product, line.unitId);
        const auto returned = k ? _lines.constFind(*k) : _lines.constEnd();
        if (returned != _lines.constEnd()) {
            Pouring& p = pouring[*k];
            Quantity room = std::max(exact(line.quantity), Quantity());
            while (room > Quantity()) {
                if (!(p.left.quantity > Quantity())) {
                    if (p.next >= returned->size()) break;
                    p.left = (*returned)[p.next++];
                    continue; // a returned line of no quantity fills nothing
                }
                const Quantity take = std::min(room, p.left.quantity);
                Taken part{take, p.left.value, p.left.discount};
                if (take < p.left.quantity) {
                    part.value = p.left.value.share(take.toDouble(), p.left.quantity.toDouble());
                    part.discount = p.left.discount.share(take.toDouble(), p.left.quantity.toDouble());
                }
                p.left = Taken{p.left.quantity - take, p.left.value - part.value, p.left.discount - part.discount};
                mine = Taken{mine.quantity + part.quantity, mine.value + part.value, mine.discount + part.discount};
                room = room - take;
            }
        }
        shared.append(mine);
    }
    return shared;
}

namespace {

ReturnItemUI lineOf(const DocumentLine& source) {
    ReturnItemUI line;
    line.product = source.product;
    line.unitId = source.unitId;
    line.unitName = source.unitName;
    line.unitUuid = source.unitUuid;
    line.conversionFactor = source.conversionFactor;
    line.price = source.price;
    line.discount = source.discount;
    line.discountBase = quantity::rounded(source.quantity);
    return line;
}

// What the document's other returns took back of the document line, counted against it.
void countBefore(ReturnItemUI& line, const ReturnedBefore& before) {
    line.countedBefore = before.quantity(line.product, line.unitId);
    line.valueBefore = before.value(line.product, line.unitId).toDouble();
    line.discountBefore = before.discount(line.product, line.unitId).toDouble();
}

} // namespace

QList<ReturnItemUI> returnLinesFor(const QList<DocumentLine>& documentLines, const ReturnedBefore& before) {
    QList<ReturnItemUI> lines;
    const QList<ReturnedBefore::Taken> taken = before.sharedOver(documentLines);
    for (qsizetype i = 0; i < documentLines.size(); ++i) {
        const DocumentLine& source = documentLines[i];
        ReturnItemUI line = lineOf(source);
        line.lineId = source.id;
        line.countedBefore = taken[i].quantity.toDouble();
        line.valueBefore = taken[i].value.toDouble();
        line.discountBefore = taken[i].discount.toDouble();
        line.returnedBefore = line.countedBefore;
        line.balance = std::max(exact(source.quantity) - exact(line.returnedBefore), Quantity()).toDouble();
        lines.append(line);
    }
    return lines;
}

QList<ReturnItemUI> returnLinesForEdit(const QList<DocumentLine>& stored, const QList<DocumentLine>& documentLines,
                                       const ReturnedBefore& others) {
    QList<ReturnItemUI> lines;
    for (const DocumentLine& item : stored) {
        const auto k = lineKey(item.product, item.unitId);
        const auto source = std::find_if(documentLines.begin(), documentLines.end(), [&k](const DocumentLine& l) {
            return k && lineKey(l.product, l.unitId) == k;
        });
        // Shown as the stored return has it; worked out against the document line.
        ReturnItemUI line = lineOf(item);
        if (source != documentLines.end()) {
            line.discount = source->discount;
            line.discountBase = quantity::rounded(source->quantity);
            countBefore(line, others);
        }
        line.total = item.total;
        line.qty = quantity::rounded(item.quantity);
        line.balance = line.qty;
        lines.append(line);
    }
    return lines;
}

namespace {

QString onlyAllowed(double balance) {
    return QStringLiteral("Only ") + formats::numberText(balance) + QStringLiteral(" allowed");
}

// Takes `wanted` as the line's quantity: above the balance (or the largest quantity a line may
// hold, whatever a stored document line says it holds) it is lowered to that, and said.
std::optional<QString> takeReturnQuantity(ReturnItemUI& line, Quantity wanted) {
    const Quantity cap = std::min(exact(line.balance), Quantity::max());
    if (wanted > cap) {
        line.qty = cap.toDouble();
        return onlyAllowed(line.qty);
    }
    line.qty = wanted.toDouble();
    return std::nullopt;
}

} // namespace

std::optional<QString> setReturnQuantity(ReturnItemUI& line, const QString& typed) {
    const double read = formats::readNumberOr(typed, 0.0);
    const Quantity wanted = exact(read);
    // A number above 0 that is kept as 0 would be dropped without a word: said, as the line
    // dialogs say it. (0 or below means nothing returned, as typed.)
    if (read > 0 && quantity::check(read) == quantity::Check::notAboveZero) {
        line.qty = 0;
        return quantity::notAboveZeroMessage();
    }
    return takeReturnQuantity(line, wanted);
}

CarriedReturnQuantities carryReturnQuantities(const QList<ReturnItemUI>& typed, QList<ReturnItemUI>& lines) {
    // The same line written again: the same product (lines of no identifiable product meet one
    // another), unit, price and discount.
    const auto sameLine = [](const ReturnItemUI& a, const ReturnItemUI& b) {
        return lineKey(a.product, a.unitId) == lineKey(b.product, b.unitId) && Money::of(a.price) == Money::of(b.price) &&
               Money::of(a.discount) == Money::of(b.discount);
    };
    QList<bool> taken(lines.size(), false);
    QList<qsizetype> rowOf(typed.size(), -1);
    const auto claim = [&](qsizetype t, const auto& meets) {
        for (qsizetype row = 0; row < lines.size(); ++row)
            if (!taken[row] && meets(lines[row])) {
                taken[row] = true;
                rowOf[t] = row;
                return;
            }
    };
    // Every line found by its id first, so that no line found by its figures takes one of them.
    for (qsizetype t = 0; t < typed.size(); ++t)
        if (typed[t].qty > 0 && typed[t].lineId)
            claim(t, [&](const ReturnItemUI& line) { return line.lineId == typed[t].lineId; });
    for (qsizetype t = 0; t < typed.size(); ++t)
        if (typed[t].qty > 0 && rowOf[t] < 0)
            claim(t, [&](const ReturnItemUI& line) { return sameLine(line, typed[t]); });

    CarriedReturnQuantities carried;
    for (qsizetype t = 0; t < typed.size(); ++t) {
        if (!(typed[t].qty > 0)) continue;
        if (rowOf[t] < 0) {
            carried.dropped.append(typed[t]);
            continue;
        }
        const std::optional<QString> lowered = takeReturnQuantity(lines[rowOf[t]], exact(typed[t].qty));
        if (lowered && !carried.lowered) carried.lowered = lowered;
    }
    return carried;
}

double refundTotal(QList<ReturnItemUI>& lines) {
    Money refund;
    for (ReturnItemUI& line : lines) {
        line.total = returnLineTotal(line, line.discountShare());
        if (line.qty > 0) refund += Money::of(line.total);
    }
    return refund.toDouble();
}
