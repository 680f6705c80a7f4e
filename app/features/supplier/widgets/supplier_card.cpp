/*
 * Paints one supplier for both delegate shapes. The shape picks badge size, position and active
 * colour; the text lines come next, and the status chip goes wherever they end.
 */
#include "features/supplier/widgets/supplier_card.h"

#include "core/listkit/card_lines.h"
#include "core/listkit/item_list_model.h"
#include "core/listkit/status_badge.h"
#include "core/theme/app_text_styles.h"
#include "features/supplier/supplier_model.h"

#include <QPainter>

QColor SupplierCard::truckColor(bool active) const {
    if (!active) return QColor(0xDC, 0x26, 0x26);
    return shape() == Shape::card ? QColor(0x25, 0x63, 0xEB) : QColor(0x16, 0xA3, 0x4A);
}

void SupplierCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const Supplier* s = listkit::ItemListModel<Supplier>::itemAt(index);
    // Without a supplier behind the index nothing is drawn.
    if (!s) return;
    const bool card = shape() == Shape::card;
    const int badge = card ? 44 : 40;
    const QColor ink = truckColor(s->status);
    QColor tint = ink;
    tint.setAlphaF(0.15);
    // A card centres the badge vertically; a tile pins it 4 px below the top of its content.
    const int top = card ? content.center().y() - badge / 2 : content.top() + 4;
    drawAvatar(painter, QPoint(content.left(), top), badge, tint, ink, QStringLiteral("local_shipping"), true);
    const listkit::CardFonts fonts(option.widget, option.font);
    const QFont chipFont =
        listkit::StatusBadge::font(int(AppTextStyles::caption(option.widget).size), option.font);
    const QSize chip = listkit::StatusBadge::size(s->status, chipFont);
    // Text starts 12 px after the badge: 56 px from the content's left edge on a card (44 + 12),
    // 52 on a tile.
    const int left = content.left() + badge + 12;
    const QRect room(left, content.top(), content.right() - left, content.height());
    QList<listkit::CardLine> lines{{s->name, fonts.title, fonts.titleColor, 2}};
    if (s->phone && !s->phone->isEmpty()) lines << listkit::CardLine{*s->phone, fonts.caption, fonts.captionColor, 1};
    // The last argument is the chip's height plus the 4 px gap used on the next line; keep the two
    // in step.
    const int bottom = listkit::paintCardLines(painter, room, lines, card, chip.height() + 4);
    listkit::StatusBadge::paint(painter, QPoint(left, bottom + 4), s->status, chipFont);
}
