/*
 * Paints a shop's entry and handles clicks on its status switch. The switch is no widget:
 * switchRect gives its place to the painting, the click test and the list of painted buttons
 * alike, so the three always agree. The shared busy set decides whether an entry is dimmed and
 * deaf to the mouse, and its toggle callback carries a click out to the screen.
 */
#include "features/shops/widgets/shop_card.h"

#include "core/listkit/item_list_model.h"
#include "core/listkit/status_badge.h"
#include "core/theme/app_text_styles.h"
#include "features/shops/shop_model.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kSwitchWidth = 40;
constexpr int kSwitchHeight = 22;
constexpr int kSpinner = 16;
} // namespace

// The set may be null: no shop is then busy, and a click on the switch is swallowed without
// effect.
ShopItemDelegate::ShopItemDelegate(Shape shape, std::shared_ptr<ShopBusySet> busy)
    : ItemDelegate(shape), _busy(std::move(busy)) {}

// Placed from the edit button: with its left edge at 300 and its centre at y 50, the switch starts
// at x 252 (300 - 8 - 40) and y 39 (50 - 11).
QRect ShopItemDelegate::switchRect(const QRect& cell) const {
    const QRect edit = editButtonRect(cardRect(cell));
    return QRect(edit.left() - 8 - kSwitchWidth, edit.center().y() - kSwitchHeight / 2, kSwitchWidth, kSwitchHeight);
}

bool ShopItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    const Shop* shop = listkit::ItemListModel<Shop>::itemAt(index);
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseButtonDblClick;
    if (shop && mouse) {
        // Returning true marks the event as handled, so the base class's buttons do not react
        // either while a change runs.
        if (_busy && shop->id && _busy->contains(*shop->id)) return true; // busy: no clicks
        const auto* press = static_cast<QMouseEvent*>(event);
        if (switchRect(option.rect).contains(press->position().toPoint())) {
            // Only the release toggles, so one click makes one change; the press and double click
            // are still consumed to keep them from the base class.
            if (event->type() == QEvent::MouseButtonRelease && _busy && _busy->toggle) _busy->toggle(index.row());
            return true;
        }
    }
    return ItemDelegate::editorEvent(event, model, option, index);
}

QList<listkit::ItemDelegate::PaintedButton> ShopItemDelegate::paintedButtons(const QRect& cell,
                                                                            const QModelIndex& index) const {
    QList<PaintedButton> buttons = ItemDelegate::paintedButtons(cell, index);
    // Put before the base class's buttons, matching its place to the left of the edit button.
    if (const Shop* shop = listkit::ItemListModel<Shop>::itemAt(index))
        buttons.prepend({QStringLiteral("Active"), switchRect(cell), true, shop->status});
    return buttons;
}

void ShopItemDelegate::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                    const QStyleOptionViewItem& option) const {
    const Shop* s = listkit::ItemListModel<Shop>::itemAt(index);
    if (!s) return;
    const bool busy = _busy && s->id && _busy->contains(*s->id);
    const bool card = shape() == Shape::card;
    const int avatar = card ? 44 : 40;
    const QColor accent(0x43, 0x38, 0xCA);
    QColor pale = accent;
    pale.setAlphaF(0.12);
    drawAvatar(painter, QPoint(content.left(), content.center().y() - avatar / 2), avatar, pale, accent,
               QStringLiteral("storefront"), true);

    // The switch (and the spinner while busy) sit at the right end of the content.
    const QRect toggle = switchRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Only the switch is dimmed; the opacity goes back to full before the spinner is drawn.
    painter->setOpacity(busy ? 0.45 : 1.0);
    painter->setPen(Qt::NoPen);
    painter->setBrush(s->status ? QColor(0x16, 0xA3, 0x4A) : QColor(0xCB, 0xD5, 0xE1));
    painter->drawRoundedRect(toggle, kSwitchHeight / 2.0, kSwitchHeight / 2.0);
    painter->setBrush(Qt::white);
    const int knob = kSwitchHeight - 6;
    // The knob is 16 pixels wide (22 - 6). For a switch from x 252 to 291 it starts at 272 when on
    // (291 - 3 - 16) and at 255 when off.
    const int knobX = s->status ? toggle.right() - 3 - knob : toggle.left() + 3;
    painter->drawEllipse(QRect(knobX, toggle.top() + 3, knob, knob));
    painter->setOpacity(1.0);
    int textRight = toggle.left() - 12;
    if (busy) {
        const QRect spin(toggle.left() - 8 - kSpinner, toggle.center().y() - kSpinner / 2, kSpinner, kSpinner);
        QPen pen(accent, 2.5);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise: this starts at twelve o'clock
        // and runs 270 degrees clockwise, leaving the upper left quarter open.
        painter->drawArc(spin, 90 * 16, -270 * 16);
        // The text gives way to the spinner: with the switch at x 252 the spinner starts at 228,
        // so the text may reach 220 instead of 240.
        textRight = spin.left() - 8;
    }
    painter->restore();

    const TextStyle title = AppTextStyles::title(option.widget);
    const TextStyle caption = AppTextStyles::caption(option.widget);
    const QFont titleFont = title.font(painter->font());
    const QFont chipFont = listkit::StatusBadge::font(int(caption.size), painter->font());
    const int left = content.left() + avatar + 12;
    // The width ends at whichever comes first, the content's edge or the switch or spinner, so a
    // long name cannot run under them.
    const QRect text(left, content.top(), qMin(content.right(), textRight) - left, content.height());
    const int titleHeight = QFontMetrics(titleFont).lineSpacing();
    const QSize chip = listkit::StatusBadge::size(s->status, chipFont);
    // Centres the name and the badge as one block, with the 6 pixel gap between them counted in;
    // the same 6 is used again when the badge is painted.
    int y = text.center().y() - (titleHeight + 6 + chip.height()) / 2;
    y += drawLine(painter, QRect(text.left(), y, text.width(), titleHeight), s->name, titleFont, title.color);
    listkit::StatusBadge::paint(painter, QPoint(text.left(), y + 6), s->status, chipFont);
}
