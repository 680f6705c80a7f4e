#pragma once
// CustomerCard (a cell of the desktop grid) and CustomerTile (a row of the narrow list): a
// round avatar with the name's first letter in capitals ("?" for an empty name), the name,
// and the phone and e-mail. The card shows the name in at most two lines, the phone, and the
// e-mail only when the card is at least 360 wide; the tile shows the name in at most three
// lines, "📞 " with the phone and "✉️ " with the e-mail when there is one. A tap edits; the
// delete button asks first, naming the customer.
#include "core/listkit/item_delegate.h"

#include <QStringList>

struct Customer;

class CustomerCard : public listkit::ItemDelegate {
    Q_OBJECT
public:
    explicit CustomerCard(Shape shape = Shape::card, QObject* parent = nullptr) : ItemDelegate(shape, parent) {}
    int tileHeight() const override { return 112; }
    // The lines beside the avatar, top to bottom (the name first), for a card `cardWidth` wide.
    static QStringList textLines(const Customer& customer, Shape shape, int cardWidth);

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;
};
