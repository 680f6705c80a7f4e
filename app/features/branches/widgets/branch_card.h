#pragma once
// BranchCard (a cell of the desktop grid) and BranchTile (a row of the narrow list): a round
// avatar with the name's first letter in capitals ("?" for an empty name), the name on one
// line, and the phone and address when set. The card shows the address only when its room is
// at least 360 wide and ignores a tap (its edit and delete buttons act); the tile writes
// "📞 " before the phone and "📍 " before the address, and a tap on it edits. The delete
// confirmation is the list's.
#include "core/listkit/item_delegate.h"

#include <QStringList>

struct Branch;

class BranchCard : public listkit::ItemDelegate {
    Q_OBJECT
public:
    explicit BranchCard(Shape shape = Shape::card, QObject* parent = nullptr);
    int tileHeight() const override { return 96; }
    // The lines under the avatar, top to bottom (the name first), for a card `cardWidth` wide.
    static QStringList textLines(const Branch& branch, Shape shape, int cardWidth);

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;
};
