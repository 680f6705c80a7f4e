#include "features/sales/screens/cart_line_dialog.h"

#include "core/format/formats.h"
#include "core/format/money.h"
#include "core/format/typed_number.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/held_choice.h"
#include "core/widgets/keep_in_sight.h"
#include "core/widgets/spoken_message.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include "core/widgets/text_label.h"
#include "core/widgets/number_keys.h"

namespace {

// A refusal under its field, spoken as it shows.
QLabel* errorLabel() {
    auto* label = new widgets::TextLabel;
    label->setWordWrap(true);
    label->setVisible(false);
    AppTextStyles::bind(label, AppTextStyles::Kind::error);
    widgets::markSpoken(label);
    return label;
}

} // namespace

CartLineDialog::CartLineDialog(const DocumentItemUI& line, const QString& language, QWidget* parent)
    : QDialog(parent), _line(line) {
    setWindowTitle(QStringLiteral("Edit Item"));
    setAccessibleName(QStringLiteral("Edit Item"));
    setMinimumWidth(340);
    if (_line.product) _units = unitChoices(*_line.product);
    // The line's unit among those offered, by its uuid (a line made before its unit was
    // synchronised has no server id of it), else its server id.
    _chosen = choiceOf(_units, _line);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(6);
    auto* name = new widgets::TextLabel(_line.product ? _line.product->getName(language) : QString());
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setWordWrap(true);
    column->addWidget(name);

    auto addField = [column](const QString& text, QWidget* field, QLabel* error) {
        auto* caption = new widgets::TextLabel(text);
        caption->setBuddy(field);
        field->setAccessibleName(text);
        column->addWidget(caption);
        column->addWidget(field);
        column->addWidget(error);
    };

    _unitError = errorLabel();
    // The line's own unit is shown, and kept, also when the product offers none (its extra
    // units made here, none with a server id yet, and no base unit known).
    if (!_units.isEmpty() || _hasOwnUnit()) {
        _unit = new QComboBox;
        const auto entryText = [](const QString& name, double factor) {
            return QStringLiteral("%1 (x%2)").arg(name, formats::numberText(factor));
        };
        QList<widgets::Choice> offered;
        for (const ProductMultiUnit& u : _units)
            offered.append({QString::number(u.unitId), entryText(u.unit ? u.unit->name : QString(), u.conversionFactor)});
        // A line on a unit the product does not offer (an extra unit made here, stored on
        // the id 0) shows its own unit after those offered, which Update keeps.
        const widgets::Choice own{QString(), entryText(_line.unitName.value_or(QString()), _line.conversionFactor)};
        widgets::fillChoices(_unit, offered, _chosen >= 0 ? offered[_chosen] : own);
        addField(QStringLiteral("Unit"), _unit, _unitError);
        connect(_unit, qOverload<int>(&QComboBox::activated), this, [this](int i) {
            if (i >= 0 && i < _units.size()) _chooseEntry(i);
            else if (i == _units.size()) _chooseOwnUnit();
        });
    } else {
        column->addWidget(_unitError);
    }

    _qty = new QLineEdit(formats::numberText(_line.qty));
    _price = new QLineEdit(formats::numberText(_line.price));
    _discount = new QLineEdit(formats::numberText(_line.discount));
    _qtyError = errorLabel();
    _priceError = errorLabel();
    _discountError = errorLabel();
    for (QLineEdit* field : {_qty, _price, _discount}) {
        widgets::takeNumberKeys(field);
        connect(field, &QLineEdit::textChanged, this, &CartLineDialog::_renderTotal);
    }
    addField(QStringLiteral("Qty"), _qty, _qtyError);
    addField(QStringLiteral("Price"), _price, _priceError);
    addField(QStringLiteral("Discount"), _discount, _discountError);

    _subtotal = new widgets::TextLabel;
    QFont large = _subtotal->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.3);
    _subtotal->setFont(large);
    _subtotal->setAccessibleName(QStringLiteral("Subtotal"));
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields; the area follows them
    widgets::keepFocusInSight(scroll);
    scroll->setWidget(page);

    _cancel = new QPushButton(QStringLiteral("Cancel"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    _update = new QPushButton(QStringLiteral("Update"));
    _update->setAccessibleName(QStringLiteral("Update"));
    _update->setDefault(true);
    _update->setProperty("primary", true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_cancel);
    buttons->addWidget(_update);

    // The subtotal sits below the scrolling fields: a message under a field never hides it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(_subtotal);
    layout->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_update, &QPushButton::clicked, this, [this] {
        if (tryUpdate()) accept();
    });
    if (_unit) setTabOrder(_unit, _qty);
    setTabOrder(_qty, _price);
    setTabOrder(_price, _discount);
    setTabOrder(_discount, _cancel);
    setTabOrder(_cancel, _update);
    _qty->setFocus();
    _qty->selectAll();
    // The total the line has when the dialog opens.
    _subtotal->setText(QStringLiteral("Subtotal: ₹") + formats::amount(_line.total));
}

