#include "features/sales/return_lines.h"

#include "core/format/formats.h"

#include <QHash>

#include <algorithm>

namespace {

Quantity exact(double quantity) { return Quantity::of(quantity); }

// A product is named by its UUID, else its server id; one with neither is named by nothing.
std::optional<QString> productKey(const std::optional<Product>& product) {
    if (!product) return std::nullopt;
    if (!product->uuid.isEmpty()) return QLatin1String("u:") + product->uuid;
    if (product->id) return QLatin1String("i:") + QString::number(*product->id);
    return std::nullopt;
}

bool hasText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// The same unit: both with a uuid and the uuids equal, else both with a server id and the ids
// equal (a line stored before lines kept their unit's uuid, or the unit's line from a server
// that sends none), else neither with either.
bool sameUnit(std::optional<qint64> unitId, const std::optional<QString>& unitUuid, std::optional<qint64> otherId,
              const std::optional<QString>& otherUuid) {
    if (hasText(unitUuid) && hasText(otherUuid)) return *unitUuid == *otherUuid;
    if (unitId && otherId) return *unitId == *otherId;
    return !unitId && !otherId && !hasText(unitUuid) && !hasText(otherUuid);
}

// A line of a stored return still at the quantity it was stored with.
bool keptAsStored(const ReturnItemUI& line) {
    return line.stored && line.qty > 0 && exact(line.qty) == exact(line.stored->quantity);
}

// What `quantity` returned at a line's price is worth: the lines of its price it fills, in their
// order, at their values as the document rounds them, and price × what is left over, rounded
// (the part of the next line, or what lies beyond them).
Money pricedValue(const ReturnItemUI& line, Quantity quantity) {
    const auto filled = std::upper_bound(line.pricedQuantityUpTo.begin(), line.pricedQuantityUpTo.end(), quantity);
    const qsizetype lines = filled - line.pricedQuantityUpTo.begin();
    if (lines == 0) return Money::of(line.price).times(quantity.toDouble());
    return line.pricedValueUpTo[lines - 1] +
           Money::of(line.price).times((quantity - line.pricedQuantityUpTo[lines - 1]).toDouble());
}

// The quantity of the lines of a line's price, and what they are worth.
Quantity pricedQuantity(const ReturnItemUI& line) {
    return line.pricedQuantityUpTo.isEmpty() ? Quantity() : line.pricedQuantityUpTo.last();
}
Money pricedWorth(const ReturnItemUI& line) { return pricedValue(line, pricedQuantity(line)); }

// What the other returns and the lines above refunded at the line's price, before their shares.
Money valuedBefore(const ReturnItemUI& line) { return Money::of(line.valueBefore) + Money::of(line.alongsideValue); }

// What everything returned at the line's price so far is worth, less what was refunded of it
// before: so the refunds at a price returned in parts add up to what its lines cost, to the
// paisa.
Money returnedValue(const ReturnItemUI& line) {
    if (line.qty <= 0) return Money();
    const Quantity upToNow = exact(line.countedBefore) + exact(line.alongsideQty) + exact(line.qty);
    return std::max(pricedValue(line, upToNow) - valuedBefore(line), Money());
}

// The discount's share a return of `quantity` gets of a discount `whole` on `base` units, when
// `counted` of them with `countedShare` of it went back before: the share of everything
// returned so far (never more than the whole) less what went before.
Money shareOf(Money whole, Quantity base, Quantity counted, Money countedShare, Quantity quantity) {
    if (!(base > Quantity()) || !(quantity > Quantity())) return Money();
    const Money upToNow = std::min(whole.share((counted + quantity).toDouble(), base.toDouble()), whole);
    return std::max(upToNow - countedShare, Money());
}

// The discount's share of what is returned now, worth `value` (see ReturnItemUI::discountShare):
// its kind's share in proportion, within what the lines of its price have left. The value of a
// part and its share are rounded each on its own, and a returned line may have been counted
// against another kind of its price than it was made on: without these bounds a price whose
// discount is (nearly) all of its value could refund a paisa early that its last return would
// have to give back below 0, or its shares end a paisa off its discount.
Money measuredShare(const ReturnItemUI& line, Money value) {
    if (line.qty <= 0) return Money();
    const Money share = shareOf(Money::of(line.kindDiscount), exact(line.kindQuantity),
                                exact(line.kindCountedBefore) + exact(line.alongsideKindQty),
                                Money::of(line.kindSharedBefore) + Money::of(line.alongsideKindDiscount), exact(line.qty));
    const Money discountLeft = Money::of(line.pricedDiscount) - Money::of(line.discountBefore) - Money::of(line.alongsideDiscount);
    const Money valueLeft = std::max(pricedWorth(line) - valuedBefore(line) - value, Money());
    return std::min(std::max(share, discountLeft - valueLeft), std::max(discountLeft, Money()));
}

// The discount's share and the total of what is returned now. A stored line unchanged keeps
// what it was stored with; one lowered refunds no more than it was stored with, and the value
// it is counted to have given back (its total and share) is that much less, for a later return
// to give back; its share stays what the discount gives it. No total is below 0: where the
// share is more than the value (the earlier returns refunded more than the lines are worth
// now, their discount raised since), what is returned goes back at 0, its share all of its
// value.
struct Refund {
    Money share;
    Money total;
};
Refund refundOf(const ReturnItemUI& line) {
    if (line.qty <= 0) return {};
    Refund refund;
    if (keptAsStored(line)) {
        refund = {Money::of(line.stored->discount), Money::of(line.stored->total)};
    } else {
        const Money value = returnedValue(line);
        const Money share = measuredShare(line, value);
        refund = {share, value - share};
        if (line.stored && refund.total > Money::of(line.stored->total)) refund.total = Money::of(line.stored->total);
    }
    if (refund.total < Money()) {
        refund.share += refund.total;
        refund.total = Money();
    }
    return refund;
}

} // namespace

