/*
 * Paints one entry of a report from a description made of lines, an optional icon and an optional
 * side block. paintContent asks the describe function for that description at each paint, places
 * the icon on the left and the side block on the right, and gives the body what is left between
 * them. heightOf measures a block so that it can be centred, and paintLines draws it. Both take
 * their line heights from penFor and must advance by the same amounts, or blocks would sit off
 * centre.
 */
#include "features/reports/widgets/report_item_delegate.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"

#include <QPainter>
#include <QWidget>

namespace reports {

const QColor ReportItemDelegate::green(0x16, 0xA3, 0x4A);
const QColor ReportItemDelegate::red(0xDC, 0x26, 0x26);
const QColor ReportItemDelegate::blue(0x25, 0x63, 0xEB);

ReportItemDelegate::ReportItemDelegate(Shape shape, Describe describe, int tileHeight, QObject* parent)
    : ItemDelegate(shape, parent), _describe(std::move(describe)), _tileHeight(tileHeight) {
    setButtons(false); // reports are read, never edited
}

namespace {

struct Pen {
    QFont font;
    QColor color;
    int height = 0;
};

// The kind of ink selects the theme's text style; a weight above 0 and a colour, where given,
// override that style. A given colour passes through the theme's textInk first. The height is the
// font's line spacing, which is the step from one line to the next.
Pen penFor(const Ink& ink, const QStyleOptionViewItem& option, const QFont& base) {
    TextStyle style = ink.kind == Ink::Kind::title  ? AppTextStyles::title(option.widget)
                      : ink.kind == Ink::Kind::caption ? AppTextStyles::caption(option.widget)
                                                       : AppTextStyles::body(option.widget);
    Pen p;
    p.font = style.font(base);
    if (ink.weight > 0) p.font.setWeight(QFont::Weight(ink.weight));
    p.color = ink.color ? AppTheme::current().textInk(*ink.color) : style.color;
    p.height = QFontMetrics(p.font).lineSpacing();
    return p;
}

// Paints `lines` from the top of `area`; stops at its bottom. Gives the height used.
int paintLines(QPainter* painter, const QRect& area, const QList<PaintLine>& lines,
               const QStyleOptionViewItem& option, bool alignRight, const QFont& base) {
    int y = area.top();
    for (const PaintLine& line : lines) {
        // A line that starts above the bottom is still drawn in full height; the clip set in
        // paintContent cuts off what hangs over.
        if (y >= area.bottom()) break;
        if (line.divider) {
            // The rule takes 7 px: 3 blank, 1 drawn, 3 blank. heightOf counts the same 7.
            painter->fillRect(QRect(area.left(), y + 3, area.width(), 1), AppTheme::current().divider);
            y += 7;
            continue;
        }
        const Pen left = penFor(line.leftInk, option, base);
        const Pen right = penFor(line.rightInk, option, base);
        const int height = std::max(left.height, line.right.isEmpty() ? 0 : right.height);
        if (!line.columns.isEmpty()) {
            int shares = 0;
            for (const auto& c : line.columns) shares += c.second;
            int x = area.left();
            for (qsizetype i = 0; i < line.columns.size(); ++i) {
                // Each column gets its share of the width: at 300 px, shares of 2 and 1 give 200
                // and 100, with texts 192 and 92 wide because 8 px are kept as a gap. The lower
                // limit of 1 avoids a division by zero when the shares add up to 0.
                const int w = area.width() * line.columns[i].second / std::max(1, shares);
                const bool last = i == line.columns.size() - 1;
                const Pen& pen = last ? right : left;
                listkit::ItemDelegate::drawLine(painter, QRect(x, y, w - 8, height), line.columns[i].first, pen.font,
                                                pen.color);
                x += w;
            }
            y += height;
            continue;
        }
        int rightWidth = 0;
        if (!line.right.isEmpty()) {
            // The right text is measured first and may take up to three quarters of the width; the
            // left one gets the rest less a gap of 8. At 200 px, a right text 58 wide takes 60 and
            // leaves 132, while a very long one is cut at 150.
            rightWidth = std::min(area.width() / 2 + area.width() / 4,
                                  QFontMetrics(right.font).horizontalAdvance(line.right) + 2);
            painter->save();
            painter->setFont(right.font);
            painter->setPen(right.color);
            painter->drawText(QRect(area.right() - rightWidth, y, rightWidth, height), Qt::AlignRight | Qt::AlignVCenter,
                              QFontMetrics(right.font).elidedText(line.right, Qt::ElideRight, rightWidth));
            painter->restore();
        }
        if (!line.left.isEmpty()) {
            const QRect box(area.left(), y, std::max(0, area.width() - rightWidth - (rightWidth ? 8 : 0)), height);
            if (alignRight) {
                painter->save();
                painter->setFont(left.font);
                painter->setPen(left.color);
                painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                                  QFontMetrics(left.font).elidedText(line.left, Qt::ElideRight, box.width()));
                painter->restore();
            } else {
                listkit::ItemDelegate::drawLine(painter, box, line.left, left.font, left.color);
            }
        }
        y += height;
    }
    return y - area.top();
}

int heightOf(const QList<PaintLine>& lines, const QStyleOptionViewItem& option, const QFont& base) {
    int h = 0;
    for (const PaintLine& line : lines) {
        if (line.divider) {
            h += 7;
            continue;
        }
        h += std::max(penFor(line.leftInk, option, base).height,
                      line.right.isEmpty() ? 0 : penFor(line.rightInk, option, base).height);
    }
    return h;
}

} // namespace

void ReportItemDelegate::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                      const QStyleOptionViewItem& option) const {
    // The report chooses its form by the window's width.
    const QWidget* view = option.widget;
    // Without a view the content's own width stands in for the window's.
    const int width = view && view->window() ? view->window()->width() : content.width();
    const PaintedItem item = _describe(index, shape(), width);
    // Texts take the view's font; the icon below switches the painter to the icon font.
    const QFont base = option.font;
    // The clip, and the font the icon sets, are undone by the restore at the end, so they do not
    // reach what is painted next.
    painter->save();
    painter->setClipRect(content);
    int left = content.left();
    if (!item.icon.isEmpty()) {
        const int badge = 40;
        QColor tint = item.iconColor;
        tint.setAlphaF(0.10);
        drawAvatar(painter, QPoint(left, content.center().y() - badge / 2), badge, tint, item.iconColor, item.icon,
                   true);
        left += badge + 12;
    }
    int right = content.right();
    if (!item.side.isEmpty()) {
        const int h = heightOf(item.side, option, base);
        // The extra pixel makes bottom() equal top + h, since QRect::bottom() is top + height - 1.
        const QRect side(content.right() - item.sideWidth, content.center().y() - h / 2, item.sideWidth, h + 1);
        paintLines(painter, side, item.side, option, true, base);
        // The side block comes before the body because the body's right edge depends on it, with
        // 12 px between them.
        right = side.left() - 12;
    }
    const QRect body(left, content.top(), std::max(0, right - left), content.height());
    const int h = heightOf(item.lines, option, base);
    // A tile centres its lines; a card starts at the top and cuts what does not fit.
    const int top = shape() == Shape::tile && h < body.height() ? body.center().y() - h / 2 : body.top();
    paintLines(painter, QRect(body.left(), top, body.width(), body.bottom() - top), item.lines, option, false, base);
    painter->restore();
}

} // namespace reports
