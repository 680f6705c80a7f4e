/*
 * Paints one unit as a grid card, with badge and text centred vertically, or as a list tile, with
 * both set from the top. The text is measured before it is drawn, because the card's first y
 * depends on the total height. Name, code line and chip then follow downwards, y moving on by what
 * each draw call returns.
 */
#include "features/units/widgets/unit_card.h"

#include "core/listkit/item_list_model.h"
#include "core/listkit/status_badge.h"
#include "core/theme/app_text_styles.h"
#include "features/units/unit_model.h"

#include <QPainter>

using listkit::StatusBadge;

void UnitCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                            const QStyleOptionViewItem& option) const {
    const Unit* u = listkit::ItemListModel<Unit>::itemAt(index);
    if (!u) return;
    const bool card = shape() == Shape::card;
    const int badge = card ? 44 : 40;
    const int top = card ? content.center().y() - badge / 2 : content.top() + 4;
    drawAvatar(painter, QPoint(content.left(), top), badge, StatusBadge::tint(u->status), StatusBadge::color(u->status),
               QStringLiteral("straighten"), true);
    const TextStyle title = AppTextStyles::title(option.widget);
    const TextStyle caption = AppTextStyles::caption(option.widget);
    const QFont titleFont = title.font(painter->font());
    const QFont captionFont = caption.font(painter->font());
    const QFont chipFont = StatusBadge::font(int(caption.size), painter->font());
    const QSize chip = StatusBadge::size(u->status, chipFont);
    const int left = content.left() + badge + 12;
    const QRect text(left, content.top(), content.right() - left, content.height());
    const int lineHeight = QFontMetrics(titleFont).lineSpacing();
    const int captionHeight = QFontMetrics(captionFont).lineSpacing();
    // Room for two title lines, cut to what the code line, the chip and the 4 px gap leave, yet
    // never under one line. With a title line of 20, a caption of 16, a chip of 18 and a height of
    // 70, 32 is left, so the title gets 32 and not 40.
    const int titleRoom = qMax(lineHeight, qMin(2 * lineHeight, text.height() - captionHeight - chip.height() - 4));
    const QRect measured =
        QFontMetrics(titleFont).boundingRect(QRect(0, 0, text.width(), titleRoom), Qt::TextWordWrap, u->name);
    const int used = qMin(titleRoom, qMax(lineHeight, measured.height())) + captionHeight + 4 + chip.height();
    // When the text is taller than the card, qMax keeps it from starting above the content's top.
    int y = card ? text.top() + qMax(0, (text.height() - used) / 2) : text.top();
    y += drawWrapped(painter, QRect(text.left(), y, text.width(), titleRoom), u->name, titleFont, title.color, 2);
    y += drawLine(painter, QRect(text.left(), y, text.width(), captionHeight), QStringLiteral("Code: ") + u->code,
                  captionFont, caption.color);
    StatusBadge::paint(painter, QPoint(text.left(), y + 4), u->status, chipFont);
}
