#pragma once
// ShopCard (grid) and ShopTile (list): one shop painted: a shop avatar, the name with its
// "ACTIVE" / "INACTIVE" badge, and before the kit's "Edit" and "Delete" buttons a switch
// showing the status. While the shop's status change or deletion runs the card is busy: a
// small spinner follows the switch and the card takes no clicks.
#include "core/listkit/item_delegate.h"

#include <functional>
#include <memory>
#include <set>

// Shared by the list and its cards: the shops whose change is running, and what a click on
// a card's switch does (given the row).
struct ShopBusySet {
    std::set<qint64> ids;
    std::function<void(int row)> toggle;
    bool contains(qint64 id) const { return ids.count(id) > 0; }
};

class ShopItemDelegate : public listkit::ItemDelegate {
public:
    ShopItemDelegate(Shape shape, std::shared_ptr<ShopBusySet> busy);

    // The switch's rectangle within a cell.
    QRect switchRect(const QRect& cell) const;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The status switch ("Active", checked while the shop is active) before the kit's buttons.
    QList<PaintedButton> paintedButtons(const QRect& cell, const QModelIndex& index) const override;

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;

private:
    std::shared_ptr<ShopBusySet> _busy;
};

class ShopCard : public ShopItemDelegate {
public:
    explicit ShopCard(std::shared_ptr<ShopBusySet> busy) : ShopItemDelegate(Shape::card, std::move(busy)) {}
};

class ShopTile : public ShopItemDelegate {
public:
    explicit ShopTile(std::shared_ptr<ShopBusySet> busy) : ShopItemDelegate(Shape::tile, std::move(busy)) {}
};