double ReturnItemUI::documentQuantity() const { return (exact(balance) + exact(returnedBefore)).toDouble(); }

double ReturnItemUI::discountShare() const { return refundOf(*this).share.toDouble(); }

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
    const Refund refund = refundOf(*this);
    line.discount = refund.share.toDouble();
    line.total = refund.total.toDouble();
    return line;
}

ReturnedBefore::Taken& ReturnedBefore::Taken::operator+=(const Taken& o) {
    quantity += o.quantity;
    value += o.value;
    discount += o.discount;
    return *this;
}

ReturnedBefore ReturnedBefore::followedBy(const QList<DocumentLine>& lines) const {
    ReturnedBefore all = *this;
    for (const DocumentLine& line : lines) all.add(line);
    return all;
}

void ReturnedBefore::add(const DocumentLine& line) {
    // Its value before its discount share: its total and its share. (A line stored with neither
    // refunded nothing: a part of a line can be worth less than a paisa, or come back at 0.00
    // where earlier returns took more than the line is now worth.)
    const Money discount = Money::of(line.discount);
    _lines.append({productKey(line.product), line.unitId, line.unitUuid, Money::of(line.price),
                   {exact(line.quantity), Money::of(line.total) + discount, discount}});
}

namespace {

// How far a returned line's discount share `share` for `quantity` is from `discount` on `base`
// units for the same quantity (discount × quantity ÷ base), per unit of base; none when there
// are no units.
std::optional<long double> distancePerUnit(Money share, Quantity quantity, Money discount, Quantity base) {
    if (!(base > Quantity())) return std::nullopt;
    const __int128 d = static_cast<__int128>(share.paise()) * base.thousandths() -
                       static_cast<__int128>(discount.paise()) * quantity.thousandths();
    return static_cast<long double>(d < 0 ? -d : d) / static_cast<long double>(base.thousandths());
}

// Two document lines whose discounts stand in the same ratio to their quantities.
bool sameDiscountPerUnit(const DocumentLine& a, const DocumentLine& b) {
    return static_cast<__int128>(Money::of(a.discount).paise()) * exact(b.quantity).thousandths() ==
           static_cast<__int128>(Money::of(b.discount).paise()) * exact(a.quantity).thousandths();
}

// Each document line's group: the place of the first line of its product that `alike` takes
// it to be alike to (a line of no identifiable product is a group of its own).
template <class Alike>
QList<qsizetype> groupsOf(const QList<DocumentLine>& lines, Alike alike) {
    QList<qsizetype> group(lines.size());
    QHash<QString, QList<qsizetype>> firstsOf; // the first line of each group, by product
    for (qsizetype i = 0; i < lines.size(); ++i) {
        group[i] = i;
        const std::optional<QString> key = productKey(lines[i].product);
        if (!key) continue;
        QList<qsizetype>& firsts = firstsOf[*key];
        for (const qsizetype j : firsts) {
            if (alike(lines[i], lines[j])) {
                group[i] = j;
                break;
            }
        }
        if (group[i] == i) firsts.append(i);
    }
    return group;
}

// Whether two lines of one product are at one unit and price.
bool samePrice(const DocumentLine& a, const DocumentLine& b) {
    return sameUnit(a.unitId, a.unitUuid, b.unitId, b.unitUuid) && Money::of(a.price) == Money::of(b.price);
}

// Each document line's kind: the place of the first line alike in product, unit, price and
// discount per unit.
QList<qsizetype> kindsOf(const QList<DocumentLine>& lines) {
    return groupsOf(lines, [](const DocumentLine& a, const DocumentLine& b) {
        return samePrice(a, b) && sameDiscountPerUnit(a, b);
    });
}

// Each document line's price: the place of the first line of its product, unit and price.
QList<qsizetype> pricesOf(const QList<DocumentLine>& lines) { return groupsOf(lines, samePrice); }

// What a kind is measured on: its lines' discounts and quantities, summed.
struct KindTotals {
    Money discount;
    Quantity base;
};
QHash<qsizetype, KindTotals> kindTotals(const QList<DocumentLine>& lines, const QList<qsizetype>& kind) {
    QHash<qsizetype, KindTotals> totals;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        KindTotals& t = totals[kind[i]];
        t.discount += Money::of(lines[i].discount);
        t.base += exact(lines[i].quantity);
    }
    return totals;
}

} // namespace

