/*
 * Paints one user as a card or a tile. paintContent takes the user from the model index, draws the
 * avatar at the left, then moves y down past the name and e-mail to the two badges. roleBadge and
 * statusBadge choose the words and ink; paintBadge draws them and returns its rectangle, so that
 * the second badge can follow the first.
 */
#include "features/users/widgets/user_card.h"

#include "core/listkit/item_list_model.h"
#include "core/listkit/status_badge.h"
#include "core/theme/app_text_styles.h"
#include "features/users/user_model.h"

#include <QPainter>
#include <QPainterPath>

UserItemDelegate::Badge UserItemDelegate::roleBadge(const QString& role, const ThemeData& theme) {
    using Tone = ThemeData::Tone;
    if (role == QLatin1String("shop_admin")) return {QStringLiteral("Shop Admin"), theme.toneInk(Tone::orange)};
    if (role == QLatin1String("branch_admin")) return {QStringLiteral("Branch Admin"), theme.toneInk(Tone::blue)};
    return {QStringLiteral("Staff"), theme.toneInk(Tone::purple)};
}

UserItemDelegate::Badge UserItemDelegate::statusBadge(bool status, const ThemeData& theme) {
    using Tone = ThemeData::Tone;
    return status ? Badge{QStringLiteral("Active"), theme.toneInk(Tone::green)}
                  : Badge{QStringLiteral("Inactive"), theme.toneInk(Tone::red)};
}

QRect paintBadge(QPainter* painter, QPoint topLeft, const QString& text, const QColor& color, const QFont& font) {
    const QFontMetrics fm(font);
    // 8 pixels of padding at each side and 3 above and below: a text 40 wide in a font 14 high
    // gives a badge of 56 by 20, and the radius of 10 rounds its ends fully.
    const QRect rect(topLeft, QSize(fm.horizontalAdvance(text) + 16, fm.height() + 6));
    QColor ground = color;
    ground.setAlphaF(ThemeData::maxChipTint);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ground);
    painter->drawRoundedRect(rect, rect.height() / 2.0, rect.height() / 2.0);
    painter->setPen(color);
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
    return rect;
}

void UserItemDelegate::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                    const QStyleOptionViewItem& option) const {
    const User* u = listkit::ItemListModel<User>::itemAt(index);
    if (!u) return;
    const bool card = shape() == Shape::card;
    const int avatar = card ? 44 : 40;
    const QColor accent(0x43, 0x38, 0xCA);
    QColor pale = accent;
    pale.setAlphaF(0.12);
    drawAvatar(painter, QPoint(content.left(), content.center().y() - avatar / 2), avatar, pale, accent,
               u->role == QLatin1String("branch_admin") ? QStringLiteral("admin_panel_settings") : QStringLiteral("person"),
               true);

    const TextStyle title = AppTextStyles::title(option.widget);
    const TextStyle caption = AppTextStyles::caption(option.widget);
    const QFont titleFont = title.font(painter->font());
    const QFont captionFont = caption.font(painter->font());
    const QFont chipFont = listkit::StatusBadge::font(int(caption.size) - 1, painter->font());
    const int left = content.left() + avatar + 12;
    const QRect text(left, content.top(), content.right() - left, content.height());
    const int titleHeight = QFontMetrics(titleFont).lineSpacing();
    const int captionHeight = QFontMetrics(captionFont).lineSpacing();
    // The 6 matches the height paintBadge adds; changing one alone puts the block off centre.
    const int chipHeight = QFontMetrics(chipFont).height() + 6;
    // Counts one line each for name and e-mail. With line heights of 20 and 16 and a chip of 20 it
    // is 62, so in 96 pixels the block starts 17 down; a text that wraps on a card pushes what
    // follows lower.
    const int used = titleHeight + captionHeight + 6 + chipHeight;
    int y = text.top() + qMax(0, (text.height() - used) / 2);
    y += drawWrapped(painter, QRect(text.left(), y, text.width(), 2 * titleHeight), u->name, titleFont, title.color,
                     card ? 2 : 1);
    y += drawWrapped(painter, QRect(text.left(), y, text.width(), 2 * captionHeight), u->email, captionFont,
                     caption.color, card ? 2 : 1);
    const Badge role = roleBadge(u->role);
    const QRect first = paintBadge(painter, QPoint(text.left(), y + 6), role.text, role.color, chipFont);
    const Badge status = statusBadge(u->status);
    // QRect::right() is the last column inside, so after a first badge at 100 and 56 wide, ending
    // at 155, the second starts at 163.
    paintBadge(painter, QPoint(first.right() + 8, y + 6), status.text, status.color, chipFont);
}
