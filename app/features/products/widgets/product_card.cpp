/*
 * Paints a product as a card or as a tile in an item view. Both delegates take the product from
 * the model index and its name in the shared language, then lay out an avatar, a text column and a
 * status badge from left to right. The badge is measured before the text, since its width decides
 * how much room the text gets. The layout is computed afresh at each paint.
 */
#include "features/products/widgets/product_card.h"

#include "core/format/formats.h"
#include "core/listkit/item_list_model.h"
#include "core/listkit/status_badge.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "features/products/product_model.h"

#include <QPainter>

namespace {

// Falls back to "en" when the delegate was made without a language state.
QString languageOf(const std::shared_ptr<listkit::SelectedLanguage>& language) {
    return language ? language->state() : QStringLiteral("en");
}

} // namespace

ProductCard::ProductCard(std::shared_ptr<listkit::SelectedLanguage> language, QObject* parent)
    : ItemDelegate(Shape::card, parent), _language(std::move(language)) {}

// "rice" gives "R"; a product without a name gets a question mark. The tile uses this too.
QString ProductCard::avatarText(const QString& name) {
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

// SKU A1 and barcode 99 give "SKU: A1 • BAR: 99". With one of them there is no separator, and with
// neither the result is empty, which makes the card leave the line out.
QString ProductCard::codesLine(const Product& product) {
    QStringList parts;
    if (product.sku && !product.sku->isEmpty()) parts << QStringLiteral("SKU: ") + *product.sku;
    if (product.barcode && !product.barcode->isEmpty()) parts << QStringLiteral("BAR: ") + *product.barcode;
    return parts.join(QStringLiteral(" • "));
}

void ProductCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                               const QStyleOptionViewItem& option) const {
    const Product* p = listkit::ItemListModel<Product>::itemAt(index);
    if (!p) return;
    const QWidget* context = option.widget;
    const ThemeData& theme = AppTheme::current();
    const QString name = p->getName(languageOf(_language));
    const int avatar = 44;
    drawAvatar(painter, QPoint(content.left(), content.center().y() - avatar / 2), avatar, theme.primaryTint, theme.primaryText,
               avatarText(name), false);

    const QFont chipFont = listkit::StatusBadge::font(12, painter->font());
    const QSize chip = listkit::StatusBadge::size(p->status, chipFont);
    const int textLeft = content.left() + avatar + 12;
    // The 8 is the gap before the badge. With content from 0 to 399 and a badge 60 wide, textLeft
    // is 56 and the text is 399 - 60 - 8 - 56 = 275 wide.
    const QRect text(textLeft, content.top(), content.right() - chip.width() - 8 - textLeft, content.height());
    const TextStyle title = AppTextStyles::title(context);
    const TextStyle body = AppTextStyles::body(context);
    const QFont bodyFont = body.font(painter->font());
    const int bodyLine = QFontMetrics(bodyFont).lineSpacing();
    const QString codes = codesLine(*p);
    // The card is measured without the room its buttons take; narrow cards drop the codes.
    const bool showCodes = option.rect.width() - 16 >= 360 && !codes.isEmpty();
    const int linesBelow = showCodes ? 2 : 1;
    // The lines below get their room first, and the name takes the rest, up to three lines. With a
    // height of 100, body lines of 20 and title lines of 24, a card with codes leaves the name 60;
    // without codes 80 are free, of which it takes 72, and the block starts 4 lower to stay
    // centred.
    const int titleRoom = qMax(0, text.height() - linesBelow * bodyLine);
    const int titleHeight = qMin(titleRoom, QFontMetrics(title.font(painter->font())).lineSpacing() * 3);
    const int used = titleHeight + linesBelow * bodyLine;
    int y = text.top() + qMax(0, (text.height() - used) / 2);
    // y moves by what drawWrapped returns, not by the height reserved for the name, and the lines
    // below follow from there.
    y += drawWrapped(painter, QRect(text.left(), y, text.width(), titleHeight), name, title.font(painter->font()),
                     title.color, 3);
    if (showCodes) y += drawLine(painter, QRect(text.left(), y, text.width(), bodyLine), codes, bodyFont, body.color);
    drawLine(painter, QRect(text.left(), y, text.width(), bodyLine),
             QStringLiteral("Sale: ") + formats::money(p->salePrice) + QStringLiteral(" | Purchase: ") +
                 formats::money(p->purchasePrice),
             bodyFont, body.color);
    listkit::StatusBadge::paint(painter, QPoint(content.right() - chip.width(), content.center().y() - chip.height() / 2),
                                p->status, chipFont);
}

ProductTile::ProductTile(std::shared_ptr<listkit::SelectedLanguage> language, QObject* parent)
    : ItemDelegate(Shape::tile, parent), _language(std::move(language)) {}

// Unlike the card, the tile fills its text from the top, gives SKU and barcode a line each and
// leaves out the purchase price.
void ProductTile::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                               const QStyleOptionViewItem& option) const {
    const Product* p = listkit::ItemListModel<Product>::itemAt(index);
    if (!p) return;
    const QWidget* context = option.widget;
    const ThemeData& theme = AppTheme::current();
    const QString name = p->getName(languageOf(_language));
    const int avatar = 40;
    drawAvatar(painter, QPoint(content.left(), content.top() + 4), avatar, theme.primaryTint, theme.primaryText,
               ProductCard::avatarText(name), false);

    const QFont chipFont = listkit::StatusBadge::font(11, painter->font());
    const QSize chip = listkit::StatusBadge::size(p->status, chipFont);
    const int textLeft = content.left() + avatar + 12;
    const QRect text(textLeft, content.top(), content.right() - chip.width() - 8 - textLeft, content.height());
    const TextStyle title = AppTextStyles::title(context);
    const TextStyle body = AppTextStyles::body(context);
    const QFont bodyFont = body.font(painter->font());
    const int bodyLine = QFontMetrics(bodyFont).lineSpacing();
    QStringList lines;
    if (p->sku && !p->sku->isEmpty()) lines << QStringLiteral("SKU: ") + *p->sku;
    if (p->barcode && !p->barcode->isEmpty()) lines << QStringLiteral("BAR: ") + *p->barcode;
    lines << QStringLiteral("Sale: ") + formats::money(p->salePrice);
    // The name keeps at least one line even where the other lines would fill the whole height;
    // those give way in the loop below.
    const int titleRoom = qMax(QFontMetrics(title.font(painter->font())).lineSpacing(),
                               text.height() - int(lines.size()) * bodyLine);
    int y = text.top();
    y += drawWrapped(painter, QRect(text.left(), y, text.width(), titleRoom), name, title.font(painter->font()),
                     title.color, 3);
    for (const QString& line : lines) {
        // An overhang of about two pixels is allowed. With top 0 and height 60 the limit is 61:
        // after a name 24 high, a first line of 20 ends at 44 and is drawn, while a second would
        // end at 64 and is dropped with all that follow.
        if (y + bodyLine > text.bottom() + 2) break;
        y += drawLine(painter, QRect(text.left(), y, text.width(), bodyLine), line, bodyFont, body.color);
    }
    listkit::StatusBadge::paint(painter, QPoint(content.right() - chip.width(), content.center().y() - chip.height() / 2),
                                p->status, chipFont);
}
