/*
 * Measures and paints the avatar, text lines and chip of a record's card. paintCardLines first
 * adds up the heights of the non-empty lines to find where to start, then draws downwards until
 * the room is used up. chipSize gives the size paintChip will fill, so a caller can reserve that
 * height through `below` beforehand.
 */
#include "core/listkit/card_lines.h"

#include "core/listkit/item_delegate.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace listkit {

CardFonts::CardFonts(const QWidget* widget, const QFont& base) {
    const TextStyle t = AppTextStyles::title(widget);
    const TextStyle b = AppTextStyles::body(widget);
    const TextStyle c = AppTextStyles::caption(widget);
    title = t.font(base);
    body = b.font(base);
    caption = c.font(base);
    titleColor = t.color;
    bodyColor = b.color;
    captionColor = c.color;
}

QString initialOf(const QString& name) { return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(); }

QRect paintInitialAvatar(QPainter* painter, const QRect& content, const QString& name, int diameter, bool centred) {
    const ThemeData& theme = AppTheme::current();
    // Centred example: content from y 0, 72 high, has its centre at 35, so an avatar of 40 starts
    // at 15.
    const int top = centred ? content.center().y() - diameter / 2 : content.top() + 4;
    ItemDelegate::drawAvatar(painter, QPoint(content.left(), top), diameter, theme.primaryTint, theme.primaryText, initialOf(name), false);
    const int left = content.left() + diameter + 12;
    return QRect(left, content.top(), content.right() - left, content.height());
}

namespace {

// Wraps the text at `width` and counts lines up to maxLines: a text needing five lines with
// maxLines 2 and a line spacing of 18 gives 36. The result is at least one line high.
int heightOf(const CardLine& line, int width) {
    const QFontMetrics metrics(line.font);
    QTextLayout layout(line.text, line.font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    int lines = 0;
    while (lines < line.maxLines) {
        QTextLine l = layout.createLine();
        if (!l.isValid()) break;
        // The width decides how much text this line takes, so it must be set before the next line
        // is created.
        l.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return qMax(1, lines) * metrics.lineSpacing();
}

} // namespace

int paintCardLines(QPainter* painter, const QRect& room, const QList<CardLine>& lines, bool centred, int below) {
    QList<CardLine> shown;
    for (const CardLine& l : lines)
        if (!l.text.isEmpty()) shown << l;
    int total = 0;
    for (const CardLine& l : shown) total += heightOf(l, room.width()) + 4;
    // With a room 100 high, two lines of 20 and 26 below, the total is 48 and the lines start 13
    // under the top. Content taller than the room starts at the top.
    int y = centred ? room.top() + qMax(0, (room.height() - total - below) / 2) : room.top();
    const int last = room.bottom() - below;
    for (const CardLine& l : shown) {
        // A line that would pass the limit gets only the height that is left; once none is left,
        // the remaining lines are dropped.
        const int h = qMin(heightOf(l, room.width()), qMax(0, last - y));
        if (h <= 0) break;
        y += ItemDelegate::drawWrapped(painter, QRect(room.left(), y, room.width(), h), l.text, l.font, l.color,
                                       l.maxLines) + 4;
    }
    // The gap of 4 after the last line drawn is already included.
    return y;
}

QSize chipSize(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    // Leaves 8 pixels at each side and 3 above and below the centred text: a text 40 wide in a
    // font 14 high gives a chip of 56 by 20.
    return {metrics.horizontalAdvance(text) + 16, metrics.height() + 6};
}

QRect paintChip(QPainter* painter, QPoint topLeft, const QString& text, const QFont& font, const QColor& ink,
                const QColor& fill) {
    const QRect chip(topLeft, chipSize(text, font));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of half the height makes the two ends half circles.
    path.addRoundedRect(QRectF(chip), chip.height() / 2.0, chip.height() / 2.0);
    painter->fillPath(path, fill);
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(chip, Qt::AlignCenter, text);
    painter->restore();
    return chip;
}

} // namespace listkit
