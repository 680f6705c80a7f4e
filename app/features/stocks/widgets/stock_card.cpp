/*
 * Paints one stock row and supplies the level's colour and label. levelColor and _getStockLabel
 * test the same bounds, 0 and 5, and must change together or colour and words will disagree.
 * paintContent measures the quantity column first and gives the name, sku and category the width
 * that is left. The language is read at each paint, so a new choice shows at the next repaint.
 */
#include "features/stocks/widgets/stock_card.h"

#include "core/listkit/item_list_model.h"
#include "core/theme/app_text_styles.h"
#include "features/stocks/stock_model.h"

#include <QPainter>

StockItemDelegate::StockItemDelegate(Shape shape, std::shared_ptr<listkit::SelectedLanguage> language)
    : ItemDelegate(shape), _language(std::move(language)) {
    setButtons(false); // stock is read here, never changed
}

QColor StockItemDelegate::levelColor(double quantity, const ThemeData& theme) {
    using Tone = ThemeData::Tone;
    if (quantity <= 0) return theme.toneInk(Tone::red);
    if (quantity < 5) return theme.toneInk(Tone::orange);
    return theme.toneInk(Tone::green);
}

// A code other than "ml" gets the English text, even where the product name itself has an entry in
// that language.
QString StockItemDelegate::_getStockLabel(double quantity, const QString& code) {
    const bool ml = code == QLatin1String("ml");
    if (quantity <= 0) return ml ? QStringLiteral("സ്റ്റോക്ക് ഇല്ല") : QStringLiteral("Out");
    if (quantity < 5) return ml ? QStringLiteral("കുറവ്") : QStringLiteral("Low");
    return ml ? QStringLiteral("ലഭ്യമാണ്") : QStringLiteral("Available");
}

void StockItemDelegate::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                     const QStyleOptionViewItem& option) const {
    const StockModel* s = listkit::ItemListModel<StockModel>::itemAt(index);
    // An index without a stock row paints nothing.
    if (!s) return;
    const QString code = _language ? _language->state() : QStringLiteral("en");
    const bool card = shape() == Shape::card;
    const int badge = card ? 44 : 40;
    const QColor level = levelColor(s->stock);
    QColor tint = level;
    // The badge's ground is the level colour at 15% opacity, so it follows the ink drawn on it.
    tint.setAlphaF(0.15);
    drawAvatar(painter, QPoint(content.left(), content.center().y() - badge / 2), badge, tint, level,
               QStringLiteral("inventory_2"), true);

    const TextStyle title = AppTextStyles::title(option.widget);
    const TextStyle caption = AppTextStyles::caption(option.widget);
    QFont titleFont = title.font(painter->font());
    const QFont captionFont = caption.font(painter->font());
    QFont quantityFont = titleFont;
    quantityFont.setBold(true);

    // Rounding is for show only: 4.996 is written "5.00" but still counts as low, since label and
    // colour use the unrounded value.
    const QString quantity = QString::number(s->stock, 'f', 2);
    const QString label = _getStockLabel(s->stock, code);
    // The column fits the wider of the two texts plus 4 pixels, measured in the bold font the
    // quantity is drawn with. A quantity 40 wide over a label 52 wide gives 56.
    const int rightWidth = qMax(QFontMetrics(quantityFont).horizontalAdvance(quantity),
                                QFontMetrics(captionFont).horizontalAdvance(label)) + 4;
    const int titleHeight = QFontMetrics(titleFont).lineSpacing();
    const int captionHeight = QFontMetrics(captionFont).lineSpacing();

    const QRect right(content.right() - rightWidth, content.top(), rightWidth, content.height());
    // Centres the two lines as one block: heights of 20 and 16 start 18 pixels above the middle.
    const int rightTop = right.center().y() - (titleHeight + captionHeight) / 2;
    // Pen and font are restored afterwards, so the level colour and bold font do not leak into
    // later drawing.
    painter->save();
    painter->setPen(level);
    painter->setFont(quantityFont);
    painter->drawText(QRect(right.left(), rightTop, right.width(), titleHeight), Qt::AlignRight | Qt::AlignVCenter, quantity);
    painter->setFont(captionFont);
    painter->drawText(QRect(right.left(), rightTop + titleHeight, right.width(), captionHeight),
                      Qt::AlignRight | Qt::AlignVCenter, label);
    painter->restore();

    const int left = content.left() + badge + 12;
    // Leaves 12 pixels on either side of the text. In a card with content from 0 to 299 and a
    // right column of 56, the text starts at 56 and is 243 - 12 - 56 = 175 wide.
    const QRect text(left, content.top(), right.left() - 12 - left, content.height());
    int y = text.center().y() - (titleHeight + 2 * captionHeight) / 2;
    // drawLine's result moves y down to the next line, so the three lines must be drawn in this
    // order.
    y += drawLine(painter, QRect(text.left(), y, text.width(), titleHeight), s->getName(code), titleFont, title.color);
    y += drawLine(painter, QRect(text.left(), y, text.width(), captionHeight), s->sku, captionFont, caption.color);
    drawLine(painter, QRect(text.left(), y, text.width(), captionHeight), s->getCategoryName(code), captionFont,
             caption.color);
}
