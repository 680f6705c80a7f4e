/*
 * Fixes the branch card's shape to tile, changing nothing else.
 */
#pragma once
#include "features/branches/widgets/branch_card.h"

class BranchTile : public BranchCard {
    Q_OBJECT
public:
    explicit BranchTile(QObject* parent = nullptr) : BranchCard(Shape::tile, parent) {}
};
