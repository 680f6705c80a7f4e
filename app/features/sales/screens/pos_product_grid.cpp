/*
 * Shows products as a scrolling grid of square cards and reports the one tapped or entered. The
 * model lays the flat, paged list out as a table, position i being row i / 4 and column i % 4, and
 * passes the list's reset and insert signals on as table changes so that views stay in step. The
 * view looks products up by index, has further pages read as the cursor nears the end, and tells
 * the screen what happened through its signals.
 */
#include "features/sales/screens/pos_product_grid.h"

#include "core/format/formats.h"
#include "core/theme/app_theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {
constexpr int kGap = 8; // between cards and around the grid
}

PosProductModel::PosProductModel(QObject* parent) : QAbstractTableModel(parent) {
    // The rows of four follow the list: a page starts a row of its own (pages hold whole rows
    // until the list's end).
    connect(&_list, &QAbstractItemModel::modelAboutToBeReset, this, &PosProductModel::beginResetModel);
    connect(&_list, &QAbstractItemModel::modelReset, this, &PosProductModel::endResetModel);
    connect(&_list, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int, int last) {
        // rowCount() still gives the rows before the page, which is the number of the first new
        // row. The last new row is the row count for last + 1 products, less one. With 100 shown
        // and 30 more coming, last is 129 and (129 + 4) / 4 - 1 is 32, so rows 25 to 32 are added.
        // This holds only while the products already shown fill whole rows.
        beginInsertRows(QModelIndex(), rowCount(), (last + columns) / columns - 1);
    });
    connect(&_list, &QAbstractItemModel::rowsInserted, this, &PosProductModel::endInsertRows);
    connect(&_list, &QAbstractItemModel::dataChanged, this, [this] {
        // The whole table is reported, since a run of list positions need not form a rectangle of
        // cells. An empty grid has no valid corner to report.
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
    });
}

void PosProductModel::setPages(Pages pages) { _list.setPages(std::move(pages)); }

void PosProductModel::setLanguage(const QString& code) { _list.setLanguage(code); }

bool PosProductModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && _list.hasMore(); }

void PosProductModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) _list.readMore();
}

const Product* PosProductModel::productAt(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    // Row 2, column 3 is position 11. With 30 products shown, row 7, column 2 is position 30, one
    // past the last, so the empty cell gives null. The pointer leads to the list's product, not to
    // a copy.
    const int i = index.row() * columns + index.column();
    if (i < 0 || i >= shownCount()) return nullptr;
    return &_list.shownAt(i);
}

int PosProductModel::rowCount(const QModelIndex& parent) const {
    // Rounds up: 30 products take 8 rows, and none take 0.
    return parent.isValid() ? 0 : (shownCount() + columns - 1) / columns;
}

int PosProductModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QVariant PosProductModel::data(const QModelIndex& index, int role) const {
    const Product* p = productAt(index);
    // The cells after the last product of the last row are named too: a screen reader reads
    // every cell of the grid.
    if (!p) return index.isValid() && role == Qt::AccessibleTextRole ? QVariant(QStringLiteral("Empty")) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return p->getName(_list.language());
    case Qt::AccessibleTextRole:
        return p->getName(_list.language()) + QStringLiteral(", ") + QStringLiteral("₹") + formats::numberText(p->salePrice);
    case PriceRole:
        return QString(QStringLiteral("₹") + formats::numberText(p->salePrice));
    default:
        return {};
    }
}

