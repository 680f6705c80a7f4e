#pragma once
// The lines of a return being written against one earlier document (a sale or a purchase):
// for each of its lines, what earlier returns of that document took back and how much may
// still be returned, the quantity returned now (never above that balance), the line's share
// of the document line's discount, and the refund. Shared by sale and purchase returns.
#include "core/format/money.h"
#include "features/sales/document_line.h"
#include "features/sales/quantity.h"

#include <QList>
#include <optional>

struct ReturnItemUI {
    // The document line's own id (its store id), which a typed quantity goes with when the
    // document is read again; none for a line of a stored return being edited.
    std::optional<qint64> lineId;
    std::optional<Product> product;
    // Quantities (returnedBefore, qty, balance, countedBefore) are kept in thousandths and
    // worked out as Quantity; amounts in paise.
    double returnedBefore = 0; // shown: what earlier returns of the document took back of this line
    std::optional<qint64> unitId;
    std::optional<QString> unitName;
    std::optional<QString> unitUuid;
    double conversionFactor = 1;
    double qty = 0; // returned now
    double price = 0;
    double discount = 0; // shown: the document line's discount (a stored return's line: its share)
    // The refund is worked out over two sets of the document's lines, each named by the place
    // of its first line; a line measured alone (a stored return's line whose document could
    // not be read) is both itself.
    //
    // Its kind: the lines alike in product, unit, price and discount per unit, which a stored
    // return cannot tell apart (see ReturnedBefore), so one kind is measured as one line. The
    // discount's share goes by the kind: its discount, its quantity, and what the other
    // returns and the lines of the kind above this one took back of it and the shares they had.
    std::optional<qsizetype> kind;
    double kindQuantity = 0;
    double kindDiscount = 0;
    double kindCountedBefore = 0;
    double kindSharedBefore = 0;
    // Its price: the lines of its product, unit and price, of one kind or of several. A returned
    // line whose share rounds alike on two kinds of one price may be counted against either, so
    // the value, and what keeps the refunds at one price adding up to its lines, go by these.
    // Their lines in their order, as the document rounds them: after each line, the quantity of
    // the lines up to it and their value (each line's quantity × price, rounded to the paisa),
    // summed. What is returned at the price so far is worth the lines it fills, in order, and
    // price × the part of the next one, rounded; all of it, what its lines are on the document.
    std::optional<qsizetype> atPrice;
    QList<Quantity> pricedQuantityUpTo;
    QList<Money> pricedValueUpTo;
    double pricedDiscount = 0; // the discount of the lines of its price, summed
    double total = 0;          // the refund of the line, in paise (see refundTotal)
    double balance = 0;        // the most that may be returned now
    // What the refund is worked out against: the quantity the document's other returns took
    // back of the lines of its price, the value they refunded (before their discount shares)
    // and those shares, in paise. For a new return these are the earlier returns, as shown; a
    // return being edited counts the document's other returns the same way, though its form
    // shows none (see returnLinesForEdit).
    double countedBefore = 0;
    double valueBefore = 0;
    double discountBefore = 0;
    // The same of the lines of its price above this one in this return, and what those of its
    // kind took back and their shares, set by refundTotal: lines returned together are measured
    // as one return of them all, line after line.
    double alongsideQty = 0;
    double alongsideValue = 0;
    double alongsideDiscount = 0;
    double alongsideKindQty = 0;
    double alongsideKindDiscount = 0;
    // A line of a stored return being edited, as it is stored: while its quantity stays, the line
    // keeps the discount share and total it was stored with; lowered, its total never rises
    // above the stored one.
    std::optional<DocumentLine> stored;

    // What the form shows as sold (purchased): the balance and what was returned before.
    double documentQuantity() const;
    // The discount's share of what is returned now, in paise: the share of everything returned
    // of the kind so far (kindDiscount × (kindCountedBefore + alongsideKindQty + qty) ÷
    // kindQuantity, rounded) less what the other returns and the lines above took, so that the
    // shares of a kind's returns add up to its discount (none when nothing is returned). It
    // never leaves the lines of its price worth less than what is left of their discount, and
    // never takes more than is left of it: their last return takes exactly what is left. Where
    // it is more than the value returned (the earlier returns refunded more than the lines are
    // worth now, their discount raised since), it is that value: no refund is below 0. A stored
    // line being edited: see `stored`. As refundTotal last measured the lines.
    double discountShare() const;
    // The returned line: quantity, price, the discount's share and the line total, as
    // refundTotal last measured the lines.
    DocumentLine toModel() const;
    bool operator==(const ReturnItemUI&) const = default;
};

