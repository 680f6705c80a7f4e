/*
 * Builds the product form, fills it from the product being edited and writes the result through
 * the controller. Categories, units and languages come from watched providers, whose callbacks
 * refill the pickers and tabs; the chosen category, base unit and multi-units live in members, so
 * a refill does not lose them. Saving checks names and numbers, builds a Product from the fields
 * and members, writes it, waits for the list to reload and closes the form.
 */
#include "features/products/screens/product_form_screen.h"

#include "core/data/device_stamp.h"
#include "core/format/formats.h"
#include "core/format/typed_number.h"
#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/listkit/language_tabs.h"
#include "core/listkit/list_picker.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/app_card.h"
#include "core/widgets/discard.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/material_icon.h"
#include "features/categories/category_provider.h"
#include "core/languages/language_service.h"
#include "features/products/product_provider.h"
#include "features/units/unit_provider.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"
#include "core/widgets/number_keys.h"

using listkit::FormField;
using listkit::kInvalidNumber;
using formats::numberText;
using listkit::readNumber;

namespace {
const QString kFactorAboveZero = QStringLiteral("Enter a number above 0");
const QString kPriceNotNegative = QStringLiteral("Price cannot be negative");

FormField* numberField(const QString& label, QWidget* parent, widgets::NumberSign sign = widgets::NumberSign::minus) {
    FormField* f = FormField::text(label, parent);
    widgets::takeNumberKeys(f->lineEdit(), sign);
    return f;
}

// A price has no sign: a line billed at it would take away from the bill.
FormField* priceField(const QString& label) { return numberField(label, nullptr, widgets::NumberSign::none); }

// The refusal of a price read from its field: no number, below 0 (one shown on edit of a
// product stored so; the keys type no minus sign), or an amount that does not fit. Empty when
// the price is taken.
QString priceRefusal(const listkit::NumberRead& read) {
    // The order matters: the value is looked at only once the text is known to be a number, and an
    // empty field (valid, without a value) is taken before the dereferences below.
    if (!read.valid) return kInvalidNumber;
    if (!read.value) return QString();
    if (*read.value < 0) return kPriceNotNegative;
    if (!formats::fitsMoney(*read.value)) return formats::tooLargeMessage();
    return QString();
}

QWidget* card(QWidget* child) { return new widgets::AppCard(child); }
} // namespace

