/*
 * Paints the lines of a bill as rows with a drawn delete button, and turns keys and clicks on them
 * into edit and remove requests. The model renders the session's lines as texts, the delegate
 * draws them, and the view finds out what was hit. Since the button is no widget, painting, clicks
 * and screen readers must agree on its place: they share `deleteRectIn` and the same inset for
 * narrow cards. The view changes no line itself; it emits a row number and leaves the rest to
 * whoever is connected.
 */
#include "features/sales/widgets/document_lines_view.h"

#include "core/format/formats.h"
#include "core/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace saleswidgets {

namespace {

// Narrow rows are taller because their card is inset by 4 on every side: 72 leaves 64 for the
// content.
constexpr int kRowHeight = 60;
constexpr int kNarrowRowHeight = 72;
constexpr int kDeleteSize = 32;

// The delete button's square at the right of a row's rectangle.
QRect deleteRectIn(const QRect& row) {
    // For a row at 0,0 of 400 by 60, `right()` is 399 and the centre's y is 29, so the square
    // starts at x 355, y 13 and ends at 386, 44.
    return QRect(row.right() - kDeleteSize - 12, row.center().y() - kDeleteSize / 2, kDeleteSize, kDeleteSize);
}

// Reads the narrow state from the view at each call, so there is no second copy of it to keep in
// step.
class LineDelegate : public QStyledItemDelegate {
public:
    explicit LineDelegate(DocumentLinesView* view) : QStyledItemDelegate(view), _view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // The height depends on the narrow state alone and not on the row, which is what
        // `setUniformItemSizes` in the view requires.
        return QSize(option.rect.width(), _view->isNarrow() ? kNarrowRowHeight : kRowHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& theme = AppTheme::current();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QRect r = option.rect;
        const bool narrow = _view->isNarrow();
        if (narrow) {
            // The same inset as in `deleteRect`; if one changes without the other, clicks miss the
            // painted button.
            r.adjust(4, 4, -4, -4);
            QPainterPath card;
            card.addRoundedRect(r, 10, 10);
            p->fillPath(card, theme.card);
            p->setPen(theme.divider);
            p->drawPath(card);
        } else if (index.row() > 0) {
            // The divider belongs to the top of a row, so the first row has none.
            p->setPen(theme.divider);
            p->drawLine(r.topLeft(), r.topRight());
        }
        // A faint tint (alpha 28 of 255) marks the current line, drawn before the texts so they
        // stay readable.
        if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected) {
            QColor focus = theme.primary;
            focus.setAlpha(28);
            p->fillRect(r, focus);
        }
        int left = r.left() + 12;
        if (!narrow) {
            // The position, counted from 1, in a small circle.
            const QRect circle(left, r.center().y() - 14, 28, 28);
            QColor fill = theme.primary;
            fill.setAlpha(40);
            p->setPen(Qt::NoPen);
            p->setBrush(fill);
            p->drawEllipse(circle);
            p->setPen(theme.primaryText);
            p->drawText(circle, Qt::AlignCenter, QString::number(index.row() + 1));
            // With the row at x 0 the circle covers 12 to 39 and the text starts at 51; narrow
            // cards have no circle and start 12 from the card's edge.
            left = circle.right() + 12;
        }
        const QRect del = deleteRectIn(r);
        // Stops 8 pixels short of the delete button. The name takes the upper half and the details
        // the lower, each cut with an ellipsis if too wide.
        const QRect text(left, r.top() + 8, del.left() - left - 8, r.height() - 16);
        QFont nameFont = option.font;
        nameFont.setWeight(QFont::DemiBold);
        p->setFont(nameFont);
        p->setPen(theme.onSurface);
        const QFontMetrics nm(nameFont);
        // Wide rows name a line without a product "Unknown product"; narrow cards leave it blank.
        QString name = index.data(DocumentLinesModel::nameRole).toString();
        if (!narrow && !index.data(DocumentLinesModel::hasProductRole).toBool()) name = QStringLiteral("Unknown product");
        p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    nm.elidedText(name, Qt::ElideRight, text.width()));
        p->setFont(option.font);
        p->setPen(theme.onSurfaceVariant);
        const QFontMetrics dm(option.font);
        p->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    dm.elidedText(index.data(DocumentLinesModel::detailRole).toString(), Qt::ElideRight, text.width()));
        // The red delete button: a bin drawn as a lid and a body.
        const QColor red(0xD3, 0x2F, 0x2F);
        p->setPen(QPen(red, 2));
        p->setBrush(Qt::NoBrush);
        // Shrinks the 32 pixel square to a bin of 14 by 18; the lid reaches 2 pixels past it on
        // both sides. The whole square still takes the click.
        const QRect bin = del.adjusted(9, 8, -9, -6);
        p->drawLine(bin.left() - 2, bin.top(), bin.right() + 2, bin.top());
        p->drawRect(bin.adjusted(1, 3, -1, 0));
        p->restore();
    }

