#pragma once
// ItemView: the scrolling body of a list screen. From a desktop-wide window (Responsive) it
// shows the items as cards in a grid of three columns, 16 apart, each cell 3.4 times as wide
// as high; on a narrower window as tiles one under the other, 12 apart. Either way it is one
// model/view list: only the visible cells are drawn, whatever the number of items.
//
// Keyboard: the arrows move between items, Enter or Return edits the current one, Delete
// deletes it (after the list's confirmation), the menu key or Shift+F10 asks for its menu
// (the first item's while none is current) when the cards have a menu button. nearEnd() is emitted whenever the scroll
// position comes within 200 pixels of the end (the list then asks for more).
#include "core/listkit/item_delegate.h"

#include <QPointer>

namespace listkit {

class ItemView : public PaintedButtonView {
    Q_OBJECT
public:
    static constexpr int columns = 3;
    static constexpr qreal cardAspect = 3.4; // unless setCardAspect says otherwise
    static constexpr int gridSpacing = 16;
    static constexpr int tileSpacing = 12;
    static constexpr int loadMoreDistance = 200;

    explicit ItemView(QWidget* parent = nullptr);

    // The card (grid) and tile (narrow list) painters; the view takes ownership.
    void setDelegates(ItemDelegate* card, ItemDelegate* tile);
    ItemDelegate* cardDelegate() const { return _card; }
    ItemDelegate* tileDelegate() const { return _tile; }
    bool isGrid() const { return _grid; }
    // Lays the items out again for the current window width (the view does so when resized).
    void relayout();
    // False keeps the tiles at every width (no grid on a wide window).
    void setGridEnabled(bool enabled);
    // Room kept free around the items (under the last row for a floating button).
    void setPadding(const QMargins& margins) { setViewportMargins(margins); }
    // A grid card's width to height (cardAspect unless set).
    void setCardAspect(qreal aspect);
    qreal currentCardAspect() const { return _aspect; }

    // For screen readers (see item_view_accessible.h): the buttons painted on the item at
    // `index`, and a click at `point` of the viewport delivered to that item's painter.
    QList<PaintedButton> paintedButtons(const QModelIndex& index) const override;
    void clickAt(const QModelIndex& index, QPoint point) override;

signals:
    void editRequested(int row);
    void deleteRequested(int row);
    // The item's menu, to be shown at `globalPos`.
    void menuRequested(int row, QPoint globalPos);
    void nearEnd();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _checkNearEnd();

    QPointer<ItemDelegate> _card;
    QPointer<ItemDelegate> _tile;
    bool _grid = false;
    bool _laidOut = false;
    bool _gridEnabled = true;
    qreal _aspect = cardAspect;
};

} // namespace listkit