ProductFormScreen::ProductFormScreen(std::optional<Product> product, QWidget* parent)
    : QWidget(parent), _product(std::move(product)) {
    setObjectName(QStringLiteral("ProductFormScreen"));
    auto& root = state::ProviderContainer::root();
    _controller = root.read(productProvider); // held for its writes; a form shows no list
    // Each callback reads the controller's present state afresh, so the same method serves the
    // first fill at the end of the constructor and every later change.
    _categories = root.watch(categoryProvider, this, [this] { _fillCategories(); });
    _units = root.watch(unitProvider, this, [this] { _fillUnits(); });
    _languages = root.watch(languageProvider, this, [this] { _showLanguages(); });

    // Without a product the members keep their defaults: no category, no unit, no multi-units,
    // status true. The form has no field for the status, so an edit carries the stored one through
    // to _build.
    if (_product) {
        _chosenCategory = _product->category;
        _chosenUnit = _product->unit;
        _multiUnits = _product->multiUnits;
        _status = _product->status;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _shell = new listkit::FormShell(_product ? QStringLiteral("Edit Product") : QStringLiteral("Add Product"), 600, this);
    layout->addWidget(_shell);
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // save() itself must cope with the form being deleted while it waits.
    connect(_shell, &listkit::FormShell::saveRequested, this, [this] { save(); });
    connect(_shell, &listkit::FormShell::cancelRequested, this, [this] {
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });

    _names = new listkit::LanguageTabs(_shell, QStringLiteral("Product Name"),
                                       _product ? _product->translations : jsonio::Translations{});
    _shell->addField(card(_names));

    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _category = new listkit::ListPicker;
    column->addWidget(new FormField(QStringLiteral("Category"), _category));
    _unit = new listkit::ListPicker;
    column->addWidget(new FormField(QStringLiteral("Base Unit"), _unit));
    _sku = FormField::text(QStringLiteral("SKU"));
    _barcode = FormField::text(QStringLiteral("Barcode"));
    _purchase = priceField(QStringLiteral("Purchase Price"));
    _sale = priceField(QStringLiteral("Sale Price"));
    _tax = numberField(QStringLiteral("Tax %"), nullptr);
    for (FormField* f : {_sku, _barcode, _purchase, _sale, _tax}) column->addWidget(f);
    _shell->addField(card(fields));

    // Multi units.
    auto* mu = new QWidget;
    auto* muColumn = new QVBoxLayout(mu);
    muColumn->setContentsMargins(0, 0, 0, 0);
    muColumn->setSpacing(12);
    auto* heading = new widgets::TextLabel(QStringLiteral("Multi Units"));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPixelSize(16);
    heading->setFont(hf);
    muColumn->addWidget(heading);
    _muUnit = new listkit::ListPicker;
    muColumn->addWidget(new FormField(QStringLiteral("Unit"), _muUnit));
    _muFactor = numberField(QStringLiteral("Conversion Factor"), nullptr);
    _muSale = priceField(QStringLiteral("Sale Price"));
    muColumn->addWidget(_muFactor);
    muColumn->addWidget(_muSale);
    _addUnit = new QPushButton(QStringLiteral("Add Unit"));
    _addUnit->setObjectName(QStringLiteral("AddMultiUnit"));
    _addUnit->setAccessibleName(QStringLiteral("Add Unit"));
    // In a QDialog, Enter pressed in a text field may click an auto-default button; that must not
    // add a unit.
    _addUnit->setAutoDefault(false);
    _addUnit->setMinimumHeight(36);
    connect(_addUnit, &QPushButton::clicked, this, [this] { addMultiUnit(); });
    muColumn->addWidget(_addUnit, 0, Qt::AlignLeft);
    _muRows = new QWidget;
    _muRowsLayout = new QVBoxLayout(_muRows);
    _muRowsLayout->setContentsMargins(0, 0, 0, 0);
    _muRowsLayout->setSpacing(6);
    muColumn->addWidget(_muRows);
    _shell->addField(card(mu));

    _fields = {_sku, _barcode, _purchase, _sale, _tax, _muFactor, _muSale};
    // The two multi-unit number fields stay empty on edit: they describe the next unit to add,
    // while the stored ones appear as rows.
    if (_product) {
        _sku->lineEdit()->setText(_product->sku.value_or(QString()));
        _barcode->lineEdit()->setText(_product->barcode.value_or(QString()));
        _purchase->lineEdit()->setText(numberText(_product->purchasePrice));
        _sale->lineEdit()->setText(numberText(_product->salePrice));
        _tax->lineEdit()->setText(numberText(_product->taxPercent));
    }
    // The key is the unit's uuid. With no loaded list, or no such unit in it, the loop finds
    // nothing and the former choice stays.
    connect(_unit, &listkit::ListPicker::chosen, this, [this](const QString& key) {
        for (const Unit& u : _units->state().valueOrNull() ? _units->state().valueOrNull()->items : QList<Unit>{})
            if (u.uuid == key) _chosenUnit = u;
        _fillUnits(); // the multi-unit drop-down never offers the base unit
    });
    // Nothing else in the form depends on the category, so unlike the unit it needs no refill
    // after a choice.
    connect(_category, &listkit::ListPicker::chosen, this, [this](const QString& key) {
        for (const Category& c : _categories->state().valueOrNull() ? _categories->state().valueOrNull()->items
                                                                    : QList<Category>{})
            if (c.uuid == key) _chosenCategory = c;
    });

    // A failed language list is not kept: each opening of the form asks again.
    _languages->retryIfFailed();
    // A list that was loaded earlier may bring no change to call back for, so the present state is
    // shown once by hand. This must come last, since _fillUnits touches both unit pickers and the
    // add button.
    _showLanguages();
    _fillCategories();
    _fillUnits();
    // Shows the multi-units copied from the product; for a new product it hides the empty row
    // area.
    _rebuildMultiUnitRows();
}

ProductFormScreen::~ProductFormScreen() = default;

// Searches the whole child tree and takes the first match, or null when there is none. Labels are
// not unique: "Sale Price" names both the product's own field and the one of the multi-unit
// editor.
FormField* ProductFormScreen::field(const QString& label) const {
    for (FormField* f : findChildren<FormField*>())
        if (f->label() == label) return f;
    return nullptr;
}

// The form is shown once the languages have settled, loaded or failed. A failure does not block
// it: the name tabs take their fallback instead. While the shell is loading, save() does nothing.
void ProductFormScreen::_showLanguages() {
    const auto& s = _languages->state();
    if (s.isLoading()) {
        _shell->showLoading();
        return;
    }
    if (s.hasError()) _names->setFallback();
    else _names->setLanguages(s.value());
    _shell->showForm();
}

// The choice is handed over from _chosenCategory with its own name, not looked up among the loaded
// items, so a category missing from them is still passed to the picker and still saved.
void ProductFormScreen::_fillCategories() {
    const auto& s = _categories->state();
    if (s.isLoading()) return _category->showLoading();
    if (s.hasError()) return _category->showFailure(s.errorMessage());
    QList<listkit::ListPicker::Entry> entries;
    for (const Category& c : s.value().items) entries.append({c.uuid, c.getName(QStringLiteral("en"))});
    _category->setChosen(_chosenCategory ? std::optional<listkit::ListPicker::Entry>(
                                               {_chosenCategory->uuid, _chosenCategory->getName(QStringLiteral("en"))})
                                         : std::nullopt);
    _category->setEntries(entries);
}

// Fills two pickers from one list: the base unit's with every loaded unit, the multi-unit editor's
// without the base unit. It must run again whenever the units or the base unit change.
void ProductFormScreen::_fillUnits() {
    const auto& s = _units->state();
    if (s.isLoading()) {
        _unit->showLoading();
        _muUnit->showLoading();
        return;
    }
    if (s.hasError()) {
        _unit->showFailure(s.errorMessage());
        _muUnit->showFailure(s.errorMessage());
        // Without units there is nothing to add; the next loaded state enables the button again.
        _addUnit->setEnabled(false);
        return;
    }
    _addUnit->setEnabled(true);
    QList<listkit::ListPicker::Entry> all;
    QList<listkit::ListPicker::Entry> others;
    for (const Unit& u : s.value().items) {
        all.append({u.uuid, u.name});
        // With units A, B and C and base unit B, the editor offers A and C; with no base unit
        // chosen it offers all three.
        if (!_chosenUnit || u.uuid != _chosenUnit->uuid) others.append({u.uuid, u.name});
    }
    _unit->setChosen(_chosenUnit ? std::optional<listkit::ListPicker::Entry>({_chosenUnit->uuid, _chosenUnit->name})
                                 : std::nullopt);
    _unit->setEntries(all);
    _muUnit->setEntries(others);
    // The editor's choice never names the base unit.
    if (_chosenUnit && _muUnit->chosenKey() == _chosenUnit->uuid) _muUnit->setChosen(std::nullopt);
}

// Compares uuids, not server ids: units without a server id are all stored with unitId 0 and could
// not be told apart by it. Rows that hold no unit object are passed over.
bool ProductFormScreen::unitAlreadyAdded(const QString& uuid) const {
    for (const ProductMultiUnit& m : _multiUnits)
        if (m.unit && m.unit->uuid == uuid) return true;
    return false;
}

// Appends the editor's unit to _multiUnits once every check has passed; a refusal leaves the
// inputs as they are. Nothing reaches the store before save().
void ProductFormScreen::addMultiUnit() {
    const std::optional<QString> key = _muUnit->chosenKey();
    if (!key) return;
    // The picker gives only a uuid, so the whole Unit is looked up in the loaded items. If the
    // list is gone or no longer holds it, nothing is added.
    std::optional<Unit> unit;
    if (const auto* page = _units->state().valueOrNull())
        for (const Unit& u : page->items)
            if (u.uuid == *key) unit = u;
    if (!unit) return;
    if (unitAlreadyAdded(unit->uuid)) {
        widgets::showSnackBar(this, QStringLiteral("Unit already added"));
        return;
    }
    const listkit::NumberRead factor = readNumber(_muFactor->lineEdit()->text());
    const listkit::NumberRead price = readNumber(_muSale->lineEdit()->text());
    // Both numbers are checked before leaving, so both errors can show at once, and a field that
    // passes loses its old error. A factor of "0" is refused, "12" is taken, and an empty one
    // passes to become 1.0 below.
    bool ok = true;
    if (!factor.valid) {
        _muFactor->setError(kInvalidNumber);
        ok = false;
    } else if (factor.value && *factor.value <= 0) {
        _muFactor->setError(kFactorAboveZero);
        ok = false;
    } else {
        _muFactor->setError(QString());
    }
    const QString priceError = priceRefusal(price);
    _muSale->setError(priceError);
    if (!ok || !priceError.isEmpty()) return;
    ProductMultiUnit m;
    // A unit without a server id is stored with 0; its uuid stays reachable through m.unit.
    m.unitId = unit->id.value_or(0);
    m.unit = unit;
    m.conversionFactor = factor.value.value_or(1.0);
    m.salePrice = price.value;
    _multiUnits.append(m);
    // Only the numbers are cleared. The picker keeps its unit, so pressing the button again at
    // once meets the "Unit already added" message.
    _muFactor->lineEdit()->clear();
    _muSale->lineEdit()->clear();
    _rebuildMultiUnitRows();
}

QStringList ProductFormScreen::multiUnitRows() const {
    QStringList rows;
    for (const ProductMultiUnit& m : _multiUnits) {
        // A row without its unit object falls back to the id: unitId 7 gives the title "Unit 7".
        const QString title = m.unit ? m.unit->name : QStringLiteral("Unit ") + QString::number(m.unitId);
        // _rebuildMultiUnitRows splits each text at this line break and reads both parts, so the
        // two methods must change together.
        rows << title + QLatin1Char('\n') + QStringLiteral("Factor: ") + numberText(m.conversionFactor) +
                    QStringLiteral(" | Sale: ") + (m.salePrice ? numberText(*m.salePrice) : QStringLiteral("-"));
    }
    return rows;
}

// Makes every row anew from _multiUnits, because each remove button holds its row's index and a
// removal shifts the later ones. Call it after each change to that list.
void ProductFormScreen::_rebuildMultiUnitRows() {
    // A row's own remove button rebuilds the rows: they are discarded, and focus goes to the
    // remove button now in the same place (else Add Unit), not lost with the deleted button.
    const int focusedRow = int(_muRemoveButtons.indexOf(qobject_cast<QToolButton*>(focusWidget())));
    // The focused row had to be found before this point, while the old buttons were still listed.
    // The list is emptied along with the layout so that it keeps no pointer to a discarded button.
    widgets::discardItems(_muRowsLayout);
    _muRemoveButtons.clear();
    const QStringList rows = multiUnitRows();
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new QWidget(_muRows);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 4, 0, 4);
        const QStringList lines = rows.at(i).split(QLatin1Char('\n'));
        // Rich on purpose (the unit in bold); what it inserts is escaped.
        auto* text = new QLabel(row);
        text->setTextFormat(Qt::RichText);
        // The two-argument arg fills both places in one pass, so a unit name that contains "%2" is
        // left as typed.
        text->setText(QStringLiteral("<b>%1</b><br>%2").arg(lines.at(0).toHtmlEscaped(), lines.at(1).toHtmlEscaped()));
        h->addWidget(text, 1);
        auto* remove = new QToolButton(row);
        remove->setAutoRaise(true);
        remove->setIcon(widgets::materialIcon(QStringLiteral("delete_outline"), QColor(0xDC, 0x26, 0x26)));
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setAccessibleName(QStringLiteral("Remove ") + lines.at(0));
        // The captured index holds only until the list changes, hence the rebuild right after the
        // removal. The range check keeps an outdated index from reaching past the end.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            if (i < _multiUnits.size()) _multiUnits.removeAt(i);
            _rebuildMultiUnitRows();
        });
        h->addWidget(remove);
        _muRowsLayout->addWidget(row);
        row->show(); // at once, not at the layout's next turn: focus may move into it below
        _muRemoveButtons << remove;
    }
    _muRows->setVisible(!rows.isEmpty());
    // New rows join the focus chain at its end: Tab goes from Add Unit down the rows, then on
    // to what follows them, as they are drawn.
    QWidget* previous = _addUnit;
    for (QToolButton* remove : std::as_const(_muRemoveButtons)) {
        setTabOrder(previous, remove);
        previous = remove;
    }
    // focusedRow is -1 when the focus was not on a remove button, and then it is left alone. With
    // three rows and the last one (index 2) removed, two remain and min(2, 1) puts the focus on
    // index 1.
    if (focusedRow >= 0) {
        if (_muRemoveButtons.isEmpty()) _addUnit->setFocus(Qt::OtherFocusReason);
        else _muRemoveButtons[std::min(focusedRow, int(_muRemoveButtons.size()) - 1)]->setFocus(Qt::OtherFocusReason);
    }
}

