#pragma once
// ProductFormScreen: adds a product (opened without one) or edits one. Names per document
// language (a tab each), "Category", "Base Unit", "SKU", "Barcode", the prices and tax, and
// the extra units of sale ("Multi Units"). It writes through the product list controller and
// closes with the saved Product as its result (a QVariant holding it), or with none on
// "Cancel" or Back; document screens open it to add a missing product.
//
// Numbers: the fields take what a number keyboard types, the prices (the extra units' among
// them) without a minus sign. Empty keeps the default (prices and tax 0, factor 1, no
// multi-unit price); text that is not a number is refused under its field ("Enter a valid
// number"), a price below 0 ("Price cannot be negative"), and a factor must be above 0. A
// failed save shows its reason in a snack bar and keeps every input.
#include "features/products/product_model.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class LanguageListController;
class ProductController;
class CategoryController;
class UnitController;

namespace listkit {
class FormField;
class FormShell;
class LanguageTabs;
class ListPicker;
} // namespace listkit

class ProductFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductFormScreen(std::optional<Product> product = std::nullopt, QWidget* parent = nullptr);
    ~ProductFormScreen() override;

    listkit::FormShell* shell() const { return _shell; }
    listkit::LanguageTabs* names() const { return _names; }
    listkit::ListPicker* categoryPicker() const { return _category; }
    listkit::ListPicker* unitPicker() const { return _unit; }
    listkit::FormField* field(const QString& label) const;
    listkit::ListPicker* multiUnitPicker() const { return _muUnit; }
    QPushButton* addUnitButton() const { return _addUnit; }
    const QList<ProductMultiUnit>& multiUnits() const { return _multiUnits; }
    // The text of each multi-unit row: "<name>\nFactor: 1.0 | Sale: -".
    QStringList multiUnitRows() const;

    // "Add Unit" and "Save" as the buttons do them.
    void addMultiUnit();
    QCoro::Task<void> save();
    bool unitAlreadyAdded(const QString& uuid) const;

private:
    void _showLanguages();
    void _fillCategories();
    void _fillUnits();
    void _rebuildMultiUnitRows();
    bool _validateNumbers();
    Product _build() const;

    std::optional<Product> _product;
    std::shared_ptr<ProductController> _controller;
    std::shared_ptr<LanguageListController> _languages;
    std::shared_ptr<CategoryController> _categories;
    std::shared_ptr<UnitController> _units;

    listkit::FormShell* _shell = nullptr;
    listkit::LanguageTabs* _names = nullptr;
    listkit::ListPicker* _category = nullptr;
    listkit::ListPicker* _unit = nullptr;
    listkit::FormField* _sku = nullptr;
    listkit::FormField* _barcode = nullptr;
    listkit::FormField* _purchase = nullptr;
    listkit::FormField* _sale = nullptr;
    listkit::FormField* _tax = nullptr;
    listkit::ListPicker* _muUnit = nullptr;
    listkit::FormField* _muFactor = nullptr;
    listkit::FormField* _muSale = nullptr;
    QPushButton* _addUnit = nullptr;
    QWidget* _muRows = nullptr;
    QVBoxLayout* _muRowsLayout = nullptr;
    QList<QToolButton*> _muRemoveButtons; // one a row, in order
    QList<listkit::FormField*> _fields;

    std::optional<Category> _chosenCategory;
    std::optional<Unit> _chosenUnit;
    QList<ProductMultiUnit> _multiUnits;
    bool _status = true;
};
