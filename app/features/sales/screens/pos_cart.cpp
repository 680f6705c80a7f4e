/*
 * Draws each cart line as a card and turns clicks and keys into requests that carry a row number.
 * CartCardLayout is the geometry both sides rely on: the delegate paints from it, while the view
 * works it out again for clicks and for screen readers. They agree as long as they pass the same
 * card rectangle, discount test and sheet flag, since no button position is stored. The view code
 * here leaves the cart's lines alone and only emits signals, so whoever connects to them makes the
 * change.
 */
#include "features/sales/screens/pos_cart.h"

#include "core/format/formats.h"
#include "core/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPad = 10;
// Heights of the card's rows from top to bottom. height(), of() and paint() each add them up
// separately, so a new or reordered row has to go into all three.
constexpr int kNameH = 22, kUnitH = 16, kQtyH = 30, kDiscountH = 16, kTotalH = 24, kEditH = 28;

} // namespace

QVariant PosCartModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items().size()) return {};
    const DocumentItemUI& line = items().at(index.row());
    if (role == Qt::DisplayRole) return nameAt(index.row());
    // The multi-argument arg() fills all places in one pass, so a "%1" inside a product name stays
    // as text. A line of 2 kg of Rice reads "Rice, 2 kg, " and then the total.
    if (role == Qt::AccessibleTextRole)
        return QStringLiteral("%1, %2 %3, %4").arg(nameAt(index.row()), formats::numberText(line.qty),
                                                  line.unitName.value_or(QString()), formats::money(line.total));
    return {};
}

int CartCardLayout::height(bool hasDiscount, bool sheet) {
    // The sheet puts total and "Edit" in one row, the pane in two. Without a discount that gives
    // 10+22+16+30+28+10 = 116 for the sheet and 140 for the pane; a discount adds 16.
    return kPad + kNameH + kUnitH + kQtyH + (hasDiscount ? kDiscountH : 0) + (sheet ? kEditH : kTotalH + kEditH) + kPad;
}

CartCardLayout CartCardLayout::of(const QRect& card, bool hasDiscount, bool sheet) {
    CartCardLayout l;
    const QRect inner = card.adjusted(kPad, kPad, -kPad, -kPad);
    int y = inner.top();
    // QRect::right() is the last pixel inside, hence the + 1: in a card 300 wide at x 0, inner
    // ends at 289 and the button covers 268 to 289.
    l.remove = QRect(inner.right() - kNameH + 1, y, kNameH, kNameH);
    y += kNameH + kUnitH;
    l.minus = QRect(inner.left(), y + 1, 28, 28);
    l.qty = QRect(l.minus.right() + 4, y, 56, kQtyH);
    l.plus = QRect(l.qty.right() + 4, y + 1, 28, 28);
    // The discount row pushes "Edit" down, so a wrong hasDiscount would put the click area 16
    // pixels away from the painted button.
    y += kQtyH + (hasDiscount ? kDiscountH : 0);
    if (!sheet) y += kTotalH;
    l.edit = QRect(inner.right() - 64 + 1, y + 2, 64, kEditH - 4);
    return l;
}

PosCartDelegate::PosCartDelegate(bool sheet, QObject* parent) : QStyledItemDelegate(parent), _sheet(sheet) {}

QSize PosCartDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const PosCartModel*>(index.model());
    // Must be the same test as in paint(), or the card's height would not fit the rows drawn in
    // it. The row is used unchecked and has to exist in the model.
    const bool discount = model && model->items().at(index.row()).discount > 0;
    // 300 stands in while the option has no width yet.
    return {option.rect.width() > 0 ? option.rect.width() : 300, CartCardLayout::height(discount, _sheet)};
}

void PosCartDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const PosCartModel*>(index.model());
    if (!model) return;
    const DocumentItemUI& line = model->items().at(index.row());
    const bool hasDiscount = line.discount > 0;
    const auto& theme = AppTheme::current();
    const QRect card = option.rect;
    const CartCardLayout l = CartCardLayout::of(card, hasDiscount, _sheet);
    const QRect inner = card.adjusted(kPad, kPad, -kPad, -kPad);

    // The view passes one painter from card to card, so pen, font and render hint are put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The frame is the only sign of the current line, as the view's style sheet makes the
    // selection background transparent. The inset of 2 keeps the 2 pixel pen inside the card.
    if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected) {
        painter->setPen(QPen(theme.primary, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(card).adjusted(2, 2, -2, -2), 6, 6);
    }
    QFont base = option.font;
    QFont semibold = base;
    semibold.setWeight(QFont::DemiBold);
    QFont small = base;
    small.setPointSizeF(base.pointSizeF() * 0.85);
    QFont bold = base;
    bold.setBold(true);
    QFont big = bold;
    big.setPointSizeF(base.pointSizeF() * 1.1);

    int y = inner.top();
    painter->setFont(semibold);
    painter->setPen(theme.onSurface);
    // Name and elision use the same width, which leaves 4 pixels before the remove button.
    painter->drawText(QRect(inner.left(), y, inner.width() - kNameH - 4, kNameH), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(semibold).elidedText(model->data(index, Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        inner.width() - kNameH - 4));
    painter->setFont(big);
    painter->setPen(theme.onSurfaceVariant);
    painter->drawText(l.remove, Qt::AlignCenter, QStringLiteral("×"));
    y += kNameH;
    painter->setFont(small);
    painter->setPen(theme.onSurfaceVariant);
    painter->drawText(QRect(inner.left(), y, inner.width(), kUnitH), Qt::AlignLeft | Qt::AlignVCenter,
                      line.unitName.value_or(QString()));
    y += kUnitH;

    // Minus, quantity, plus, and the unit price at the right.
    painter->setPen(QPen(theme.divider, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(l.minus);
    painter->drawEllipse(l.plus);
    painter->setFont(bold);
    painter->setPen(theme.primaryText);
    painter->drawText(l.minus, Qt::AlignCenter, QStringLiteral("−"));
    painter->drawText(l.plus, Qt::AlignCenter, QStringLiteral("+"));
    painter->setPen(theme.onSurface);
    painter->drawText(l.qty, Qt::AlignCenter, formats::numberText(line.qty));
    painter->setFont(base);
    // The price takes what is left of the row, starting just past the plus button, and is aligned
    // right.
    painter->drawText(QRect(l.plus.right() + 8, y, inner.right() - l.plus.right() - 8, kQtyH),
                      Qt::AlignRight | Qt::AlignVCenter, formats::money(line.price));
    y += kQtyH;
    if (hasDiscount) {
        painter->setFont(small);
        painter->setPen(theme.errorText);
        painter->drawText(QRect(inner.left(), y, inner.width(), kDiscountH), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Discount: ₹") + formats::numberText(line.discount));
        y += kDiscountH;
    }
    painter->setPen(theme.onSurface);
    if (!_sheet) {
        painter->setFont(base);
        painter->drawText(QRect(inner.left(), y, inner.width(), kTotalH), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Total"));
        painter->setFont(big);
        painter->drawText(QRect(inner.left(), y, inner.width(), kTotalH), Qt::AlignRight | Qt::AlignVCenter,
                          formats::money(line.total));
        y += kTotalH;
    } else {
        painter->setFont(big);
        // The 70 pixels kept free hold the 64 wide "Edit" button and a gap of 6, because both
        // share this row.
        painter->drawText(QRect(inner.left(), y, inner.width() - 70, kEditH), Qt::AlignLeft | Qt::AlignVCenter,
                          formats::money(line.total));
    }
    painter->setPen(QPen(theme.primary, 1));
    painter->setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the 1 pixel pen on pixel centres, which keeps the antialiased
    // border sharp.
    painter->drawRoundedRect(QRectF(l.edit).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->setFont(base);
    painter->setPen(theme.primaryText);
    painter->drawText(l.edit, Qt::AlignCenter, QStringLiteral("Edit"));

    // Thin divider under each card.
    painter->setPen(QPen(theme.divider, 1));
    painter->drawLine(card.left() + kPad, card.bottom(), card.right() - kPad, card.bottom());
    painter->restore();
}

PosCartView::PosCartView(PosCartModel* model, bool sheet, QWidget* parent)
    : listkit::PaintedButtonView(parent), _model(model), _sheet(sheet) {
    setModel(model);
    setItemDelegate(new PosCartDelegate(sheet, this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the cards out again when the view is resized, so they follow its width.
    setResizeMode(QListView::Adjust);
    setAccessibleName(QStringLiteral("Cart"));
    setToolTip(QStringLiteral("+ / − quantity, Delete removes, Enter edits"));
    setStyleSheet(QStringLiteral("QListView { background: transparent; selection-background-color: transparent; }"));
    // Gives the keys a line to act on once something is added. A valid current line is kept, so
    // later additions do not move it.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        if (!currentIndex().isValid()) setCurrentIndex(_model->index(first));
    });
}

void PosCartView::keyPressEvent(QKeyEvent* event) {
    // -1 means no current line. The cart's keys are still accepted then, so they reach neither the
    // list's own key handling nor the parent widget.
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards "=" is the plus key without Shift and "_" the minus key with it, so Shift
    // does not matter.
    case Qt::Key_Equal:
        if (row >= 0) emit incrementRequested(row);
        event->accept();
        return;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        if (row >= 0) emit decrementRequested(row);
        event->accept();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (row >= 0) emit removeRequested(row);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row >= 0) emit editRequested(row);
        event->accept();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

QList<listkit::PaintedButton> PosCartView::paintedButtons(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= _model->items().size()) return {};
    // visualRect() is in viewport coordinates, the same as the mouse position that clickAt()
    // receives, so these rectangles match the clickable areas.
    const CartCardLayout l =
        CartCardLayout::of(visualRect(index), _model->items().at(index.row()).discount > 0, _sheet);
    const QString name = _model->nameAt(index.row());
    return {{QStringLiteral("Remove ") + name, l.remove},
            {QStringLiteral("Decrease ") + name, l.minus},
            {QStringLiteral("Increase ") + name, l.plus},
            {QStringLiteral("Edit ") + name, l.edit}};
}

void PosCartView::clickAt(const QModelIndex& index, QPoint point) {
    if (!index.isValid() || index.row() >= _model->items().size()) return;
    const int row = index.row();
    const CartCardLayout l = CartCardLayout::of(visualRect(index), _model->items().at(row).discount > 0, _sheet);
    // The rectangles do not overlap, so at most one signal goes out; a click on the quantity or
    // the text falls through all four tests.
    if (l.remove.contains(point)) emit removeRequested(row);
    else if (l.minus.contains(point)) emit decrementRequested(row);
    else if (l.plus.contains(point)) emit incrementRequested(row);
    else if (l.edit.contains(point)) emit editRequested(row);
}

void PosCartView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // The list finishes its own release handling first, because clickAt() may emit a signal whose
    // receiver removes the line.
    QListView::mouseReleaseEvent(event);
    if (index.isValid() && event->button() == Qt::LeftButton) clickAt(index, event->pos());
}
