/*
 * Paints one customer in a list cell. textLines picks the lines for the shape and width, and
 * paintContent draws the avatar and stacks those lines beside it.
 */
#include "features/customers/widgets/customer_card.h"

#include "core/listkit/item_list_model.h"
#include "core/listkit/card_lines.h"
#include "core/theme/app_text_styles.h"
#include "features/customers/customer_model.h"

#include <QPainter>

QStringList CustomerCard::textLines(const Customer& c, Shape shape, int cardWidth) {
    const bool card = shape == Shape::card;
    QStringList lines{c.name, card ? c.phone : QStringLiteral("📞 ") + c.phone};
    // The limit of 360 binds the card only: at 359 a card drops the e-mail, while a tile keeps it
    // at every width.
    if (c.email && !c.email->isEmpty() && (!card || cardWidth >= 360))
        lines << (card ? *c.email : QStringLiteral("✉️ ") + *c.email);
    return lines;
}

void CustomerCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const Customer* c = listkit::ItemListModel<Customer>::itemAt(index);
    // An index without a customer leaves the content empty.
    if (!c) return;
    const bool card = shape() == Shape::card;
    const listkit::CardFonts text(option.widget, option.font);
    const QRect rest = listkit::paintInitialAvatar(painter, content, c->name, 40, card);
    // The width tested is that of the whole card rectangle, not of the smaller content area passed
    // in.
    const QStringList texts = textLines(*c, shape(), cardRect(option.rect).width());
    QList<listkit::CardLine> lines{{texts.first(), text.title, text.titleColor, card ? 2 : 3}};
    for (const QString& line : texts.mid(1)) lines << listkit::CardLine{line, text.body, text.bodyColor, card ? 2 : 1};
    listkit::paintCardLines(painter, rest, lines, card);
}
