#pragma once
// The editable lines of a bill being written (sales, estimates, purchases) and the
// arithmetic of the bill: line totals, the form's and the counter's totals, the merge of a
// product added twice, the price offered for a unit of sale, and the one check every line
// and bill-discount dialog applies before it takes a value.
#include "core/format/money.h"
#include "core/format/typed_number.h"
#include "core/widgets/number_keys.h"
#include "features/products/product_model.h"
#include "features/sales/document_line.h"
#include "features/sales/quantity.h"

#include <QList>
#include <optional>

struct DocumentItemUI {
    std::optional<qint64> productId; // the product's server id, when it has one
    std::optional<Product> product;
    std::optional<qint64> unitId;    // the server id of the unit of sale
    std::optional<QString> unitName;
    std::optional<QString> unitUuid; // the unit's uuid: a unit made here has no server id yet
    double conversionFactor = 1;
    double qty = 1;      // in thousandths (see Quantity) once the bill takes the line
    double price = 0;
    double discount = 0; // an amount of money, not a percentage
    double total = 0;

    // total = qty × price − discount, in paise (see lineTotal).
    void calculate();

    // From a stored line: product, unit and amounts, the quantity rounded to thousandths; the
    // total is recomputed, tax dropped.
    static DocumentItemUI fromModel(const DocumentLine& line);
    // To a document line: no id, no tax, the price and discount in paise.
    DocumentLine toModel() const;

    // The same product in the same unit. Products are the same when both carry a UUID and the
    // UUIDs are equal, else when both carry a server id and the ids are equal; a product
    // without either never matches another. A line on unit 0 (a unit the server did not know
    // when the line was stored) never matches another.
    bool sameProductAndUnit(const DocumentItemUI& other) const;

    bool operator==(const DocumentItemUI&) const = default;
};

using SaleItemUI = DocumentItemUI;
using EstimateItemUI = DocumentItemUI;

// The uuid a line keeps of `unit`: none for no unit, or one that has no uuid.
std::optional<QString> unitUuidOf(const std::optional<Unit>& unit);

// A new line of `product` in its base unit (putOnUnit: its server id, name and uuid) at its
// sale price (one unit).
DocumentItemUI lineOfProduct(const Product& product);

// Grows the line's quantity by `more` (a merge, an Increase), summed in thousandths, and
// recomputes it. A sum past the largest quantity a line may hold, or one whose amount
// (quantity × price) would not fit, is refused: the line stays as it was and the message
// ("Quantity is too large", "Amount is too large") is given.
std::optional<QString> growQuantity(DocumentItemUI& line, Quantity more);

// Adds `line` to the bill: when a line of the same product in the same unit is there, the
// first such line grows by the new one's quantity (growQuantity; its price and discount stay,
// the new line's are dropped); otherwise the line is appended. Gives growQuantity's refusal,
// the bill then left as it was.
std::optional<QString> addOrMerge(QList<DocumentItemUI>& lines, DocumentItemUI line);

// A line's total: quantity (as kept, in thousandths) × price rounded to paise, less the
// discount. The price and the discount enter in paise, so a stored amount with more decimals
// counts as it is shown.
Money lineTotal(double qty, double price, double discount);

// Every amount in paise (a double with at most two decimals).
struct BillTotals {
    double subtotal = 0; // the sum of the lines' rounded totals
    double discount = 0; // the discount to store: what was typed, but never above the subtotal
    double total = 0;    // subtotal − discount, never below 0
    bool operator==(const BillTotals&) const = default;
};

// A bill discount has no sign: its field takes digits and one decimal point.
inline constexpr widgets::NumberSign kBillDiscountSign = widgets::NumberSign::none;
// The bill discount as its field shows it, read by the rule its keys take
// (widgets::numberShown): "1,0005" reads 10005. A blank is 0; a text that is no number is
// 0, or refused when `strict`.
formats::TypedNumber readBillDiscount(const QString& text, bool strict);

// The form's totals: each line recomputed and summed; the bill discount read from its text
// (readBillDiscount; what is refused counts as 0).
BillTotals formTotals(QList<DocumentItemUI>& lines, const QString& discountText);
// The counter's totals: no bill discount.
BillTotals counterTotals(QList<DocumentItemUI>& lines);

// Which of a product's prices a bill offers: sales and estimates sell, purchases buy.
enum class PriceSide { sale, purchase };

// The units a line of the product can be on: its base unit first (at the product's sale and
// purchase prices and factor 1) when it has a server id, or when it was made here and has a
// uuid but no server id yet: it is then offered on the id 0; then its extra units whose unit
// has a server id, in their order. No two units offered share an id: an extra unit made here
// (on the id 0 too) is not offered until it is synchronised.
QList<ProductMultiUnit> unitChoices(const Product& product);
// Puts `line` on `choice`, one of unitChoices(product): the unit's server id (none for the base
// unit made here, which reaches the server on the id it has at the push), name, uuid and
// factor.
void putOnUnit(DocumentItemUI& line, const ProductMultiUnit& choice);
// Which of `choices` (unitChoices) `line` is on: the unit of its uuid, else of its server id
// (never 0, which tells no unit from another); -1 when it is on none of them.
qsizetype choiceOf(const QList<ProductMultiUnit>& choices, const DocumentItemUI& line);
// The name of the offered unit with that server id: the base unit's, else the first extra
// unit's with that id; empty when none.
QString resolveUnitName(const Product& product, std::optional<qint64> unitId);
// The price offered when a unit is chosen: the unit's own sale (purchase) price, else the
// product's sale (purchase) price, else 0. The product's price is never multiplied by the
// unit's factor.
double unitChoicePrice(const std::optional<Product>& product, std::optional<qint64> unitId,
                       PriceSide side = PriceSide::sale);

// The fields of a line a check can refuse.
enum class LineField { qty, price, discount };
struct LineRefusal {
    LineField field;
    QString message;
};
// The one check of a line's values, the quantity taken as it will be kept (quantity::check):
// quantity above 0, price not negative, quantity × price an amount that fits
// (formats::fitsMoney; refused under the price when the price alone does not fit, else under
// the quantity), quantity at most the largest a line may hold, discount from 0 up to
// quantity × price. Gives the field to refuse and its message, or none when the values are
// valid.
std::optional<LineRefusal> validateLine(double qty, double price, double discount);
// The message under a field that an amount or quantity too large was said at once while
// typing (the live subtotal): either too-large message.
bool isTooLargeMessage(const QString& text);
// The refusal the live subtotal says at once while typing: an amount that does not fit or a
// quantity past the bound (the subtotal then counts the line as 0).
std::optional<LineRefusal> tooLargeWhileTyping(double qty, double price, double discount);
// A bill discount must not be negative and must fit.
std::optional<QString> validateBillDiscount(double discount);
// A bill whose lines each fit may add up to more than fits: its subtotal and total are stored
// and sent too, so such a bill is refused at Save ("Amount is too large").
std::optional<QString> validateBillTotals(const BillTotals& totals);
