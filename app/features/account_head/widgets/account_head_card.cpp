#include "features/account_head/widgets/account_head_card.h"

#include "core/listkit/card_lines.h"
#include "core/listkit/item_list_model.h"
#include "features/account_head/account_head_model.h"

#include <QPainter>

AccountHeadCard::AccountHeadCard(Shape shape, QObject* parent) : ItemDelegate(shape, parent) {
    setTapEdits(shape == Shape::tile);
}

QColor AccountHeadCard::typeColor(const QString& type, const ThemeData& theme) {
    const bool dark = theme.dark;
    if (type == QLatin1String("income")) return dark ? QColor(0x4A, 0xDE, 0x80) : QColor(0x16, 0x65, 0x34);
    if (type == QLatin1String("expense")) return dark ? QColor(0xF8, 0x71, 0x71) : QColor(0xB9, 0x1C, 0x1C);
    if (type == QLatin1String("asset")) return dark ? QColor(0x60, 0xA5, 0xFA) : QColor(0x1D, 0x4E, 0xD8);
    if (type == QLatin1String("liability")) return dark ? QColor(0xFB, 0x92, 0x3C) : QColor(0x9A, 0x34, 0x12);
    return dark ? QColor(0x9C, 0xA3, 0xAF) : QColor(0x4B, 0x55, 0x63);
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
    const int bottom = listkit::paintCardLines(painter, room, {{h->name, fonts.title, fonts.titleColor, nameLines}}, card,
                                               chip.height());
    QColor ink = typeColor(h->type, AppTheme::current());
    QColor fill = ink;
    fill.setAlphaF(chipTint);
    listkit::paintChip(painter, QPoint(room.left(), bottom), chipText, chipFont, ink, fill);
}