Qt::ItemFlags PosProductModel::flags(const QModelIndex& index) const {
    return productAt(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void PosProductDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString name = index.data(Qt::DisplayRole).toString();
    // A product whose name is null still has a price, so only a cell with neither is left blank.
    if (name.isNull() && !index.data(PosProductModel::PriceRole).isValid()) return;
    const auto& theme = AppTheme::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Each cell gives up half the gap on every side, so neighbouring cards stand a full kGap
    // apart; the grid's viewport margins add the other half round the outer cards.
    const QRectF card = QRectF(option.rect).adjusted(kGap / 2.0, kGap / 2.0, -kGap / 2.0, -kGap / 2.0);
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool current = option.state & QStyle::State_Selected;
    painter->setPen(QPen(focused || current ? theme.primary : theme.divider, focused || current ? 2 : 1));
    painter->setBrush(option.state & QStyle::State_MouseOver ? theme.card.darker(104) : theme.card);
    painter->drawRoundedRect(card, 8, 8);

    const QRectF inner = card.adjusted(8, 8, -8, -8);
    QFont nameFont = option.font;
    nameFont.setWeight(QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(theme.onSurface);
    const QFontMetrics fm(nameFont);
    // Keeps one text line free for the price and 4 above it: of 96 inside the card, a line of 16
    // leaves 76 for the name.
    const QRectF nameRect(inner.left(), inner.top(), inner.width(), inner.height() - fm.height() - 4);
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, name);
    QFont priceFont = option.font;
    painter->setFont(priceFont);
    painter->setPen(theme.primaryText);
    const QRectF priceRect(inner.left(), inner.bottom() - fm.height(), inner.width(), fm.height());
    painter->drawText(priceRect, Qt::AlignHCenter | Qt::AlignVCenter, index.data(PosProductModel::PriceRole).toString());
    painter->restore();
}

QSize PosProductDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {120, 120}; }

PosProductGrid::PosProductGrid(PosProductModel* model, QWidget* parent) : QTableView(parent), _model(model) {
    setModel(model);
    setItemDelegate(new PosProductDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setViewportMargins(kGap / 2, kGap / 2, kGap / 2, kGap / 2);
    setAccessibleName(QStringLiteral("Products"));
    setStyleSheet(QStringLiteral("QTableView { background: transparent; selection-background-color: transparent; }"));
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (const Product* p = _model->productAt(index)) emit productChosen(*p);
    });
}

void PosProductGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (const Product* p = _model->productAt(currentIndex())) emit productChosen(*p);
        event->accept();
        return;
    }
    if (key == Qt::Key_Up && (!currentIndex().isValid() || currentIndex().row() == 0)) {
        emit leftAtTop();
        event->accept();
        return;
    }
    // Moving down towards the last rows read reads the next page first, so that the cursor
    // goes on into it.
    if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && _model->canFetchMore(QModelIndex())) {
        // Both lower bounds matter when there is no row and rowHeight is 0. With 4 rows in sight
        // and 25 read, Page Down from row 21 reaches 25 and fetches, while Down does so only from
        // row 24.
        const int rowsInSight = std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
        if (currentIndex().row() + (key == Qt::Key_Down ? 1 : rowsInSight) >= _model->rowCount())
            _model->fetchMore(QModelIndex());
    }
    // Must come before the base class, whose keyboard search would otherwise take the letters.
    // Shift is allowed, so capitals pass; Ctrl and Alt combinations go on to the view.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit textTyped(text);
        event->accept();
        return;
    }
    // Moving right from the last card of a row goes on to the next row, and never onto an
    // empty cell of the last row.
    QTableView::keyPressEvent(event);
    // With 30 products shown the last card is position 29, row 7, column 1, and a cursor left on
    // no product goes there. An empty list has no card to go to.
    if (!_model->productAt(currentIndex()) && _model->shownCount() > 0)
        setCurrentIndex(_model->indexOfShown(_model->shownCount() - 1));
}

void PosProductGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second of two quick presses as a double click, on which the view forgets
    // the pressed card, so that its release would add nothing. At the counter every tap adds
    // a unit: the press is taken as the press it is.
    QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    // The release that follows then emits clicked as after a first press, and the constructor's
    // connection turns that into productChosen.
    mousePressEvent(&press);
}

void PosProductGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // A card that was current stays so; only a grid without one starts at the first.
    if (!_model->productAt(currentIndex()) && _model->shownCount() > 0) setCurrentIndex(_model->indexOfShown(0));
}

void PosProductGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    _fitCells();
}

void PosProductGrid::_fitCells() {
    const int width = viewport()->width() - (verticalScrollBar()->isVisible() ? 0 : 0);
    // A width of 500 gives squares of 125. Below 160 the side stays at 40.
    const int side = std::max(40, width / PosProductModel::columns);
    horizontalHeader()->setDefaultSectionSize(side);
    // As the default size it also applies to rows that later pages add.
    verticalHeader()->setDefaultSectionSize(side);
    for (int c = 0; c < PosProductModel::columns; ++c) horizontalHeader()->resizeSection(c, side);
}
