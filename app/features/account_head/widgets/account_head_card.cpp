#include "features/account_head/widgets/account_head_card.h"

#include "core/listkit/card_lines.h"
#include "core/listkit/item_list_model.h"
#include "features/account_head/account_head_model.h"

#include <QPainter>

AccountHeadCard::AccountHeadCard(Shape shape, QObject* parent) : ItemDelegate(shape, parent) {
    setTapEdits(shape == Shape::tile);
}

QColor AccountHeadCard::typeColor(const QString& type) {
    if (type == QLatin1String("income")) return QColor(0x16, 0xA3, 0x4A);
    if (type == QLatin1String("expense")) return QColor(0xDC, 0x26, 0x26);
    if (type == QLatin1String("asset")) return QColor(0x25, 0x63, 0xEB);
    if (type == QLatin1String("liability")) return QColor(0xEA, 0x58, 0x0C);
    return QColor(0x6B, 0x72, 0x80);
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
    QColor ink = typeColor(h->type);
    QColor fill = ink;
    fill.setAlphaF(0.10);
    listkit::paintChip(painter, QPoint(room.left(), bottom), chipText, chipFont, ink, fill);
}