// What earlier returns of a document took back, each returned line counted against the document
// line it was made on. Deleted returns and returns of another document do not count; lines
// without an identifiable product (its UUID, else its server id) are counted against none.
//
// A returned line keeps its product, unit, price and discount share, not the document line
// itself (whose store id changes at every write of the document), so it is found again by
// those. Document lines alike in product, unit, price and discount per unit are one kind: a
// returned line cannot say which of them it was made on, and they are interchangeable. A
// returned line goes to the kind of its product, unit and price whose discount its share was
// worked out against: the kind on which a return of its quantity gets exactly that share now,
// else the kind whose discount per unit is nearest its share's; it fills that kind's lines in
// their order, each up to its quantity. So two lines at one price with different discounts are
// never taken for one another. What is left of it (a line stored at a price no line has now,
// or returned beyond the lines it was made on) fills the other lines of its price, then the
// other lines of that product and unit, in order.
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
    // These returned lines followed by `lines` (one return's, in their order).
    ReturnedBefore followedBy(const QList<DocumentLine>& lines) const;

    // What one document line is counted to have given back: a quantity, the value refunded for
    // it before its discount share, and that share. Each returned line's value is its total
    // and share, in paise (a line stored with neither refunded nothing): counting what was
    // refunded, not the value of the quantity, keeps an edit that changes nothing from changing
    // the refund, whichever of the returns it edits.
    struct Taken {
        Quantity quantity;
        Money value;
        Money discount;
        Taken& operator+=(const Taken& o);
    };
    // What was taken back of each of `documentLines` (in order). A returned line split over two
    // document lines has its value and discount split in proportion, to the paisa. What is more
    // than the document's lines hold is counted against none of them.
    QList<Taken> sharedOver(const QList<DocumentLine>& documentLines) const;

    // A part of a returned line counted against document line `line`.
    struct Piece {
        qsizetype line;
        Taken taken;
    };
    // Counts the returned lines against `documentLines` and gives the pieces of each returned
    // line, in the order of the lines; none for what no document line took.
    QList<QList<Piece>> countedAgainst(const QList<DocumentLine>& documentLines) const;

private:
    struct Returned {
        std::optional<QString> product; // its key; none: counted against no line
        std::optional<qint64> unitId;
        std::optional<QString> unitUuid;
        Money price;
        Taken taken;
    };
    void add(const DocumentLine& line);
    QList<Returned> _lines; // each returned line, in the order stored
};

// One editable line per document line, in order, with nothing returned yet; what was returned
// before shared out over the lines (ReturnedBefore::sharedOver) and summed over each kind.
QList<ReturnItemUI> returnLinesFor(const QList<DocumentLine>& documentLines, const ReturnedBefore& before);
// The lines of a stored return being edited: each may be lowered, never raised; the form shows
// its stored quantity as sold and as the balance, nothing as returned before. A line saved
// unchanged keeps what it was stored with. Lowered, its refund is worked out as a new return's
// is, against the document line it was made on and what the document's `others` returns took
// back of it: the edited return's lines are counted against the document's lines after the
// others', by the same rule (ReturnedBefore), and measured against the kinds it was counted
// against together. A line with no such document line (the
// document could not be read) keeps the discount it was stored with for its stored quantity
// and counts nothing before it.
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
// lines have new ids, or the lines have none) the line of the same product, unit, price and
// discount in the same place among the lines identical to it: the second of two identical lines
// stays the second. A quantity above its line's new balance is lowered to it, as typing
// it would be; one whose line the document no longer holds goes to no other line: it is dropped
// and given back.
CarriedReturnQuantities carryReturnQuantities(const QList<ReturnItemUI>& typed, QList<ReturnItemUI>& lines);

// Recomputes each line's total: the value of what is returned now less the discount's share
// (see ReturnItemUI::discountShare), both in paise, never below 0. The value is that of
// everything returned at its price so far (its lines filled in order, see pricedQuantityUpTo)
// less what the other returns and the lines of its price above it refunded. So the refunds of
// the lines of a price returned in parts, by new and edited returns in any order, add up to
// their totals on the document, to the paisa. The refund is the sum over the lines with a
// quantity above 0.
double refundTotal(QList<ReturnItemUI>& lines);
