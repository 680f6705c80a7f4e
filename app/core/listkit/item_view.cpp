#include "core/listkit/item_view.h"

#include "core/layout/responsive.h"
#include "core/listkit/item_delegate.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

namespace listkit {

ItemView::ItemView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("ItemView"));
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView#ItemView { background: transparent; }"
                                 " QListView#ItemView::item { background: transparent; border: none; }"));
    verticalScrollBar()->setSingleStep(24);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _checkNearEnd(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _checkNearEnd(); });
}

void ItemView::setDelegates(ItemDelegate* card, ItemDelegate* tile) {
    _card = card;
    _tile = tile;
    for (ItemDelegate* d : {card, tile}) {
        d->setParent(this);
        connect(d, &ItemDelegate::editRequested, this, &ItemView::editRequested);
        connect(d, &ItemDelegate::deleteRequested, this, &ItemView::deleteRequested);
    }
    _laidOut = false;
    relayout();
}

void ItemView::relayout() {
    if (!_card || !_tile) return;
    const bool grid = _gridEnabled && Responsive::isDesktop(this);
    // The width the list lays items out in: it always keeps room for the scroll bar.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const int width = qMax(1, maximumViewportSize().width() - scrollBar - 1);
    if (grid) {
        // Three equal cells across (the cards inside keep 16 between them), height from the
        // card's aspect ratio.
        const int cellWidth = qMax(1, width / columns);
        const int cardWidth = qMax(1, cellWidth - gridSpacing);
        const QSize cell(cellWidth, int(cardWidth / _cardAspect) + gridSpacing);
        const bool changed = !_laidOut || !_grid || _card->cellSize() != cell;
        _card->setCellSize(cell);
        if (changed) {
            setItemDelegate(_card);
            setViewMode(QListView::IconMode);
            setMovement(QListView::Static);
            setFlow(QListView::LeftToRight);
            setWrapping(true);
            setResizeMode(QListView::Adjust);
            setSpacing(0);
            setGridSize(cell);
        }
    } else {
        const QSize cell(width, _tile->tileHeight() + tileSpacing);
        const bool changed = !_laidOut || _grid || _tile->cellSize() != cell;
        _tile->setCellSize(cell);
        if (changed) {
            setItemDelegate(_tile);
            setViewMode(QListView::ListMode);
            setMovement(QListView::Static);
            setFlow(QListView::TopToBottom);
            setWrapping(false);
            setResizeMode(QListView::Adjust);
            setSpacing(0);
            setGridSize(QSize());
            scheduleDelayedItemsLayout();
        }
    }
    _grid = grid;
    _laidOut = true;
    viewport()->update();
}

void ItemView::setCardAspectRatio(qreal ratio) {
    _cardAspect = ratio > 0 ? ratio : cardAspect;
    _laidOut = false;
    relayout();
}

void ItemView::setGridEnabled(bool enabled) {
    _gridEnabled = enabled;
    _laidOut = false;
    relayout();
}

void ItemView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

void ItemView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit editRequested(current.row());
        return;
    }
    if (current.isValid() && event->key() == Qt::Key_Delete) {
        emit deleteRequested(current.row());
        return;
    }
    QListView::keyPressEvent(event);
}

void ItemView::_checkNearEnd() {
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() - bar->value() <= loadMoreDistance) emit nearEnd();
}

} // namespace listkit
