#pragma once
// The lines of a return being written against one sale: for each sale line, what earlier
// returns of that sale took back and how much may still be returned, the quantity returned
// now (never above that balance) and the refund.
#include "features/sales/sale_model.h"
#include "features/sales_return/sale_return_model.h"

#include <QHash>
#include <QList>
#include <optional>

struct SaleReturnItemUI {
    std::optional<Product> product;
    double returnedBefore = 0; // taken back by earlier returns of the sale
    std::optional<qint64> unitId;
    std::optional<QString> unitName;
    double conversionFactor = 1;
    double qty = 0;      // returned now
    double price = 0;
    double discount = 0; // the sale line's whole discount
    double total = 0;    // qty × price − discount
    double balance = 0;  // the most that may be returned now

    SaleReturnItem toModel() const;
    bool operator==(const SaleReturnItemUI&) const = default;
};

// What earlier returns took back, per product (by UUID) and unit. Deleted returns and returns
// of another sale do not count; lines without a product (or whose product has no UUID) are not
// counted, as no sale line can be matched to them.
class ReturnedBefore {
public:
    static ReturnedBefore of(const QList<SaleReturn>& returns, const QString& saleUuid);
    double quantity(const std::optional<Product>& product, std::optional<qint64> unitId) const;

private:
    static QString key(const QString& productUuid, std::optional<qint64> unitId);
    QHash<QString, double> _quantities;
};

// One editable line per sale line, in order, with nothing returned yet.
QList<SaleReturnItemUI> returnLinesForSale(const Sale& sale, const ReturnedBefore& before);
// The lines of a stored return being edited: each may be lowered, never raised.
QList<SaleReturnItemUI> returnLinesForEdit(const SaleReturn& stored);

// Takes a typed quantity (text that is not a number counts as 0): above the balance it is
// lowered to the balance and the message "Only <balance> allowed" is given.
std::optional<QString> setReturnQuantity(SaleReturnItemUI& line, const QString& typed);

// Recomputes each line's total; the refund is the sum over the lines with a quantity above 0.
double refundTotal(QList<SaleReturnItemUI>& lines);
