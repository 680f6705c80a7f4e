/*
 * Paints the items of a list and turns clicks on them into requests. Card, button and content
 * rectangles start from cardRect(), and painting, clicks, tooltips and the buttons' list for
 * screen readers share the same button rectangles, so they cannot drift apart. Card and avatar
 * shapes pass through drawCached(), which keeps them in the application-wide QPixmapCache. A
 * subclass supplies paintContent() and can lean on the static text and avatar helpers. A click
 * ends in a signal with the row; the model is not changed here.
 */
#include "core/listkit/item_delegate.h"
#include "core/listkit/item_list_model.h"

#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace listkit {

namespace {
// Side in pixels of a button's square, for painting and hit tests alike; the content's right edge
// follows it.
constexpr int kButton = 36;
const QColor kDeleteRed(0xDC, 0x26, 0x26);

// Draws `draw` (painting within `area`) through a pixmap kept under `key` for the device's
// pixel ratio: anti-aliased rounded shapes are drawn once per size, state and theme and copied
// after, with the same pixels (a copy at whole device pixels). A painter that scales, turns or
// moves by part of a pixel draws directly.
template <class Draw>
void drawCached(QPainter* painter, const QRect& area, const QString& key, Draw&& draw) {
    // The pixmap is copied only where its pixels land on whole device pixels. Ratio 2 with a whole
    // shift passes; ratio 1.5 or a shift of 0.5 draws directly.
    const QTransform& world = painter->worldTransform();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const bool whole = world.type() <= QTransform::TxTranslate && world.dx() == std::floor(world.dx()) &&
                       world.dy() == std::floor(world.dy()) && ratio == std::floor(ratio);
    if (!whole || area.isEmpty()) {
        draw(painter, area);
        return;
    }
    // Size and ratio join the key here; anything else that changes the look must be in the
    // caller's `key`, or one item gets another's picture. An area of 304 by 90 at ratio 2 ends in
    // "@304x90x2" and needs a pixmap of 608 by 180.
    const QString cacheKey = key + QStringLiteral("@%1x%2x%3").arg(area.width()).arg(area.height()).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(cacheKey, &pixmap)) {
        pixmap = QPixmap(area.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter into(&pixmap);
        // Lets `draw` use the same coordinates as on the real painter.
        into.translate(-area.topLeft());
        draw(&into, area);
        into.end();
        QPixmapCache::insert(cacheKey, pixmap);
    }
    // In bands of fewer than 96 lines: under a clip of several rectangles (a view with a
    // button floating over it) the paint engine hands a taller copy to its thread pool, whose
    // hand-over costs many times the copy.
    constexpr int kBand = 64;
    // An area 90 high is copied as 64 and 26 lines. The source counts in the pixmap's own pixels:
    // at ratio 2 the second band starts at 128 and is 52 high. int(ratio) is exact, since
    // fractional ratios have returned above.
    for (int top = 0; top < area.height(); top += kBand) {
        const int height = std::min(kBand, area.height() - top);
        painter->drawPixmap(QRect(area.left(), area.top() + top, area.width(), height), pixmap,
                            QRect(0, top * int(ratio), area.width() * int(ratio), height * int(ratio)));
    }
}

// rgba() includes the alpha, so black at 28 ("1c000000") and black at 90 ("5a000000") get
// different keys.
QString keyOf(const QColor& color) { return QString::number(color.rgba(), 16); }
} // namespace

ItemDelegate::ItemDelegate(Shape shape, QObject* parent) : QStyledItemDelegate(parent), _shape(shape) {}

// These insets must agree with the gaps that sizeHint() and ItemView add to a cell: a default tile
// cell is 96 high, and taking 6 off at top and bottom leaves the card its 84.
QRect ItemDelegate::cardRect(const QRect& cell) const {
    // Grid cells are 16 apart (8 on each side of a card); tiles 12 apart.
    if (_shape == Shape::card) return cell.adjusted(8, 8, -8, -8);
    return cell.adjusted(12, 6, -12, -6);
}

// Measured from the right edge, so both buttons stay put whatever the card's width. With
// card.right() at 299 "Edit" covers x 215 to 250 and "Delete" 255 to 290, 4 pixels apart.
QRect ItemDelegate::editButtonRect(const QRect& card) {
    return QRect(card.right() - 12 - 2 * kButton, card.center().y() - kButton / 2, kButton, kButton);
}

QRect ItemDelegate::deleteButtonRect(const QRect& card) {
    return QRect(card.right() - 8 - kButton, card.center().y() - kButton / 2, kButton, kButton);
}

