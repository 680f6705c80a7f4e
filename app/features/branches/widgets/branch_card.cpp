/*
 * Draws a branch as an avatar with lines of text, as a card or a tile. textLines() chooses the
 * lines without needing a painter, and paintContent() styles them: the first as the title, the
 * others as body text.
 */
#include "features/branches/widgets/branch_card.h"

#include "core/listkit/card_lines.h"
#include "core/listkit/item_list_model.h"
#include "features/branches/branch_model.h"

#include <QPainter>

BranchCard::BranchCard(Shape shape, QObject* parent) : ItemDelegate(shape, parent) {
    setTapEdits(shape == Shape::tile);
}

QStringList BranchCard::textLines(const Branch& b, Shape shape, int cardWidth) {
    // The name goes in even when empty, since paintContent() calls first() on the result.
    QStringList lines{b.name};
    const bool hasPhone = b.phone && !b.phone->isEmpty();
    const bool hasAddress = b.address && !b.address->isEmpty();
    // A card 392 wide leaves 360 and shows the address; at 391 it is dropped. The tile ignores the
    // width.
    if (shape == Shape::card) {
        if (hasPhone) lines << *b.phone;
        // The address needs 360 inside the card (the card less its padding).
        if (hasAddress && cardWidth - 32 >= 360) lines << *b.address;
    } else {
        if (hasPhone) lines << QStringLiteral("📞 ") + *b.phone;
        if (hasAddress) lines << QStringLiteral("📍 ") + *b.address;
    }
    return lines;
}

void BranchCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                              const QStyleOptionViewItem& option) const {
    const Branch* b = listkit::ItemListModel<Branch>::itemAt(index);
    if (!b) return;
    const bool card = shape() == Shape::card;
    const listkit::CardFonts fonts(option.widget, option.font);
    const QRect room = listkit::paintInitialAvatar(painter, content, b->name, 36, card);
    // Takes the whole card's width, as textLines() subtracts the padding itself.
    const QStringList texts = textLines(*b, shape(), cardRect(option.rect).width());
    QList<listkit::CardLine> lines{{texts.first(), fonts.title, fonts.titleColor, 1}};
    for (const QString& text : texts.mid(1)) lines << listkit::CardLine{text, fonts.body, fonts.bodyColor, 1};
    listkit::paintCardLines(painter, room, lines, card);
}
