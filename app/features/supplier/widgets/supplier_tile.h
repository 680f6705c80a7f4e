/*
 * Fixes the supplier delegate to the tile shape; painting is inherited.
 */
#pragma once
#include "features/supplier/widgets/supplier_card.h"

class SupplierTile : public SupplierCard {
    Q_OBJECT
public:
    explicit SupplierTile(QObject* parent = nullptr) : SupplierCard(Shape::tile, parent) {}
};