// The menu button wins when both kinds are switched on, as in paint() and editorEvent().
QList<ItemDelegate::PaintedButton> ItemDelegate::paintedButtons(const QRect& cell, const QModelIndex& index) const {
    if (!ItemListModelBase::isItem(index)) return {};
    const QRect card = cardRect(cell);
    if (_menu) return {{QStringLiteral("Menu"), menuButtonRect(card)}};
    if (!_buttons) return {};
    return {{QStringLiteral("Edit"), editButtonRect(card)}, {QStringLiteral("Delete"), deleteButtonRect(card)}};
}

// The grid's cell size is used as set. A tile takes the offered width, or the stored one when none
// is offered, and at least 1 while neither is known.
QSize ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (_shape == Shape::card && _cellSize.isValid()) return _cellSize;
    const int width = option.rect.width() > 0 ? option.rect.width() : _cellSize.width();
    return {qMax(1, width), tileHeight() + 12};
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ThemeData& theme = AppTheme::current();
    if (!ItemListModelBase::isItem(index)) {
        // The cell after the items while more pages are on their way: a centred spinner.
        const QRect spin(option.rect.center().x() - 12, option.rect.center().y() - 12, 24, 24);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(theme.primary, 3);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        // Qt counts angles in sixteenths of a degree from three o'clock, and negative spans run
        // clockwise: three quarters of a circle, starting at the top.
        painter->drawArc(spin, 90 * 16, -270 * 16);
        painter->restore();
        return;
    }
    const QRect card = cardRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A soft shadow below the card (elevation), then the card itself, with its border.
    const int drop = _shape == Shape::card ? 2 : 1;
    const QColor shadow(0, 0, 0, theme.dark ? 90 : 28);
    QColor fill = theme.card;
    // A factor below 100 makes darker() lighten, so hovering brightens a card in the dark theme
    // and dims it slightly in the light one.
    if (option.state & QStyle::State_MouseOver) fill = fill.darker(theme.dark ? 90 : 103);
    const bool focused = (option.state & QStyle::State_HasFocus) || (option.state & QStyle::State_Selected);
    const QPen border(focused ? theme.primary : theme.divider, focused ? 2 : 1);
    // The border's outer half and the shadow reach past the card.
    const QRect area = card.adjusted(-2, -2, 2, drop + 2);
    // The colours are in the key, so a change of theme, hover or focus picks another pixmap
    // instead of a stale one.
    const QString key = QStringLiteral("listkit-card-%1-%2-%3-%4-%5")
                            .arg(drop).arg(keyOf(shadow), keyOf(fill), keyOf(border.color())).arg(border.width());
    drawCached(painter, area, key, [&](QPainter* p, const QRect& at) {
        const QRectF body = QRectF(card).translated(at.topLeft() - area.topLeft());
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath below;
        below.addRoundedRect(body.translated(0, drop), 10, 10);
        p->fillPath(below, shadow);
        QPainterPath path;
        path.addRoundedRect(body, 10, 10);
        p->fillPath(path, fill);
        p->strokePath(path, border);
    });

    // Edit and delete buttons.
    const QRect edit = editButtonRect(card);
    const QRect del = deleteButtonRect(card);
    if (_menu) {
        painter->setFont(widgets::materialIconFont(22));
        painter->setPen(theme.onSurfaceVariant);
        painter->drawText(menuButtonRect(card), Qt::AlignCenter, QStringLiteral("more_vert"));
    } else if (_buttons) {
        painter->setFont(widgets::materialIconFont(22));
        painter->setPen(theme.onSurfaceVariant);
        painter->drawText(edit, Qt::AlignCenter, QStringLiteral("edit"));
        painter->setPen(kDeleteRed);
        painter->drawText(del, Qt::AlignCenter, QStringLiteral("delete_outline"));
    }

    // With the card's left at 0 and right at 299, the content ends at 251 beside a menu button, at
    // 207 beside the two buttons and at 283 without any.
    const int contentRight = _menu ? menuButtonRect(card).left() - 4 : _buttons ? edit.left() - 8 : card.right() - 16;
    const QRect content(card.left() + 16, card.top() + 10, contentRight - (card.left() + 16), card.height() - 20);
    // Keeps a subclass's long text or large picture off the buttons; restore() lifts the clip
    // again.
    painter->setClipRect(content.adjusted(0, 0, 0, 0));
    // The content's text styles start from the view's font, not the buttons' icon font.
    painter->setFont(option.font);
    paintContent(painter, content, index, option);
    painter->restore();
}

