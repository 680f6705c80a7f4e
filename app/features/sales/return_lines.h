#pragma once
// The lines of a return being written against one earlier document (a sale or a purchase):
// for each of its lines, what earlier returns of that document took back and how much may
// still be returned, the quantity returned now (never above that balance), the line's share
// of the document line's discount, and the refund. Shared by sale and purchase returns.
#include "core/format/money.h"
#include "features/sales/document_line.h"
#include "features/sales/quantity.h"

#include <QHash>
#include <QList>
#include <optional>

struct ReturnItemUI {
    // The document line's own id (its store id), which a typed quantity goes with when the
    // document is read again; none for a line of a stored return being edited.
    std::optional<qint64> lineId;
    std::optional<Product> product;
    // Quantities (returnedBefore, qty, balance, countedBefore, discountBase) are kept in
    // thousandths and worked out as Quantity; amounts in paise.
    double returnedBefore = 0; // shown: what earlier returns of the document took back
    std::optional<qint64> unitId;
    std::optional<QString> unitName;
    std::optional<QString> unitUuid;
    double conversionFactor = 1;
    double qty = 0; // returned now
    double price = 0;
    double discount = 0;     // the discount of `discountBase` units (the document line's whole discount)
    double discountBase = 0; // the quantity that discount belongs to
    double total = 0;        // qty × price − the discount's share of qty, in paise (see refundTotal)
    double balance = 0;      // the most that may be returned now
    // What the refund is worked out against: the quantity the document's other returns took
    // back, the value they refunded (before their discount shares) and those shares, in paise.
    // For a new return these are the earlier returns, as shown; a return being edited counts
    // the document's other returns the same way, though its form shows none (see
    // returnLinesForEdit).
    double countedBefore = 0;
    double valueBefore = 0;
    double discountBefore = 0;

    // What the form shows as sold (purchased): the balance and what was returned before.
    double documentQuantity() const;
    // The discount's share of what is returned now, in paise: the share of everything returned
    // so far (discount × (countedBefore + qty) ÷ discountBase, rounded) less what the other
    // returns took, so that the shares of all returns of a line add up to its discount and
    // never to more (none when nothing is returned).
    double discountShare() const;
    // The returned line: quantity, price, the discount's share and the line total.
    DocumentLine toModel() const;
    bool operator==(const ReturnItemUI&) const = default;
};

// What earlier returns took back, per product (its UUID, else its server id) and unit.
// Deleted returns and returns of another document do not count; lines without an
// identifiable product are not counted, as no document line can be matched to them.
//
// A return line names no document line, so what was taken back of a product and unit is
// shared out over the document's lines of it in their order (sharedOver), each taking up to its
// quantity: the balances add up to what remains and no line shows more returned than it sold.
class ReturnedBefore {
public:
    // `returns` are the earlier returns; `sourceOf` gives the uuid of the document each was
    // written against.
    template <class Return, class SourceOf>
    static ReturnedBefore of(const QList<Return>& returns, const QString& sourceUuid, SourceOf sourceOf) {
        ReturnedBefore before;
        if (sourceUuid.isEmpty()) return before;
        for (const Return& r : returns) {
            if (r.deleted || sourceOf(r) != sourceUuid) continue;
            for (const DocumentLine& line : r.items) before.add(line);
        }
        return before;
    }
    // The same, each return naming its document through returnedDocumentUuid(return).
    template <class Return>
    static ReturnedBefore of(const QList<Return>& returns, const QString& sourceUuid) {
        return of(returns, sourceUuid, [](const Return& r) { return returnedDocumentUuid(r); });
    }
    double quantity(const std::optional<Product>& product, std::optional<qint64> unitId) const;
    // The value those returns refunded before their discount shares: each line's total and
    // share, in paise (a line stored with neither counts at its quantity × price). Counting
    // what was refunded, not the value of the quantity, keeps an edit that changes nothing
    // from changing the refund, whichever of the returns it edits.
    Money value(const std::optional<Product>& product, std::optional<qint64> unitId) const;
    // The discount those returns took back, each return's share counted in paise.
    Money discount(const std::optional<Product>& product, std::optional<qint64> unitId) const;

    // What one document line is counted to have given back: a quantity, the value refunded for
    // it before its discount share, and that share.
    struct Taken {
        Quantity quantity;
        Money value;
        Money discount;
    };
    // What was taken back of each of `documentLines` (in order): the returned lines of a product
    // and unit, in the order they were stored, fill the document's lines of it in their order,
    // each up to its quantity, their value and discount going with their quantity (a returned
    // line split over two document lines is split in proportion, to the paisa). What is more
    // than the document's lines hold is counted against none of them.
    QList<Taken> sharedOver(const QList<DocumentLine>& documentLines) const;

private:
    void add(const DocumentLine& line);
    // All the returned lines of a product and unit took back, summed.
    Taken taken(const std::optional<Product>& product, std::optional<qint64> unitId) const;
    QHash<QString, QList<Taken>> _lines; // each returned line, per product and unit, in order
};

// One editable line per document line, in order, with nothing returned yet; what was returned
// before shared out over the lines (ReturnedBefore::sharedOver).
QList<ReturnItemUI> returnLinesFor(const QList<DocumentLine>& documentLines, const ReturnedBefore& before);
// The lines of a stored return being edited: each may be lowered, never raised; the form shows
// its stored quantity as sold and as the balance, nothing as returned before. Its refund is
// worked out as a new return's is, against the document line of the same product and unit
// and what the document's `others` returns took back, so an edit that changes nothing stores
// what was there. A line with no such document line (the document could not be read) keeps
// the discount it was stored with for its stored quantity and counts nothing before it.
QList<ReturnItemUI> returnLinesForEdit(const QList<DocumentLine>& stored, const QList<DocumentLine>& documentLines = {},
                                       const ReturnedBefore& others = {});

// Takes a typed quantity, rounded to thousandths (text that is not a number counts as 0): above
// the balance (or the largest quantity a line may hold, when a stored line holds more) it is
// lowered to that and the message "Only <balance> allowed" is given; a number above 0 that
// rounds to 0 gives 0 and "Quantity must be more than 0" (quantity::check).
std::optional<QString> setReturnQuantity(ReturnItemUI& line, const QString& typed);

// What carrying typed quantities over gave.
struct CarriedReturnQuantities {
    // The typed lines (with their quantities) whose document line is no longer there.
    QList<ReturnItemUI> dropped;
    // "Only <balance> allowed" for the first quantity lowered to its line's new balance.
    std::optional<QString> lowered;
};

// Carries the quantities of `typed` over to `lines`, the same document's lines measured again
// (as it is stored now, with what its other returns took back now). A quantity goes with the
// line it was typed on: the line with the same id; else (the document was written again and its
// lines have new ids, or the lines have none) the first line not taken yet of the same product,
// unit, price and discount. A quantity above its line's new balance is lowered to it, as typing
// it would be; one whose line the document no longer holds goes to no other line: it is dropped
// and given back.
CarriedReturnQuantities carryReturnQuantities(const QList<ReturnItemUI>& typed, QList<ReturnItemUI>& lines);

// Recomputes each line's total: the value of what is returned now less the discount's share,
// both in paise: the value of everything returned so far (price × (countedBefore + qty),
// rounded) less what the other returns refunded, and likewise the share. So the refunds of a
// line returned in parts, by new and edited returns in any order, add up to the value of all
// that was returned, and for the whole line to its total, to the paisa. The refund is the sum
// over the lines with a quantity above 0.
double refundTotal(QList<ReturnItemUI>& lines);