QList<QList<ReturnedBefore::Piece>> ReturnedBefore::countedAgainst(const QList<DocumentLine>& documentLines) const {
    // The document's lines of each product, in order, each line's kind, what each line has left
    // to take, and what each kind has taken so far.
    QHash<QString, QList<qsizetype>> linesOf;
    const QList<qsizetype> kind = kindsOf(documentLines);
    const QHash<qsizetype, KindTotals> totals = kindTotals(documentLines, kind);
    QList<Quantity> room;
    QHash<qsizetype, Taken> counted;
    room.reserve(documentLines.size());
    for (qsizetype i = 0; i < documentLines.size(); ++i) {
        if (const auto k = productKey(documentLines[i].product)) linesOf[*k].append(i);
        room.append(std::max(exact(documentLines[i].quantity), Quantity()));
    }
    QList<QList<Piece>> pieces(_lines.size());
    QList<Taken> left;
    left.reserve(_lines.size());
    for (const Returned& returned : _lines) left.append(returned.taken);

    // Counts what is left of returned line `r` against `candidates`, in their order, each up
    // to its room; a part of it has its value and discount in proportion, to the paisa.
    const auto fill = [&](qsizetype r, const QList<qsizetype>& candidates) {
        Taken& rest = left[r];
        for (const qsizetype i : candidates) {
            if (!(rest.quantity > Quantity())) break;
            const Quantity take = std::min(room[i], rest.quantity);
            if (!(take > Quantity())) continue;
            Taken part{take, rest.value, rest.discount};
            if (take < rest.quantity) {
                part.value = rest.value.share(take.toDouble(), rest.quantity.toDouble());
                part.discount = rest.discount.share(take.toDouble(), rest.quantity.toDouble());
            }
            rest = Taken{rest.quantity - take, rest.value - part.value, rest.discount - part.discount};
            room[i] = room[i] - take;
            counted[kind[i]] += part;
            pieces[r].append({i, part});
        }
    };
    // The document lines of returned line `r`'s product and unit (with `withRoom`, those with
    // room left), in order; with `ofItsPrice`, only those of its price.
    const auto linesFor = [&](qsizetype r, bool ofItsPrice, bool withRoom = true) {
        QList<qsizetype> found;
        const Returned& returned = _lines[r];
        const auto lines = returned.product ? linesOf.constFind(*returned.product) : linesOf.constEnd();
        if (lines == linesOf.constEnd()) return found;
        for (const qsizetype i : *lines) {
            const DocumentLine& line = documentLines[i];
            if (withRoom && !(room[i] > Quantity())) continue;
            if (!sameUnit(line.unitId, line.unitUuid, returned.unitId, returned.unitUuid)) continue;
            if (ofItsPrice && Money::of(line.price) != returned.price) continue;
            found.append(i);
        }
        return found;
    };

    // First every returned line goes to the kind it was made on: of its price, and with the
    // discount its share was worked out against. A kind on which a return of that quantity gets
    // exactly that share now, after what was counted against it so far, is the one (that is how
    // the form worked the share out); failing that (the returns were counted in another order
    // when it was made, as when one was edited since, each such count moving a share by up to a
    // paisa), the kind whose discount per unit is nearest its share's.
    for (qsizetype r = 0; r < _lines.size(); ++r) {
        const Taken whole = left[r];
        if (!(whole.quantity > Quantity())) continue;
        const QList<qsizetype> ofPrice = linesFor(r, true, false);
        QList<qsizetype> kinds; // of its price, in order
        QHash<qsizetype, Quantity> kindRoom;
        for (const qsizetype i : ofPrice) {
            if (!kindRoom.contains(kind[i])) kinds.append(kind[i]);
            kindRoom[kind[i]] += room[i];
        }
        std::optional<qsizetype> madeOn;
        for (const qsizetype k : kinds) {
            const Taken& before = counted[k];
            if (!(kindRoom[k] < whole.quantity) &&
                shareOf(totals[k].discount, totals[k].base, before.quantity, before.discount, whole.quantity) == whole.discount) {
                madeOn = k;
                break;
            }
        }
        if (!madeOn) {
            std::optional<long double> nearest;
            for (const qsizetype k : kinds) {
                const auto far = distancePerUnit(whole.discount, whole.quantity, totals[k].discount, totals[k].base);
                if (far && (!nearest || *far < *nearest)) {
                    nearest = far;
                    madeOn = k;
                }
            }
        }
        if (!madeOn) continue;
        QList<qsizetype> itsLines; // a kind full already leaves it all to what follows
        for (const qsizetype i : ofPrice)
            if (kind[i] == *madeOn && room[i] > Quantity()) itsLines.append(i);
        fill(r, itsLines);
    }
    // Then what is left (a line stored at a price no line has now, or returned beyond the lines
    // it was made on) fills the other lines of its price, and what is left of that the other
    // lines of its product and unit, each returned line in order, so that what one left over
    // never takes the room of a line another was made on.
    for (const bool ofItsPrice : {true, false})
        for (qsizetype r = 0; r < _lines.size(); ++r)
            if (left[r].quantity > Quantity()) fill(r, linesFor(r, ofItsPrice));
    return pieces;
}

