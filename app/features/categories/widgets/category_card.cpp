/*
 * Draws one category: a round badge on the left, and beside it the name with the status chip
 * beneath. One paint routine serves both shapes, which differ in badge size and vertical
 * placement. The name is looked up at each paint in the language then selected, so a repaint is
 * enough to show another language.
 */
#include "features/categories/widgets/category_card.h"

#include "core/listkit/item_list_model.h"
#include "core/listkit/status_badge.h"
#include "core/theme/app_text_styles.h"
#include "features/categories/category_model.h"

#include <QPainter>

using listkit::StatusBadge;

CategoryCard::CategoryCard(std::shared_ptr<listkit::SelectedLanguage> language, Shape shape, QObject* parent)
    : ItemDelegate(shape, parent), _language(std::move(language)) {}

void CategoryCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const Category* c = listkit::ItemListModel<Category>::itemAt(index);
    if (!c) return;
    const bool card = shape() == Shape::card;
    const int badge = card ? 44 : 40;
    // A card centres the badge: with content 100 high from 0, the centre is 49 and the badge
    // starts at 49 - 22 = 27. A tile keeps it near the top.
    const int top = card ? content.center().y() - badge / 2 : content.top() + 4;
    drawAvatar(painter, QPoint(content.left(), top), badge, StatusBadge::tint(c->status), StatusBadge::color(c->status),
               QStringLiteral("category"), true);
    const TextStyle title = AppTextStyles::title(option.widget);
    const QFont titleFont = title.font(painter->font());
    const QFont chipFont = StatusBadge::font(int(AppTextStyles::caption(option.widget).size), painter->font());
    const QSize chip = StatusBadge::size(c->status, chipFont);
    const int left = content.left() + badge + 12;
    const QRect text(left, content.top(), content.right() - left, content.height());
    const QString name = c->getName(_language ? _language->state() : QStringLiteral("en"));
    const int lineHeight = QFontMetrics(titleFont).lineSpacing();
    // Three lines at most, or less where the chip and its gap need the room: with lines of 20, a
    // chip of 18 and a height of 70, the name gets 48 and not 60.
    const int titleRoom = qMin(3 * lineHeight, text.height() - chip.height() - 4);
    // The name's height as drawn, to centre the column in a card.
    QRect measured = QFontMetrics(titleFont).boundingRect(QRect(0, 0, text.width(), titleRoom),
                                                          Qt::TextWordWrap, name);
    // An empty name still counts as one line, and a long one is capped at the room it may be drawn
    // in.
    const int used = qMin(titleRoom, qMax(lineHeight, measured.height())) + 4 + chip.height();
    // The lower bound of 0 keeps a column taller than the card from starting above it.
    int y = card ? text.top() + qMax(0, (text.height() - used) / 2) : text.top();
    // The returned height moves y to the end of the drawn name, which puts the chip right below
    // it.
    y += drawWrapped(painter, QRect(text.left(), y, text.width(), titleRoom), name, titleFont, title.color, 3);
    StatusBadge::paint(painter, QPoint(text.left(), y + 4), c->status, chipFont);
}
