/*
 * Runs the dialog that adds a line to a bill or edits one. Both constructors go through _build(),
 * which makes the search and unit widgets in Add mode only; in Edit mode those pointers stay null.
 * When adding, text typed in the search reads suggestions, a picked product sets _product, _unitId
 * and the price, and a dropped one clears them. Each change of quantity, price or discount
 * recounts the subtotal. submit() reads the fields afresh, and only a line that passes its checks
 * is stored in _line before the dialog is accepted.
 */
#include "features/sales/widgets/line_item_dialog.h"

#include "core/format/formats.h"
#include "core/format/money.h"
#include "core/listkit/form_field.h"
#include "core/theme/app_theme.h"
#include "core/state/async_value.h"
#include "core/state/provider.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/picked_name.h"
#include "core/widgets/search_field.h"
#include "core/widgets/spoken_message.h"
#include "features/products/product_repository_mobile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <iostream>
#include "core/widgets/text_label.h"
#include "core/widgets/number_keys.h"

namespace saleswidgets {

namespace {

// A choice with no unit loaded has an empty name, so its label is just the factor in brackets.
QString unitLabel(const ProductMultiUnit& choice) {
    const QString name = choice.unit ? choice.unit->name : QString();
    return name + QStringLiteral(" (x") + formats::numberText(choice.conversionFactor) + QLatin1Char(')');
}

} // namespace

// The repository is looked up at each search, not when the search is made. The reader shares
// ownership of its pages, so they live as long as it does.
LineItemDialog::ProductSearch LineItemDialog::storeSearch(QString language) {
    return [language = std::move(language)](const QString& text) {
        auto repository = state::ProviderContainer::root().read(productRepositoryProvider);
        return ProductPagesModel::readerOf(
            std::make_shared<ProductRepository::Pages>(repository->pagesOf(text, std::nullopt, language)));
    };
}

LineItemDialog::LineItemDialog(ProductSearch search, QString language, QWidget* parent, LineRules rules)
    : QDialog(parent), _edit(false), _rules(rules), _productSearch(std::move(search)), _language(std::move(language)) {
    _build();
    // Must follow _build(), which creates the suggestion model this fills. The empty text asks for
    // the first page of all products.
    _refreshSuggestions(QString());
}

// No search is kept here and _product is never set; the line to change is held in _editing.
LineItemDialog::LineItemDialog(DocumentItemUI line, QString language, QWidget* parent, LineRules rules)
    : QDialog(parent), _edit(true), _rules(rules), _language(std::move(language)), _editing(std::move(line)) {
    _build();
}

void LineItemDialog::_build() {
    const QString title = _edit ? QStringLiteral("Edit Item") : QStringLiteral("Add Item");
    setObjectName(QStringLiteral("LineItemDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    auto* heading = new widgets::TextLabel(title, this);
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.25);
    hf.setBold(true);
    heading->setFont(hf);
    column->addWidget(heading);

    if (!_edit) {
        _newProductButton = new QPushButton(QStringLiteral("New Product"), this);
        _newProductButton->setIcon(widgets::materialIcon(QStringLiteral("add"), AppTheme::current().primary, 18));
        _newProductButton->setFlat(true);
        _newProductButton->setAccessibleName(QStringLiteral("New Product"));
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(_newProductButton);
        column->addLayout(row);
        connect(_newProductButton, &QPushButton::clicked, this, [this] {
            // Set before reject(), so that whoever is told of the closing already finds
            // newProductRequested() true.
            _newProduct = true;
            reject();
        });

        _search = new widgets::SearchField(QStringLiteral("Search Product"), this);
        _suggestionModel = new ProductPagesModel(maxSuggestions, this);
        _suggestionModel->setLanguage(_language);
        _completer = new QCompleter(_suggestionModel, this);
        // The search has already chosen the rows, so the completer must not filter them again. It
        // also keeps a popup row equal to a row of the model, which the activated handler below
        // counts on.
        _completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        _completer->setMaxVisibleItems(maxSuggestions);
        _search->setCompleter(_completer);
        // The next page as the list is scrolled to its end, or before the cursor moves down
        // from its last row (this filter comes before the completer's own).
        QAbstractItemView* popup = _completer->popup();
        popup->installEventFilter(this);
        connect(popup->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, popup](int value) {
            // A list that fits without scrolling has a maximum of 0; the second test keeps its
            // value 0 from counting as the end.
            if (value == popup->verticalScrollBar()->maximum() && value > 0) _readMoreSuggestions();
        });
        auto* caption = new widgets::TextLabel(QStringLiteral("Search Product"), this);
        caption->setBuddy(_search);
        column->addWidget(caption);
        column->addWidget(_search);
        _searchError = new widgets::TextLabel(this);
        _searchError->setObjectName(QStringLiteral("FieldError"));
        _searchError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().errorText.name()));
        _searchError->hide();
        widgets::markSpoken(_searchError);
        column->addWidget(_searchError);
        // textEdited comes from the user's typing only, so a name put in by code starts no new
        // search. The rows are read before complete() opens the popup on them.
        connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) {
            widgets::showFieldMessage(_searchError, _search, QString());
            _refreshSuggestions(text);
            _completer->complete();
        });
        // The product is the one picked while the field shows its name: typed over or erased,
        // it is let go with its unit and price.
        _searchPick = new widgets::PickedName(_search);
        connect(_searchPick, &widgets::PickedName::dropped, this, &LineItemDialog::_dropProduct);
        connect(_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
            const int row = index.row();
            if (row >= 0 && row < _suggestionModel->shownCount()) chooseProduct(_suggestionModel->shownAt(row));
        });

        _unitRow = new QWidget(this);
        auto* unitColumn = new QVBoxLayout(_unitRow);
        unitColumn->setContentsMargins(0, 0, 0, 0);
        _unit = new QComboBox(_unitRow);
        _unit->setAccessibleName(QStringLiteral("Select Unit"));
        _unit->setPlaceholderText(QStringLiteral("Select Unit"));
        auto* unitCaption = new widgets::TextLabel(QStringLiteral("Unit"), _unitRow);
        unitCaption->setBuddy(_unit);
        unitColumn->addWidget(unitCaption);
        unitColumn->addWidget(_unit);
        _unitRow->hide();
        column->addWidget(_unitRow);
        // activated is sent only when the user picks, so the setCurrentIndex() in _fillUnits()
        // does not lead back here. The unit's id travels as the item's data.
        connect(_unit, qOverload<int>(&QComboBox::activated), this, [this](int i) {
            if (i >= 0) chooseUnit(_unit->itemData(i).toLongLong());
        });
    } else {
        auto* name = new widgets::TextLabel(_editing->product ? _editing->product->getName(_language) : QString(), this);
        name->setObjectName(QStringLiteral("LineProductName"));
        QFont nf = name->font();
        nf.setBold(true);
        name->setFont(nf);
        column->addWidget(name);
    }

    _qty = listkit::FormField::text(QStringLiteral("Qty"), this);
    _price = listkit::FormField::text(QStringLiteral("Price"), this);
    _discount = listkit::FormField::text(QStringLiteral("Discount"), this);
    for (listkit::FormField* f : {_qty, _price, _discount}) {
        widgets::takeNumberKeys(f->lineEdit());
        column->addWidget(f);
        connect(f->lineEdit(), &QLineEdit::textChanged, this, [this, f] {
            // A refusal goes as its field is typed into; one of an amount too large stays while
            // the line's check below still finds it so, not shown and said afresh at each key.
            if (!isTooLargeMessage(f->error())) f->setError(QString());
            _updatePreview();
        });
    }
    // The setText() calls here already set off textChanged, but _previewLabel is still null, so
    // _updatePreview() returns at once. The call at the end of _build() makes the first count. In
    // Add mode the price stays blank until a product brings one.
    if (_edit) {
        _qty->lineEdit()->setText(formats::numberText(_editing->qty));
        _price->lineEdit()->setText(formats::numberText(_editing->price));
        _discount->lineEdit()->setText(formats::numberText(_editing->discount));
    } else {
        _qty->lineEdit()->setText(QStringLiteral("1"));
        _discount->lineEdit()->setText(QStringLiteral("0"));
    }

    _previewLabel = new widgets::TextLabel(this);
    _previewLabel->setObjectName(QStringLiteral("LinePreview"));
    QFont pf = _previewLabel->font();
    pf.setPointSizeF(pf.pointSizeF() * 1.15);
    pf.setBold(true);
    _previewLabel->setFont(pf);
    column->addWidget(_previewLabel);

    _cancel = new QPushButton(QStringLiteral("Cancel"), this);
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    const QString submitText = _edit ? QStringLiteral("Update") : QStringLiteral("Add");
    _submit = new QPushButton(submitText, this);
    _submit->setAccessibleName(submitText);
    _submit->setProperty("primary", true);
    // Enter in a field presses the default button, so it submits unless eventFilter() takes the
    // key first.
    _submit->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_cancel);
    buttons->addWidget(_submit);
    column->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_submit, &QPushButton::clicked, this, &LineItemDialog::submit);

    // Visual order.
    QWidget* previous = _search ? static_cast<QWidget*>(_search) : nullptr;
    // _unit is null in Edit mode and is skipped; the chain then starts at the quantity. "New
    // Product" stands at the top of the dialog but comes last in the Tab order.
    const QList<QWidget*> order = {_unit, _qty->lineEdit(), _price->lineEdit(), _discount->lineEdit(), _cancel, _submit};
    for (QWidget* w : order) {
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    if (_newProductButton) setTabOrder(_submit, _newProductButton);
    // The rule is applied by installing the filter, so eventFilter() does not test it. The
    // discount field gets no filter, and Enter there still submits.
    if (_rules.enterMovesOn) {
        _qty->lineEdit()->installEventFilter(this);
        _price->lineEdit()->installEventFilter(this);
    }
    if (_search) _search->setFocus();
    else _qty->lineEdit()->setFocus();
    _updatePreview();
}

