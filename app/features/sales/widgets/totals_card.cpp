/*
 * Builds the totals block of a bill form and keeps its figures and its error line in step. The
 * constructor lays out the rows through totalRow, and setTotals then writes both amounts. The card
 * does no sums: the discount text goes out through discountEdited, and the figures come back in
 * through setTotals. The last shown pair is remembered so that an error message lasts just as long
 * as the totals it was set for.
 */
#include "features/sales/widgets/totals_card.h"

#include "core/format/formats.h"
#include "core/listkit/form_field.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/figure_label.h"
#include "core/widgets/number_keys.h"
#include "core/widgets/spoken_message.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace saleswidgets {

namespace {

// One row: the label at the left, the amount at the right.
QLabel* totalRow(QVBoxLayout* column, const QString& label, bool bold, QWidget* parent) {
    // The layout has no owner until addLayout hands it to the column below; the labels belong to
    // the parent from the start.
    auto* row = new QHBoxLayout;
    auto* caption = new widgets::TextLabel(label, parent);
    AppTextStyles::bind(caption, bold ? AppTextStyles::Kind::title : AppTextStyles::Kind::body);
    auto* amount = new widgets::TextLabel(parent);
    QPalette p = amount->palette();
    p.setColor(QPalette::WindowText, AppTheme::current().primaryText);
    amount->setPalette(p);
    QFont f = amount->font();
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    // A bold amount is also a fifth larger: a 10 point font becomes 12 points.
    if (bold) f.setPointSizeF(f.pointSizeF() * 1.2);
    amount->setFont(f);
    row->addWidget(caption);
    row->addStretch();
    row->addWidget(amount);
    column->addLayout(row);
    return amount;
}

} // namespace

TotalsCard::TotalsCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TotalsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _subtotal = totalRow(column, QStringLiteral("Subtotal"), false, this);
    _discount = listkit::FormField::text(QStringLiteral("Discount"), this);
    _discount->lineEdit()->setText(QStringLiteral("0"));
    // Digits and one decimal point, so that "1,000" is 1000.
    widgets::takeNumberKeys(_discount->lineEdit(), kBillDiscountSign);
    column->addWidget(_discount);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);
    _total = totalRow(column, QStringLiteral("Grand Total"), true, this);
    _totalError = new widgets::TextLabel(this);
    _totalError->setObjectName(QStringLiteral("TotalError"));
    _totalError->setWordWrap(true);
    AppTextStyles::bind(_totalError, AppTextStyles::Kind::error);
    // Hidden explicitly, so that showing the card does not show the empty line with it.
    _totalError->hide();
    widgets::markSpoken(_totalError);
    column->addWidget(_totalError);
    // Qt sends textEdited for the user's typing but not for setText, so a form that fills in a
    // stored discount does not set off its own handler.
    connect(_discount->lineEdit(), &QLineEdit::textEdited, this, &TotalsCard::discountEdited);
    setTotals(0, 0);
}

QLineEdit* TotalsCard::discountField() const { return _discount->lineEdit(); }

void TotalsCard::setTotals(double subtotal, double total) {
    // Compared before the new pair is stored. With a message up at 500 and 450, repeating 500 and
    // 450 keeps it, while 500 and 440 clears it.
    if (subtotal != _shownSubtotal || total != _shownTotal) setTotalError(QString());
    _shownSubtotal = subtotal;
    _shownTotal = total;
    widgets::showFigure(_subtotal, QStringLiteral("Subtotal"), formats::money(subtotal));
    widgets::showFigure(_total, QStringLiteral("Grand Total"), formats::money(total));
}

void TotalsCard::setTotalError(const QString& message) {
    widgets::showSpoken(_totalError, message);
}

// Asks isHidden and not isVisible: a message set while the card itself is not yet on screen is
// still returned.
QString TotalsCard::totalError() const { return _totalError->isHidden() ? QString() : _totalError->text(); }

} // namespace saleswidgets