namespace {

// What `pieces` counted against each of `count` document lines.
QList<ReturnedBefore::Taken> perLine(const QList<QList<ReturnedBefore::Piece>>& pieces, qsizetype count) {
    QList<ReturnedBefore::Taken> taken(count);
    for (const QList<ReturnedBefore::Piece>& returned : pieces)
        for (const ReturnedBefore::Piece& piece : returned) taken[piece.line] += piece.taken;
    return taken;
}

} // namespace

QList<ReturnedBefore::Taken> ReturnedBefore::sharedOver(const QList<DocumentLine>& documentLines) const {
    return perLine(countedAgainst(documentLines), documentLines.size());
}

namespace {

// Lines of `quantities` in order, at `price`: after each line, the quantity of the lines up to
// it and their value (each line's quantity × price, rounded to the paisa), summed.
struct PricedLines {
    QList<Quantity> quantityUpTo;
    QList<Money> valueUpTo;
};
PricedLines pricedLinesAt(Money price, const QList<Quantity>& quantities) {
    PricedLines lines;
    Quantity quantity;
    Money value;
    for (const Quantity q : quantities) {
        quantity += q;
        value += price.times(q.toDouble());
        lines.quantityUpTo.append(quantity);
        lines.valueUpTo.append(value);
    }
    return lines;
}
void takePricedLines(ReturnItemUI& line, const PricedLines& lines) {
    line.pricedQuantityUpTo = lines.quantityUpTo; // shared with the other lines of the price, not copied
    line.pricedValueUpTo = lines.valueUpTo;
}

// The line of `source`, measured alone until it is measured against its document's lines.
ReturnItemUI lineOf(const DocumentLine& source) {
    ReturnItemUI line;
    line.product = source.product;
    line.unitId = source.unitId;
    line.unitName = source.unitName;
    line.unitUuid = source.unitUuid;
    line.conversionFactor = source.conversionFactor;
    line.price = source.price;
    line.discount = source.discount;
    const Quantity quantity = std::max(exact(source.quantity), Quantity());
    line.kindQuantity = quantity.toDouble();
    line.kindDiscount = source.discount;
    line.pricedDiscount = source.discount;
    takePricedLines(line, pricedLinesAt(Money::of(line.price), {quantity}));
    return line;
}

// What each kind and each price is measured on, and what `taken` counts against them.
struct Kinds {
    QList<qsizetype> of;      // each document line's kind
    QList<qsizetype> priceOf; // and its price
    QHash<qsizetype, KindTotals> totals;
    QHash<qsizetype, ReturnedBefore::Taken> taken;      // of each kind
    QHash<qsizetype, ReturnedBefore::Taken> takenAt;    // at each price
    QHash<qsizetype, QList<Quantity>> quantities;       // of the lines of each price, in order
    QHash<qsizetype, Money> discountAt;                 // of the lines of each price
    QHash<qsizetype, Money> priceAt;                    // each price
    QHash<qsizetype, PricedLines> lines;                // of each price, worked out once for all its lines