// Serves two kinds of watched object: the suggestion popup, where a key may first need another
// page, and the quantity and price fields, where Enter moves the focus.
bool LineItemDialog::eventFilter(QObject* watched, QEvent* event) {
    if (_completer && watched == _completer->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = _completer->popup()->currentIndex().row();
        const int last = _suggestionModel->shownCount() - 1;
        // Down needs more rows only from the last one; PageDown already when a page's jump would
        // reach the end. With 40 rows shown, last is 39: PageDown from row 19 reads on (19 + 20 =
        // 39), from row 18 it does not.
        if ((key == Qt::Key_Down && row >= 0 && row == last) || (key == Qt::Key_PageDown && row + maxSuggestions >= last))
            _readMoreSuggestions();
        // The key is not consumed, so it still moves the cursor, now with the new rows in place.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == _qty->lineEdit()) {
                _price->lineEdit()->setFocus(Qt::TabFocusReason);
                _price->lineEdit()->selectAll();
                // Consuming the key keeps it from the dialog, whose default button would submit
                // the line.
                return true;
            }
            if (watched == _price->lineEdit()) {
                _discount->lineEdit()->setFocus(Qt::TabFocusReason);
                _discount->lineEdit()->selectAll();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QStringList LineItemDialog::suggestions() const { return _suggestionModel ? _suggestionModel->shownNames() : QStringList(); }

void LineItemDialog::_refreshSuggestions(const QString& text) {
    try {
        // Without a search function the model gets empty pages. This runs from the constructor and
        // from a signal handler, so exceptions are caught here and go no further.
        _suggestionModel->setPages(_productSearch ? _productSearch(text) : ProductPagesModel::Pages());
    } catch (...) {
        // The store failed: the field offers nothing.
        std::cout << "❌ Products not read: " << state::exceptionMessage(std::current_exception()).toStdString() << std::endl;
    }
}

void LineItemDialog::_readMoreSuggestions() {
    if (_readingMore || !_suggestionModel->hasMore()) return;
    // The completer shows the rows afresh when rows come: the cursor and the scrolled place
    // are put back (the scroll bar then moves, which reads nothing more).
    const QScopedValueRollback reading(_readingMore, true);
    QAbstractItemView* popup = _completer->popup();
    const int row = popup->currentIndex().row();
    const int scrolled = popup->verticalScrollBar()->value();
    // Nothing came, so the view has not changed and there is nothing to put back. The rollback
    // clears _readingMore on this way out as well.
    if (_suggestionModel->readMore() == 0) return;
    // The index is made anew from the row number, as the old one may not outlast the refresh. A
    // row of -1 means there was no cursor to restore.
    if (row >= 0) popup->setCurrentIndex(_completer->completionModel()->index(row, 0));
    popup->verticalScrollBar()->setValue(scrolled);
}

void LineItemDialog::chooseProduct(const Product& product) {
    // The search and unit widgets used below do not exist in Edit mode.
    if (_edit) return;
    _product = product;
    {
        // Nothing connected to _search runs while the pick is set, so a change of its text cannot
        // be taken for the user typing over the name.
        const QSignalBlocker block(_search);
        _searchPick->pick(product.getName(_language));
    }
    widgets::showFieldMessage(_searchError, _search, QString());
    // The first unit offered: the base unit (also one made here, on the id 0 until it is
    // synchronised), else the first extra unit the server knows.
    const QList<ProductMultiUnit> choices = unitChoices(product);
    // _unitId has to be settled first: the price is looked up by it, and _fillUnits() selects the
    // row that matches it.
    if (!choices.isEmpty()) _unitId = choices.first().unitId;
    else _unitId.reset();
    // At the price of the unit the line starts on: the product's own price on its base unit,
    // else the unit's own price, as a change of unit offers it.
    _price->lineEdit()->setText(formats::fixed(unitChoicePrice(product, _unitId, _rules.prices), 2));
    _fillUnits();
    _updatePreview();
}

// Clears _product before _fillUnits(), which then finds no choices and hides the unit row.
// Quantity and discount stay as typed, and submit() asks for a product until another is picked.
void LineItemDialog::_dropProduct() {
    _product.reset();
    _unitId.reset();
    _price->lineEdit()->clear();
    _fillUnits();
    _updatePreview();
}

// Ignored while no product is chosen. The new unit's price replaces whatever stands in the price
// field, including a price typed by hand.
void LineItemDialog::chooseUnit(qint64 unitId) {
    if (!_product) return;
    _unitId = unitId;
    _price->lineEdit()->setText(formats::fixed(unitChoicePrice(_product, unitId, _rules.prices), 2));
    _fillUnits();
    _updatePreview();
}

// Rebuilds the combo box from _product and _unitId, so both must be up to date before the call.
void LineItemDialog::_fillUnits() {
    const QList<ProductMultiUnit> choices = _product ? unitChoices(*_product) : QList<ProductMultiUnit>();
    const QSignalBlocker block(_unit);
    _unit->clear();
    int current = -1;
    for (const ProductMultiUnit& c : choices) {
        _unit->addItem(unitLabel(c), QVariant::fromValue(c.unitId));
        // The first match wins if an id occurs twice. If none matches, current stays -1 and no
        // unit is selected.
        if (current < 0 && _unitId && c.unitId == *_unitId) current = _unit->count() - 1;
    }
    _unit->setCurrentIndex(current);
    _unitRow->setVisible(!choices.isEmpty());
    std::cout << "selectedUnitId: " << (_unitId ? QString::number(*_unitId).toStdString() : std::string("null")) << std::endl;
}

// Text that is no number counts 0 here, so a blank quantity previews as 0 although submit() takes
// it as 1. Quantity 3, price 50 and discount 20 give 3 × 50 − 20 = 130.
void LineItemDialog::_updatePreview() {
    if (!_qty || !_price || !_discount || !_previewLabel) return;
    const double q = formats::readNumberOr(_qty->lineEdit()->text(), 0);
    const double p = formats::readNumberOr(_price->lineEdit()->text(), 0);
    const double d = formats::readNumberOr(_discount->lineEdit()->text(), 0);
    _preview = lineTotal(q, p, d).toDouble();
    // Said at once under the field that makes it too large, and not again while it stays so
    // as one types on; the subtotal counts it as 0.
    const auto tooLarge = tooLargeWhileTyping(q, p, d);
    // Both fields are gone through each time, because a change in one can end or move the refusal
    // shown under the other. Only a too-large message is cleared; any other error is left
    // standing.
    for (listkit::FormField* f : {_qty, _price}) {
        const bool here = tooLarge && f == (tooLarge->field == LineField::price ? _price : _qty);
        if (here) f->setError(tooLarge->message, widgets::Spoken::whenNew);
        else if (isTooLargeMessage(f->error())) f->setError(QString());
    }
    // Zeroes the member and not just the label, so preview() agrees with what is shown.
    if (tooLarge) _preview = 0;
    _previewLabel->setText(QStringLiteral("Subtotal: ") + formats::money(_preview));
}

// The price is left out, as it belongs to the product chosen in this dialog. chooseProduct()
// touches neither of these two fields, so the two calls may come in either order.
void LineItemDialog::restoreTyped(const LineItemDialog& before) {
    _qty->lineEdit()->setText(before._qty->lineEdit()->text());
    _discount->lineEdit()->setText(before._discount->lineEdit()->text());
}

// Checks go from the product to its units, then to whether each text is a number, and last to the
// values together. The first stage that fails ends the call with the dialog still open and _line
// untouched.
void LineItemDialog::submit() {
    if (!_edit && !_product) {
        widgets::showFieldMessage(_searchError, _search, QStringLiteral("Choose a product"));
        _search->setFocus();
        return;
    }
    const QList<ProductMultiUnit> choices = _product ? unitChoices(*_product) : QList<ProductMultiUnit>();
    // The new line is put on one of these choices, and choices.first() below needs at least one.
    // In Edit mode the list is empty because _product is, hence the test of _edit.
    if (!_edit && choices.isEmpty()) {
        widgets::showFieldMessage(_searchError, _search, QStringLiteral("This product has no unit"));
        _search->setFocus();
        return;
    }
    const bool strict = _rules.strictNumbers;
    const TypedNumber qty = readTyped(_qty->lineEdit()->text(), 1, strict);
    const TypedNumber price = readTyped(_price->lineEdit()->text(), 0, strict);
    const TypedNumber discount = readTyped(_discount->lineEdit()->text(), 0, strict);
    bool refused = false;
    // Every field that fails gets its message, but the focus goes to the first. With quantity and
    // discount both refused, both are marked and the cursor lands in the quantity.
    for (auto [field, typed] : {std::pair{_qty, qty}, std::pair{_price, price}, std::pair{_discount, discount}}) {
        if (typed.valid) continue;
        field->setError(listkit::kInvalidNumber);
        if (!refused) field->lineEdit()->setFocus();
        refused = true;
    }
    if (refused) return;
    if (const auto refusal = validateLine(qty.value, price.value, discount.value)) {
        listkit::FormField* field = refusal->field == LineField::qty     ? _qty
                                    : refusal->field == LineField::price ? _price
                                                                         : _discount;
        field->setError(refusal->message);
        field->lineEdit()->setFocus();
        return;
    }

    DocumentItemUI line;
    if (_edit) {
        // Starting from the whole old line keeps its product, unit and whatever else it carries;
        // only the three numbers and what calculate() derives are written over.
        line = *_editing;
    } else {
        // The first choice stands in when _unitId is unset or matches none of them.
        const ProductMultiUnit* choice = &choices.first();
        for (const ProductMultiUnit& c : choices)
            if (_unitId && c.unitId == *_unitId) {
                choice = &c;
                break;
            }
        line.productId = _product->id;
        line.product = _product;
        putOnUnit(line, *choice);
    }
    // The line keeps the quantity in thousandths and the amounts in paise it is worked out with.
    line.qty = quantity::rounded(qty.value);
    line.price = money::rounded(price.value);
    line.discount = money::rounded(discount.value);
    // Comes after the rounding, so the line's amounts follow from the values it keeps: a typed
    // quantity of 1.2346 is kept as 1.235 and counted as that.
    line.calculate();
    // Stored before accept(), so line() is filled by the time the closing is announced.
    _line = line;
    accept();
}

} // namespace saleswidgets
