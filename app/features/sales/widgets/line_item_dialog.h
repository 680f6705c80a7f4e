#pragma once
// The line dialogs of the sale, estimate and purchase forms: "Add Item" (find a product by its
// name in the form's language, choose its unit, type quantity, price and discount) and
// "Edit Item" (quantity, price and discount of one line; its product and unit stay). The
// product added is the one picked from the suggestions (or made with "New Product") while the
// search field shows its name: text typed over it, or erased, lets it go with its unit and
// price, and "Add" asks for a product again. Sales
// offer sale prices, purchases purchase prices (LineRules).
//
// Typed numbers: a blank takes the default (quantity 1, price and discount 0); so does a text
// that is no number, unless the rules are strict (purchases), which refuse it under its field.
// Values the line check refuses (a quantity not above 0 as it is kept, below 0.001, or above
// the largest a line may hold, a negative price, an amount that does not fit, a discount below
// 0 or above quantity × price) and "nan", "inf" or a number too large for a double ("1e400")
// are refused with a message under their field; the dialog stays open with everything as
// typed. The live subtotal counts an amount that does not fit, or a quantity past the largest,
// as 0 and says why under the field at once.
//
// The product suggestions are read a page at a time from the dialog's search (the store's, by
// name in the form's language, newest first): the first 20 at once and on every change of the
// search text, the next 20 as the list is scrolled to its end or the cursor moves down from
// its last row. The dialog never holds the catalogue.
//
// Enter is "Add" / "Update" (with `enterMovesOn`, Enter in "Qty" and "Price" moves to the next
// field), Escape "Cancel". "New Product" closes the dialog asking for the
// product form; the form reopens the dialog with the new product (restore()).
#include "core/format/typed_number.h"
#include "features/products/product_pages_model.h"
#include "features/sales/bill_lines.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;

namespace listkit {
class FormField;
}
namespace widgets {
class PickedName;
}

namespace saleswidgets {

// The bill dialogs read their numbers the one way (core/format/typed_number.h).
using formats::readTyped;
using formats::TypedNumber;

// What a form's line dialogs offer and accept.
struct LineRules {
    PriceSide prices = PriceSide::sale;
    bool strictNumbers = false; // text that is no number is refused, not defaulted
    bool enterMovesOn = false;  // Enter in "Qty" and "Price" moves to the next field
};

class LineItemDialog : public QDialog {
    Q_OBJECT
public:
    // Suggestions read at a time, and shown at a time.
    static constexpr int maxSuggestions = 20;

    // The products to suggest for a search text (all when it is empty), in their order. Its
    // reader may throw (the store failed): the field then offers nothing.
    using ProductSearch = std::function<ProductPagesModel::Pages(const QString& text)>;
    // The store's: the live products newest first whose name in `language` contains the text.
    static ProductSearch storeSearch(QString language);

    // "Add Item" over the products `search` finds, names in `language`.
    LineItemDialog(ProductSearch search, QString language, QWidget* parent = nullptr, LineRules rules = {});
    // "Edit Item" for `line`.
    LineItemDialog(DocumentItemUI line, QString language, QWidget* parent = nullptr, LineRules rules = {});

    bool isEdit() const { return _edit; }

    // Add: the suggestions read for the search text now (product names).
    QStringList suggestions() const;
    void chooseProduct(const Product& product);
    void chooseUnit(qint64 unitId);
    const std::optional<Product>& chosenProduct() const { return _product; }
    std::optional<qint64> chosenUnitId() const { return _unitId; }
    // qty × price − discount as typed (texts that are no number count 0).
    double preview() const { return _preview; }

    // What "Add" / "Update" does: checks, and on success closes the dialog accepted.
    void submit();
    // The line the dialog was accepted with (Add: the new line; Edit: the changed line).
    const std::optional<DocumentItemUI>& line() const { return _line; }
    // "New Product" was pressed (the dialog closed rejected).
    bool newProductRequested() const { return _newProduct; }
    // Puts back what was typed (quantity and discount) in a dialog reopened after "New Product".
    void restoreTyped(const LineItemDialog& before);

    QLineEdit* searchField() const { return _search; }
    QLabel* searchError() const { return _searchError; }
    QComboBox* unitField() const { return _unit; }
    listkit::FormField* qtyField() const { return _qty; }
    listkit::FormField* priceField() const { return _price; }
    listkit::FormField* discountField() const { return _discount; }
    QLabel* previewLabel() const { return _previewLabel; }
    QPushButton* submitButton() const { return _submit; }
    QPushButton* cancelButton() const { return _cancel; }
    QPushButton* newProductButton() const { return _newProductButton; }

private:
    void _build();
    void _refreshSuggestions(const QString& text);
    void _readMoreSuggestions();
    void _fillUnits();
    void _dropProduct();
    void _updatePreview();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool _edit = false;
    LineRules _rules;
    ProductSearch _productSearch;
    QString _language;
    std::optional<Product> _product;
    std::optional<qint64> _unitId;
    std::optional<DocumentItemUI> _editing;
    double _preview = 0;
    std::optional<DocumentItemUI> _line;
    bool _newProduct = false;
    bool _readingMore = false;

    QLineEdit* _search = nullptr;
    widgets::PickedName* _searchPick = nullptr;
    QLabel* _searchError = nullptr;
    QCompleter* _completer = nullptr;
    ProductPagesModel* _suggestionModel = nullptr;
    QComboBox* _unit = nullptr;
    QWidget* _unitRow = nullptr;
    listkit::FormField* _qty = nullptr;
    listkit::FormField* _price = nullptr;
    listkit::FormField* _discount = nullptr;
    QLabel* _previewLabel = nullptr;
    QPushButton* _submit = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _newProductButton = nullptr;
};

} // namespace saleswidgets