private:
    DocumentLinesView* _view;
};

} // namespace

QString DocumentLinesModel::detailOf(const DocumentItemUI& line) {
    return QStringLiteral("Qty: ") + formats::numberText(line.qty) + QLatin1Char(' ') + line.unitName.value_or(QString()) +
           QStringLiteral(" | Price: ") + formats::numberText(line.price) + QStringLiteral(" | Disc: ") +
           formats::numberText(line.discount) + QStringLiteral(" | Total: ") + formats::numberText(line.total);
}

QVariant DocumentLinesModel::data(const QModelIndex& index, int role) const {
    // A row past the end gives an empty value instead of reading outside the list.
    if (!index.isValid() || index.row() >= items().size()) return {};
    const DocumentItemUI& line = items().at(index.row());
    switch (role) {
    case nameRole:
        return nameAt(index.row());
    case hasProductRole:
        return line.product.has_value();
    case detailRole:
        return detailOf(line);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The spoken text names a missing product in both layouts, while `nameRole` hands out the
        // plain name and leaves that choice to the delegate.
        return (line.product ? nameAt(index.row()) : QStringLiteral("Unknown product")) +
               QStringLiteral(", ") + detailOf(line);
    default:
        return {};
    }
}

DocumentLinesView::DocumentLinesView(BillSession* session, QWidget* parent)
    : listkit::PaintedButtonView(parent), _model(new DocumentLinesModel(session, this)) {
    setObjectName(QStringLiteral("DocumentLinesView"));
    setAccessibleName(QStringLiteral("Items"));
    setModel(_model);
    setItemDelegate(new LineDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
}

// Row height changes between 60 and 72 with the mode, so the rows must be laid out again, not just
// repainted. An unchanged mode returns early and spares that work.
void DocumentLinesView::setNarrow(bool narrow) {
    if (narrow == _narrow) return;
    _narrow = narrow;
    setSpacing(narrow ? 2 : 0);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

QRect DocumentLinesView::deleteRect(int row) const {
    // `visualRect` already accounts for scrolling, so the result can be compared directly with
    // mouse positions.
    QRect r = visualRect(_model->index(row));
    if (_narrow) r.adjust(4, 4, -4, -4);
    return deleteRectIn(r);
}

void DocumentLinesView::keyPressEvent(QKeyEvent* event) {
    // Without a current line the row is -1, and the keys go on to the list's own handling.
    const int row = currentIndex().row();
    if (row >= 0 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit editRequested(row);
        return;
    }
    if (row >= 0 && event->key() == Qt::Key_Delete) {
        emit removeRequested(row);
        return;
    }
    QListView::keyPressEvent(event);
}

QList<listkit::PaintedButton> DocumentLinesView::paintedButtons(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    const QString name = index.data(DocumentLinesModel::hasProductRole).toBool()
                             ? index.data(DocumentLinesModel::nameRole).toString()
                             : QStringLiteral("Unknown product");
    const QRect del = deleteRect(index.row());
    QRect line = visualRect(index);
    // The line's area ends one pixel before the delete button, so the two reported buttons do not
    // overlap.
    line.setRight(del.left() - 1);
    return {{QStringLiteral("Edit ") + name, line}, {QStringLiteral("Delete ") + name, del}};
}

void DocumentLinesView::clickAt(const QModelIndex& index, QPoint point) {
    if (!index.isValid()) return;
    // Everything outside the square opens the line, including the strip to the right of the
    // button.
    if (deleteRect(index.row()).contains(point)) emit removeRequested(index.row());
    else emit editRequested(index.row());
}

void DocumentLinesView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class finishes its own handling of the release first; the request goes out after
    // that. Other buttons than the left one request nothing, nor does a release below the last
    // row.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) clickAt(index, event->position().toPoint());
}

} // namespace saleswidgets