// Acts on the release of the left button only. Returning false for the gaps between cards leaves
// those events to the view.
bool ItemDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QRect card = cardRect(option.rect);
    const QPoint at = mouse->position().toPoint();
    if (!card.contains(at)) return false;
    if (!ItemListModelBase::isItem(index)) return true; // the spinner cell
    // Order matters: with _tapEdits the last branch takes the whole card, so the menu and delete
    // buttons have to be tested first. With _tapEdits off and the menu shown, a click beside the
    // menu button does nothing but still counts as handled.
    if (_menu && menuButtonRect(card).contains(at)) emit menuRequested(index.row(), menuButtonRect(card));
    else if (!_menu && _buttons && deleteButtonRect(card).contains(at)) emit deleteRequested(index.row());
    else if (!_buttons || _tapEdits || (!_menu && editButtonRect(card).contains(at))) emit editRequested(index.row());
    return true;
}

// Tooltips come from the button under the pointer, not from the model. True tells the view that
// the event is dealt with, also when a tip was only hidden.
bool ItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex&) {
    if (event->type() != QEvent::ToolTip) return false;
    const QRect card = cardRect(option.rect);
    QString tip;
    if (_menu) {
        if (menuButtonRect(card).contains(event->pos())) QToolTip::showText(event->globalPos(), QStringLiteral("Menu"), view);
        else QToolTip::hideText();
        return true;
    }
    if (!_buttons) return false;
    if (editButtonRect(card).contains(event->pos())) tip = QStringLiteral("Edit");
    else if (deleteButtonRect(card).contains(event->pos())) tip = QStringLiteral("Delete");
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

// Returns the number of lines drawn times the line spacing, so callers can stack texts; empty text
// takes no height. The painter keeps `font` and `color` afterwards.
int ItemDelegate::drawWrapped(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                              const QColor& color, int maxLines) {
    if (text.isEmpty() || maxLines <= 0) return 0;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    int y = 0;
    int lines = 0;
    painter->setPen(color);
    painter->setFont(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        ++lines;
        // A line is also the last when another would not fit. With a spacing of 20 and a height of
        // 50, the second line (y 20) is last because 20 + 40 exceeds 50. The first line is drawn
        // even in a lower rectangle.
        const bool last = lines == maxLines || y + 2 * metrics.lineSpacing() > rect.height();
        if (last && line.textStart() + line.textLength() < text.size()) {
            // The rest of the text, not just this line's part, is handed to elidedText(), so the
            // line fills up before the ellipsis. simplified() turns line breaks into spaces, as
            // this is drawn as one line.
            const QString rest = text.mid(line.textStart());
            painter->drawText(QPoint(rect.left(), rect.top() + y + metrics.ascent()),
                              metrics.elidedText(rest.simplified(), Qt::ElideRight, rect.width()));
            y += metrics.lineSpacing();
            break;
        }
        // draw() takes the line's top left corner, while drawText() above takes the baseline,
        // hence the ascent there.
        line.draw(painter, QPointF(rect.left(), rect.top() + y));
        y += metrics.lineSpacing();
        if (last) break;
    }
    layout.endLayout();
    return y;
}

// Unlike drawWrapped(), empty text still takes up one line's height.
int ItemDelegate::drawLine(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                           const QColor& color) {
    const QFontMetrics metrics(font);
    painter->setPen(color);
    painter->setFont(font);
    painter->drawText(QPoint(rect.left(), rect.top() + metrics.ascent()),
                      metrics.elidedText(text, Qt::ElideRight, rect.width()));
    return metrics.lineSpacing();
}

// A letter is drawn in the painter's current font family, so a font set earlier by the caller
// shows here. At a diameter of 40 an icon gets size 22 and a letter 18 pixels.
void ItemDelegate::drawAvatar(QPainter* painter, QPoint topLeft, int diameter, const QColor& fill, const QColor& ink,
                              const QString& text, bool icon) {
    const QRect circle(topLeft, QSize(diameter, diameter));
    QFont font;
    if (icon) {
        font = widgets::materialIconFont(diameter * 11 / 20);
    } else {
        font = painter->font();
        font.setPixelSize(diameter * 9 / 20);
        font.setWeight(QFont::DemiBold);
    }
    // The diameter is missing from this key because drawCached() adds the area's size.
    const QString key = QStringLiteral("listkit-avatar-%1-%2-%3-%4").arg(keyOf(fill), keyOf(ink), font.key(), text);
    drawCached(painter, circle, key, [&](QPainter* p, const QRect& at) {
        // The painter's font and pen are its caller's again afterwards.
        p->save();
        // A painter on a fresh pixmap has default hints, so the caller's are carried over to give
        // the same edges as drawing directly.
        p->setRenderHint(QPainter::Antialiasing, painter->testRenderHint(QPainter::Antialiasing));
        p->setRenderHint(QPainter::TextAntialiasing, painter->testRenderHint(QPainter::TextAntialiasing));
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawEllipse(at);
        p->setBrush(Qt::NoBrush);
        p->setPen(ink);
        p->setFont(font);
        p->drawText(at, Qt::AlignCenter, text);
        p->restore();
    });
}

} // namespace listkit
