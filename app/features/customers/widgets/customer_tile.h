/*
 * Fixes the shape to tile; the drawing is inherited from CustomerCard.
 */
#pragma once
#include "features/customers/widgets/customer_card.h"

class CustomerTile : public CustomerCard {
    Q_OBJECT
public:
    explicit CustomerTile(QObject* parent = nullptr) : CustomerCard(Shape::tile, parent) {}
};