    Kinds(const QList<DocumentLine>& documentLines, const QList<ReturnedBefore::Taken>& takenOfLine)
        : of(kindsOf(documentLines)), priceOf(pricesOf(documentLines)), totals(kindTotals(documentLines, of)) {
        for (qsizetype i = 0; i < documentLines.size(); ++i) {
            taken[of[i]] += takenOfLine[i];
            takenAt[priceOf[i]] += takenOfLine[i];
            quantities[priceOf[i]].append(std::max(exact(documentLines[i].quantity), Quantity()));
            discountAt[priceOf[i]] += Money::of(documentLines[i].discount);
        }
        for (auto p = quantities.cbegin(); p != quantities.cend(); ++p) {
            priceAt[p.key()] = Money::of(documentLines[p.key()].price);
            lines[p.key()] = pricedLinesAt(priceAt[p.key()], p.value());
        }
    }

    // Sets `line` to be measured against the lines of `kinds` together, as kind `kinds.first()`,
    // and against the lines of their prices.
    void measure(ReturnItemUI& line, const QList<qsizetype>& kinds) const {
        Money discount;
        Quantity quantity;
        ReturnedBefore::Taken counted;
        QList<qsizetype> prices;
        for (const qsizetype k : kinds) {
            discount += totals.value(k).discount;
            quantity += totals.value(k).base;
            counted += taken.value(k);
            if (!prices.contains(priceOf[k])) prices.append(priceOf[k]);
        }
        line.kind = kinds.first();
        line.kindQuantity = quantity.toDouble();
        line.kindDiscount = discount.toDouble();
        line.kindCountedBefore = counted.quantity.toDouble();
        line.kindSharedBefore = counted.discount.toDouble();

        Money discountAtPrices;
        ReturnedBefore::Taken countedAt;
        for (const qsizetype p : prices) {
            discountAtPrices += discountAt.value(p);
            countedAt += takenAt.value(p);
        }
        line.atPrice = prices.first();
        line.pricedDiscount = discountAtPrices.toDouble();
        // A line at the price of its lines takes them as valued once; a line measured against
        // several prices, or at another price (a stored return's), values them itself.
        const Money price = Money::of(line.price);
        if (prices.size() == 1 && price == priceAt.value(prices.first())) {
            takePricedLines(line, lines.value(prices.first()));
        } else {
            QList<Quantity> all;
            for (const qsizetype p : prices) all += quantities.value(p);
            takePricedLines(line, pricedLinesAt(price, all));
        }
        line.countedBefore = countedAt.quantity.toDouble();
        line.valueBefore = countedAt.value.toDouble();
        line.discountBefore = countedAt.discount.toDouble();
    }
};

} // namespace

QList<ReturnItemUI> returnLinesFor(const QList<DocumentLine>& documentLines, const ReturnedBefore& before) {
    QList<ReturnItemUI> lines;
    const QList<ReturnedBefore::Taken> taken = before.sharedOver(documentLines);
    const Kinds kinds(documentLines, taken);
    for (qsizetype i = 0; i < documentLines.size(); ++i) {
        const DocumentLine& source = documentLines[i];
        ReturnItemUI line = lineOf(source);
        line.lineId = source.id;
        kinds.measure(line, {kinds.of[i]});
        line.returnedBefore = taken[i].quantity.toDouble();
        line.balance = std::max(exact(source.quantity) - taken[i].quantity, Quantity()).toDouble();
        lines.append(line);
    }
    return lines;
}