void CartLineDialog::_renderTotal() {
    const double qty = formats::readNumberOr(_qty->text(), 0);
    const double price = formats::readNumberOr(_price->text(), 0);
    const double discount = formats::readNumberOr(_discount->text(), 0);
    double total = lineTotal(qty, price, discount).toDouble();
    // Said at once under the field that makes it too large, and not again while it stays so
    // as one types on; the subtotal counts it as 0.
    const auto tooLarge = tooLargeWhileTyping(qty, price, discount);
    for (QLabel* error : {_qtyError, _priceError}) {
        const bool here = tooLarge && error == (tooLarge->field == LineField::price ? _priceError : _qtyError);
        if (here) widgets::showSpoken(error, tooLarge->message, widgets::Spoken::whenNew);
        else if (isTooLargeMessage(error->text())) widgets::showSpoken(error, {});
    }
    if (tooLarge) total = 0;
    _subtotal->setText(QStringLiteral("Subtotal: ₹") + formats::amount(total));
}

void CartLineDialog::chooseUnit(qint64 unitId) {
    for (qsizetype i = 0; i < _units.size(); ++i)
        if (_units[i].unitId == unitId) {
            _chooseEntry(i);
            return;
        }
}

void CartLineDialog::_chooseEntry(qsizetype entry) {
    _chosen = entry;
    _price->setText(formats::fixed(unitChoicePrice(_line.product, _units[entry].unitId), 2));
    if (_unit) _unit->setCurrentIndex(int(entry));
    _renderTotal();
}

bool CartLineDialog::_hasOwnUnit() const {
    return _line.unitId || (_line.unitUuid && !_line.unitUuid->isEmpty()) || (_line.unitName && !_line.unitName->isEmpty());
}

void CartLineDialog::_chooseOwnUnit() {
    _chosen = -1;
    _price->setText(formats::numberText(_line.price));
    _renderTotal();
}

bool CartLineDialog::tryUpdate() {
    widgets::showSpoken(_unitError, {});
    widgets::showSpoken(_qtyError, {});
    widgets::showSpoken(_priceError, {});
    widgets::showSpoken(_discountError, {});
    if (_units.isEmpty() && !_hasOwnUnit()) {
        widgets::showSpoken(_unitError, QStringLiteral("This product has no unit of sale"));
        return false;
    }
    // Texts that are no number keep the old quantity and price and give no discount; "nan"
    // and "inf" are refused like the values the line check refuses.
    bool ok = true;
    auto read = [&ok](QLineEdit* field, QLabel* error, double fallback) {
        const formats::TypedNumber typed = formats::readTyped(field->text(), fallback);
        if (!typed.valid) {
            widgets::showSpoken(error, QStringLiteral("Enter a valid number"));
            ok = false;
        }
        return typed.value;
    };
    const double qty = read(_qty, _qtyError, _line.qty);
    const double price = read(_price, _priceError, _line.price);
    const double discount = read(_discount, _discountError, 0);
    if (ok) {
        if (const auto refusal = validateLine(qty, price, discount)) {
            widgets::showSpoken(refusal->field == LineField::qty     ? _qtyError
                      : refusal->field == LineField::price ? _priceError
                                                           : _discountError,
                      refusal->message);
            ok = false;
        }
    }
    if (!ok) {
        for (auto [field, error] : {std::pair{_qty, _qtyError}, {_price, _priceError}, {_discount, _discountError}})
            if (error->isVisible()) {
                field->setFocus();
                break;
            }
        return false;
    }

    // The unit shown: one the product offers, else the line's own, kept as it is.
    if (_chosen >= 0) putOnUnit(_line, _units[_chosen]);
    // The line keeps the quantity in thousandths and the amounts in paise it is worked out with.
    _line.qty = quantity::rounded(qty);
    _line.price = money::rounded(price);
    _line.discount = money::rounded(discount);
    _line.calculate();
    return true;
}
