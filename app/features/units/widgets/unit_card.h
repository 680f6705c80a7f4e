#pragma once
// UnitCard (a grid cell) and UnitTile (a row of the narrow list): a round badge in the status
// colour's tint holding a ruler icon, the unit's name (at most two lines), "Code: " with its
// code and the status chip.
#include "core/listkit/item_delegate.h"

class UnitCard : public listkit::ItemDelegate {
    Q_OBJECT
public:
    explicit UnitCard(Shape shape = Shape::card, QObject* parent = nullptr) : ItemDelegate(shape, parent) {}
    int tileHeight() const override { return 88; }

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;
};

class UnitTile : public UnitCard {
    Q_OBJECT
public:
    explicit UnitTile(QObject* parent = nullptr) : UnitCard(Shape::tile, parent) {}
};
