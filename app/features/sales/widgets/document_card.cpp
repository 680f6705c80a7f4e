#include "features/sales/widgets/document_card.h"

#include "core/format/formats.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"

#include <QPainter>

QString DocumentSummary::describe() const {
    QStringList parts{numberText(), partyText(), formats::dayMonthYear(date)};
    if (!paymentLabel.isEmpty()) parts << paymentLabel;
    parts << formats::money(total);
    return parts.join(QStringLiteral(", "));
}

DocumentCard::DocumentCard(Shape shape, DocumentCardStyle style, SummaryAt summary, QObject* parent)
    : ItemDelegate(shape, parent), _style(std::move(style)), _summary(std::move(summary)) {}

void DocumentCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const std::optional<DocumentSummary> s = _summary ? _summary(index) : std::nullopt;
    if (!s) return;
    const QWidget* context = option.widget;
    const bool card = shape() == Shape::card;

    // The badge: the kind's icon on its colour at 15 %, a little smaller on tiles.
    // Texts take the screen's font, not the icon font the badge leaves set.
    const QFont base = painter->font();
    const int badge = card ? 44 : 40;
    QColor fill = _style.accent;
    fill.setAlphaF(0.15);
    drawAvatar(painter, QPoint(content.left(), content.center().y() - badge / 2), badge, fill, _style.accent,
               _style.icon, true);

    // The total and the payment label in the kind's colour, as ink for the theme's cards.
    const QColor accentInk = AppTheme::current().textInk(_style.accent);

    // The total at the right, centred in height.
    const TextStyle title = AppTextStyles::title(context);
    QFont totalFont = title.font(base);
    totalFont.setWeight(QFont::Bold);
    const QString total = formats::money(s->total);
    const QFontMetrics totalMetrics(totalFont);
    const int totalWidth = totalMetrics.horizontalAdvance(total);
    painter->setFont(totalFont);
    painter->setPen(accentInk);
    painter->drawText(QRect(content.right() - totalWidth, content.top(), totalWidth, content.height()),
                      Qt::AlignRight | Qt::AlignVCenter, total);

    // The column: number, party, date, payment label.
    const int left = content.left() + badge + 12;
    const QRect column(left, content.top(), qMax(0, content.right() - totalWidth - 12 - left), content.height());
    const QFont titleFont = title.font(base);
    const TextStyle caption = AppTextStyles::caption(context);
    const QFont captionFont = caption.font(base);
    QFont labelFont = captionFont;
    labelFont.setWeight(QFont::DemiBold);
    const int titleLine = QFontMetrics(titleFont).lineSpacing();
    const int captionLine = QFontMetrics(captionFont).lineSpacing();
    const int maxLines = card ? _style.cardTitleLines : _style.tileTitleLines;
    const int fixedBelow = captionLine * (s->paymentLabel.isEmpty() ? 1 : 2); // date and label
    // The number and party take up to their lines where there is room; else one line each.
    const int room = column.height() - fixedBelow;
    const int numberLines = room >= 2 * titleLine + 2 * captionLine ? maxLines : 1;
    const int partyLines = room >= titleLine * numberLines + 2 * captionLine ? maxLines : 1;
    // Measure what will be drawn to centre the column.
    const auto linesOf = [&](const QString& text, const QFont& font, int most) {
        const int width = QFontMetrics(font).horizontalAdvance(text);
        return qBound(1, column.width() > 0 ? (width + column.width() - 1) / column.width() : 1, most);
    };
    const int used = titleLine * linesOf(s->numberText(), titleFont, numberLines) +
                     captionLine * linesOf(s->partyText(), captionFont, partyLines) + fixedBelow;
    int y = column.top() + qMax(0, (column.height() - used) / 2);
    y += drawWrapped(painter, QRect(column.left(), y, column.width(), titleLine * numberLines), s->numberText(),
                     titleFont, title.color, numberLines);
    y += drawWrapped(painter, QRect(column.left(), y, column.width(), captionLine * partyLines), s->partyText(),
                     captionFont, caption.color, partyLines);
    y += drawLine(painter, QRect(column.left(), y, column.width(), captionLine), formats::dayMonthYear(s->date),
                  captionFont, caption.color);
    if (!s->paymentLabel.isEmpty())
        drawLine(painter, QRect(column.left(), y, column.width(), captionLine), s->paymentLabel, labelFont,
                 accentInk);
}
