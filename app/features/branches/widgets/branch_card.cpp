#include "features/branches/widgets/branch_card.h"

#include "core/listkit/card_lines.h"
#include "core/listkit/item_list_model.h"
#include "features/branches/branch_model.h"

#include <QPainter>

BranchCard::BranchCard(Shape shape, QObject* parent) : ItemDelegate(shape, parent) {
    setTapEdits(shape == Shape::tile);
}

void BranchCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                              const QStyleOptionViewItem& option) const {
    const Branch* b = listkit::ItemListModel<Branch>::itemAt(index);
    if (!b) return;
    const bool card = shape() == Shape::card;
    const listkit::CardFonts fonts(option.widget, painter->font());
    const QRect room = listkit::paintInitialAvatar(painter, content, b->name, 36, card);
    const bool hasPhone = b->phone && !b->phone->isEmpty();
    const bool hasAddress = b->address && !b->address->isEmpty();
    QList<listkit::CardLine> lines{{b->name, fonts.title, fonts.titleColor, 1}};
    if (card) {
        if (hasPhone) lines << listkit::CardLine{*b->phone, fonts.body, fonts.bodyColor, 1};
        if (hasAddress && room.width() >= 360) lines << listkit::CardLine{*b->address, fonts.body, fonts.bodyColor, 1};
    } else {
        if (hasPhone) lines << listkit::CardLine{QStringLiteral("📞 ") + *b->phone, fonts.body, fonts.bodyColor, 1};
        if (hasAddress) lines << listkit::CardLine{QStringLiteral("📍 ") + *b->address, fonts.body, fonts.bodyColor, 1};
    }
    listkit::paintCardLines(painter, room, lines, card);
}
