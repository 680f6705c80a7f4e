#pragma once
// The lines of a return being written against one earlier document (a sale or a purchase):
// for each of its lines, what earlier returns of that document took back and how much may
// still be returned, the quantity returned now (never above that balance), the line's share
// of the document line's discount, and the refund. Shared by sale and purchase returns.
#include "core/format/money.h"
#include "features/sales/document_line.h"

#include <QHash>
#include <QList>
#include <optional>

struct ReturnItemUI {
    std::optional<Product> product;
    double returnedBefore = 0; // taken back by earlier returns of the document
    double discountBefore = 0; // the discount earlier returns of the document took back
    std::optional<qint64> unitId;
    std::optional<QString> unitName;
    double conversionFactor = 1;
    double qty = 0; // returned now
    double price = 0;
    double discount = 0;     // the discount of `discountBase` units (the document line's whole discount)
    double discountBase = 0; // the quantity that discount belongs to
    double total = 0;        // qty × price − the discount's share of qty, in paise (see refundTotal)
    double balance = 0;      // the most that may be returned now

    // The discount's share of what is returned now, in paise: the share of everything returned
    // so far (discount × (returnedBefore + qty) ÷ discountBase, rounded) less what earlier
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
    // The discount those returns took back, each return's share counted in paise.
    Money discount(const std::optional<Product>& product, std::optional<qint64> unitId) const;

private:
    void add(const DocumentLine& line);
    static std::optional<QString> key(const std::optional<Product>& product, std::optional<qint64> unitId);
    QHash<QString, double> _quantities;
    QHash<QString, Money> _discounts;
};

// One editable line per document line, in order, with nothing returned yet.
QList<ReturnItemUI> returnLinesFor(const QList<DocumentLine>& documentLines, const ReturnedBefore& before);
// The lines of a stored return being edited: each may be lowered, never raised, and keeps
// the discount it was stored with for its stored quantity.
QList<ReturnItemUI> returnLinesForEdit(const QList<DocumentLine>& stored);

// Takes a typed quantity (text that is not a number counts as 0): above the balance it is
// lowered to the balance and the message "Only <balance> allowed" is given.
std::optional<QString> setReturnQuantity(ReturnItemUI& line, const QString& typed);

// Recomputes each line's total: the value of what is returned now less the discount's share,
// both in paise and both the part of the document line's value and discount that everything
// returned so far carries less the part earlier returns took; the refund is the sum over the
// lines with a quantity above 0.
double refundTotal(QList<ReturnItemUI>& lines);
