/*
 * Fixes the shape to tile; painting and tap handling stay in AccountHeadCard.
 */
#pragma once
#include "features/account_head/widgets/account_head_card.h"

class AccountHeadTile : public AccountHeadCard {
    Q_OBJECT
public:
    explicit AccountHeadTile(QObject* parent = nullptr) : AccountHeadCard(Shape::tile, parent) {}
};