// Goes through all three fields without stopping at the first refusal, so each shows its own error
// or loses an old one. The multi-unit editor's fields are left out: numbers typed there but not
// added neither hold up the save nor get saved.
bool ProductFormScreen::_validateNumbers() {
    bool ok = true;
    for (FormField* f : {_purchase, _sale, _tax}) {
        const listkit::NumberRead read = readNumber(f->lineEdit()->text());
        // The tax is a percentage and not an amount of money, so it is only asked to be a number.
        const QString error = f == _tax ? (read.valid ? QString() : kInvalidNumber) : priceRefusal(read);
        f->setError(error);
        ok = ok && error.isEmpty();
    }
    return ok;
}

// Starts from an empty Product, not from a copy of the stored one, so whatever is not set here
// falls back to its default even on an edit. A field added to Product must be carried over here to
// outlive a save. Call it after _validateNumbers.
Product ProductFormScreen::_build() const {
    Product p;
    if (_product) {
        p.id = _product->id;
        p.uuid = _product->uuid;
        p.shopId = _product->shopId;
    } else {
        // Each call for a new product draws another uuid, so save() builds once and uses that one
        // object for both the write and the result.
        p.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // An empty field is stored as an empty string, not as an unset value, so code that shows the
    // codes has to test for both.
    p.sku = _sku->lineEdit()->text().trimmed();
    p.barcode = _barcode->lineEdit()->text().trimmed();
    p.purchasePrice = readNumber(_purchase->lineEdit()->text()).value.value_or(0);
    p.salePrice = readNumber(_sale->lineEdit()->text()).value.value_or(0);
    p.taxPercent = readNumber(_tax->lineEdit()->text()).value.value_or(0);
    p.status = _status;
    p.category = _chosenCategory;
    // A category without a server id leaves categoryId unset; the category object beside it still
    // carries the uuid. The unit below is treated alike.
    p.categoryId = _chosenCategory ? _chosenCategory->id : std::nullopt;
    p.unit = _chosenUnit;
    p.unitId = _chosenUnit ? _chosenUnit->id : std::nullopt;
    p.multiUnits = _multiUnits;
    p.translations = _names->names();
    p.updatedAt = data::nowMillis();
    p.deleted = false;
    return p;
}

// Writes first and waits afterwards: up to the refresh nothing is awaited, so the members may be
// used freely. The first check turns away a second call made while one is still running.
QCoro::Task<void> ProductFormScreen::save() {
    if (_shell->isSaving() || _shell->isLoading()) co_return;
    // Both checks run before either result is looked at, so name errors and number errors show
    // together.
    const bool namesOk = _names->validate();
    const bool numbersOk = _validateNumbers();
    if (!namesOk || !numbersOk) co_return;
    // The form may be deleted during the wait below. self then turns null, while the copied
    // controller pointer, held in the coroutine's frame, keeps the controller alive until the
    // refresh is done.
    QPointer<ProductFormScreen> self(this);
    auto controller = _controller;
    _shell->setSaving(true);
    Product product;
    try {
        product = _build();
        if (_product) controller->updateLocal(product);
        else controller->createLocal(product);
    } catch (...) {
        const QString error = state::exceptionMessage(std::current_exception());
        qWarning().noquote() << "Product save failed:" << error;
        _shell->setSaving(false);
        widgets::showSnackBar(this, QStringLiteral("Save failed: ") + error);
        co_return;
    }
    // The product is stored by now, so a failed reload must neither keep the form open nor invite
    // a second save.
    try {
        co_await controller->refresh(); // a failed reload shows in the list, not here
    } catch (...) {
    }
    // From here on members may be touched only if the form still exists.
    if (!self) co_return;
    _shell->setSaving(false);
    if (auto* nav = navigation::Navigator::of(this)) nav->pop(QVariant::fromValue(product));
}