QList<ReturnItemUI> returnLinesForEdit(const QList<DocumentLine>& stored, const QList<DocumentLine>& documentLines,
                                       const ReturnedBefore& others) {
    // The others first, then the edited return's lines, as a new return would be.
    const QList<QList<ReturnedBefore::Piece>> pieces = others.followedBy(stored).countedAgainst(documentLines);
    const qsizetype mine = pieces.size() - stored.size();
    const Kinds kinds(documentLines, perLine(pieces.first(mine), documentLines.size()));
    QList<ReturnItemUI> lines;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const DocumentLine& item = stored[i];
        // Shown as the stored return has it; worked out against the kinds it was made on.
        ReturnItemUI line = lineOf(item);
        QList<qsizetype> madeOn;
        for (const ReturnedBefore::Piece& piece : pieces[mine + i])
            if (!madeOn.contains(kinds.of[piece.line])) madeOn.append(kinds.of[piece.line]);
        if (!madeOn.isEmpty()) kinds.measure(line, madeOn);
        line.stored = item;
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
        return productKey(a.product) == productKey(b.product) && sameUnit(a.unitId, a.unitUuid, b.unitId, b.unitUuid) &&
               Money::of(a.price) == Money::of(b.price) && Money::of(a.discount) == Money::of(b.discount);
    };
    // Each line's place among the lines identical to it: how many come before it.
    const auto places = [&sameLine](const QList<ReturnItemUI>& of) {
        QList<qsizetype> place(of.size(), 0);
        for (qsizetype row = 0; row < of.size(); ++row)
            for (qsizetype earlier = 0; earlier < row; ++earlier)
                if (sameLine(of[earlier], of[row])) ++place[row];
        return place;
    };
    const QList<qsizetype> typedPlace = places(typed);
    const QList<qsizetype> linePlace = places(lines);
    QList<bool> taken(lines.size(), false);
    QList<qsizetype> rowOf(typed.size(), -1);
    const auto claim = [&](qsizetype t, const auto& meets) {
        for (qsizetype row = 0; row < lines.size(); ++row)
            if (!taken[row] && meets(row)) {
                taken[row] = true;
                rowOf[t] = row;
                return;
            }
    };
    // Every line found by its id first, so that no line found by its figures takes one of them.
    for (qsizetype t = 0; t < typed.size(); ++t)
        if (typed[t].qty > 0 && typed[t].lineId)
            claim(t, [&](qsizetype row) { return lines[row].lineId == typed[t].lineId; });
    for (qsizetype t = 0; t < typed.size(); ++t)
        if (typed[t].qty > 0 && rowOf[t] < 0)
            claim(t, [&](qsizetype row) { return linePlace[row] == typedPlace[t] && sameLine(lines[row], typed[t]); });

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
    // What the lines counted before took back of each kind and at each price: the lines of a
    // stored return kept as stored first (they keep what they were stored with, so the lines
    // measured now take only what those leave), then the others in their order.
    QHash<qsizetype, ReturnedBefore::Taken> aboveOfKind, aboveAtPrice;
    const auto measure = [&](ReturnItemUI& line) {
        const ReturnedBefore::Taken ofKind = line.kind ? aboveOfKind.value(*line.kind) : ReturnedBefore::Taken{};
        const ReturnedBefore::Taken atPrice = line.atPrice ? aboveAtPrice.value(*line.atPrice) : ReturnedBefore::Taken{};
        line.alongsideKindQty = ofKind.quantity.toDouble();
        line.alongsideKindDiscount = ofKind.discount.toDouble();
        line.alongsideQty = atPrice.quantity.toDouble();
        line.alongsideValue = atPrice.value.toDouble();
        line.alongsideDiscount = atPrice.discount.toDouble();
        const Refund r = refundOf(line);
        line.total = r.total.toDouble();
        if (!(line.qty > 0)) return;
        refund += r.total;
        const ReturnedBefore::Taken taken{exact(line.qty), r.total + r.share, r.share};
        if (line.kind) aboveOfKind[*line.kind] += taken;
        if (line.atPrice) aboveAtPrice[*line.atPrice] += taken;
    };
    for (ReturnItemUI& line : lines)
        if (keptAsStored(line)) measure(line);
    for (ReturnItemUI& line : lines)
        if (!keptAsStored(line)) measure(line);
    return refund.toDouble();
}
