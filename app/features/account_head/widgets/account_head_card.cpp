/*
 * Paints one account head in a single pass from left to right and top to bottom: the avatar leaves
 * a room beside it, the name lines fill that room, and the type chip goes where they end. The
 * shape fixed at construction decides the tap behaviour and the number of name lines.
 */
#include "features/account_head/widgets/account_head_card.h"

#include "core/listkit/card_lines.h"
#include "core/listkit/item_list_model.h"
#include "features/account_head/account_head_model.h"

#include <QPainter>

AccountHeadCard::AccountHeadCard(Shape shape, QObject* parent) : ItemDelegate(shape, parent) {
    setTapEdits(shape == Shape::tile);
}

QColor AccountHeadCard::typeColor(const QString& type, const ThemeData& theme) {
    using Tone = ThemeData::Tone;
    // The comparison is exact and case-sensitive: "Income" would be grey, although its chip also
    // reads "INCOME".
    if (type == QLatin1String("income")) return theme.toneInk(Tone::green);
    if (type == QLatin1String("expense")) return theme.toneInk(Tone::red);
    if (type == QLatin1String("asset")) return theme.toneInk(Tone::blue);
    if (type == QLatin1String("liability")) return theme.toneInk(Tone::orange);
    return theme.toneInk(Tone::grey);
}

void AccountHeadCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                   const QStyleOptionViewItem& option) const {
    const AccountHead* h = listkit::ItemListModel<AccountHead>::itemAt(index);
    if (!h) return;
    const bool card = shape() == Shape::card;
    const listkit::CardFonts fonts(option.widget, option.font);
    const QRect room = listkit::paintInitialAvatar(painter, content, h->name, 40, card);
    QFont chipFont = fonts.caption;
    chipFont.setWeight(QFont::DemiBold);
    const QString chipText = h->type.toUpper();
    const QSize chip = listkit::chipSize(chipText, chipFont);
    const int nameLines = card ? 3 : 1;
    // The chip is measured first because the line layout takes its height; the returned y is where
    // the chip is then painted.
    const int bottom = listkit::paintCardLines(painter, room, {{h->name, fonts.title, fonts.titleColor, nameLines}}, card,
                                               chip.height());
    QColor ink = typeColor(h->type, AppTheme::current());
    QColor fill = ink;
    // Only this copy becomes translucent, so the chip's text keeps the full colour.
    fill.setAlphaF(chipTint);
    listkit::paintChip(painter, QPoint(room.left(), bottom), chipText, chipFont, ink, fill);
}
