/*
 * Arranges one list as a grid of cards or a column of tiles and passes on what the user asks of an
 * item. relayout() is the centre: setters and resizing lead to it, and it picks the delegate,
 * computes the cell size and switches the QListView settings only when something changed. _grid
 * records the outcome, and the keyboard and screen reader paths use it to ask the delegate now
 * shown for its rectangles. Mouse requests arrive through the delegates' signals, so
 * setDelegates() has to come before the view can show cards or tiles.
 */
#include "core/listkit/item_view.h"

#include "core/layout/responsive.h"
#include "core/listkit/item_delegate.h"
#include "core/listkit/item_list_model.h"
#include "core/listkit/item_view_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace listkit {

ItemView::ItemView(QWidget* parent) : PaintedButtonView(parent) {
    setObjectName(QStringLiteral("ItemView"));
    setFrameShape(QFrame::NoFrame);
    // Qt then measures one item and uses its size for the others, which keeps long lists quick but
    // requires equal heights within a delegate.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Scroll bar values are then pixels, which _checkNearEnd() relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The selectors go by the object name set above; changing one without the other loses the
    // transparent background.
    setStyleSheet(QStringLiteral("QListView#ItemView { background: transparent; }"
                                 " QListView#ItemView::item { background: transparent; border: none; }"));
    verticalScrollBar()->setSingleStep(24);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _checkNearEnd(); });
    // Covers lists too short to scroll and rows being added or removed, where the range changes
    // without the value moving.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _checkNearEnd(); });
}

// Both pointers must be non-null, as they are used at once. Clearing _laidOut makes relayout()
// install the new delegate even if the cell size is the same.
void ItemView::setDelegates(ItemDelegate* card, ItemDelegate* tile) {
    _card = card;
    _tile = tile;
    for (ItemDelegate* d : {card, tile}) {
        d->setParent(this);
        connect(d, &ItemDelegate::editRequested, this, &ItemView::editRequested);
        connect(d, &ItemDelegate::deleteRequested, this, &ItemView::deleteRequested);
        connect(d, &ItemDelegate::menuRequested, this,
                [this](int row, QRect button) { emit menuRequested(row, viewport()->mapToGlobal(button.bottomLeft())); });
    }
    _laidOut = false;
    relayout();
}

// Does nothing until both delegates are set, so an early resize is harmless.
void ItemView::relayout() {
    if (!_card || !_tile) return;
    const bool grid = _gridEnabled && Responsive::isDesktop(this);
    // The width the list lays items out in: it always keeps room for the scroll bar.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // Room for the scroll bar is taken off even while it is hidden; otherwise its appearance would
    // change the cell width and with it the layout.
    const int width = qMax(1, maximumViewportSize().width() - scrollBar - 1);
    if (grid) {
        // Three equal cells across (the cards inside keep 16 between them), height from the
        // card's aspect ratio.
        const int cellWidth = qMax(1, width / columns);
        const int cardWidth = qMax(1, cellWidth - gridSpacing);
        // With a width of 1200 a cell is 400 wide and its card 384; at an aspect of 3.4 the card
        // is 112 high and the cell 128.
        const QSize cell(cellWidth, int(cardWidth / _aspect) + gridSpacing);
        const bool changed = !_laidOut || !_grid || _card->cellSize() != cell;
        _card->setCellSize(cell);
        if (changed) {
            setItemDelegate(_card);
            // setViewMode() leaves properties alone that were set explicitly before, so each
            // branch sets movement, flow, wrapping and spacing itself; otherwise the other mode's
            // values would stay.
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
            // An empty grid size hands the cell size back to the delegate's sizeHint().
            setGridSize(QSize());
            scheduleDelayedItemsLayout();
        }
    }
    // Stored last, because the checks above compare with the previous layout.
    _grid = grid;
    _laidOut = true;
    viewport()->update();
}

void ItemView::setGridEnabled(bool enabled) {
    _gridEnabled = enabled;
    _laidOut = false;
    relayout();
}

void ItemView::setCardAspect(qreal aspect) {
    // The aspect is a divisor in relayout(), so zero and negative values are refused.
    if (aspect <= 0 || aspect == _aspect) return;
    _aspect = aspect;
    _laidOut = false;
    relayout();
}

void ItemView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

// Enter, Return and Delete need a current item; without one they go on to QListView.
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
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && _card && _card->hasMenuButton()) {
        // The current item's menu, or the first item's while none is current yet.
        const QModelIndex item = current.isValid() ? current : (model() ? model()->index(0, 0) : QModelIndex());
        if (item.isValid() && ItemListModelBase::isItem(item)) {
            if (!current.isValid()) setCurrentIndex(item);
            ItemDelegate* shown = _grid ? _card.data() : _tile.data();
            // Uses the rectangle of the delegate now shown, so the menu opens at the same spot as
            // after a click on the button.
            const QRect button = ItemDelegate::menuButtonRect(shown->cardRect(visualRect(item)));
            emit menuRequested(item.row(), viewport()->mapToGlobal(button.bottomLeft()));
        }
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

QList<PaintedButton> ItemView::paintedButtons(const QModelIndex& index) const {
    const ItemDelegate* shown = _grid ? _card.data() : _tile.data();
    if (!shown || !index.isValid()) return {};
    return shown->paintedButtons(visualRect(index), index);
}

// Calls the delegate directly with a made-up press and release, bypassing the view's own mouse
// handling, so the current item stays as it was. The rectangle has to be the item's visualRect(),
// since the delegate works out its buttons from it.
void ItemView::clickAt(const QModelIndex& index, QPoint point) {
    ItemDelegate* shown = _grid ? _card.data() : _tile.data();
    if (!shown || !index.isValid()) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const QPoint global = viewport()->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    shown->editorEvent(&press, model(), option, index);
    shown->editorEvent(&release, model(), option, index);
}

void ItemView::_checkNearEnd() {
    const QScrollBar* bar = verticalScrollBar();
    // With a maximum of 3000 this fires from 2800 on, and again at each further step there, so
    // receivers must cope with repeats.
    if (bar->maximum() - bar->value() <= loadMoreDistance) emit nearEnd();
}

} // namespace listkit
