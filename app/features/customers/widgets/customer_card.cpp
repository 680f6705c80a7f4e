#include "features/customers/widgets/customer_card.h"

#include "core/listkit/item_list_model.h"
#include "core/listkit/card_lines.h"
#include "core/theme/app_text_styles.h"
#include "features/customers/customer_model.h"

#include <QPainter>

void CustomerCard::paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const Customer* c = listkit::ItemListModel<Customer>::itemAt(index);
    if (!c) return;
    const bool card = shape() == Shape::card;
    const listkit::CardFonts text(option.widget, painter->font());
    const int diameter = 40;
    const QRect rest = listkit::paintInitialAvatar(painter, content, c->name, diameter, card);
    const bool withEmail = c->email && !c->email->isEmpty() && (!card || cardRect(option.rect).width() >= 360);
    QList<listkit::CardLine> lines;
    lines << listkit::CardLine{c->name, text.title, text.titleColor, card ? 2 : 3};
    lines << listkit::CardLine{card ? c->phone : QString(QStringLiteral("📞 ") + c->phone), text.body, text.bodyColor, card ? 2 : 1};
    if (withEmail)
        lines << listkit::CardLine{card ? *c->email : QString(QStringLiteral("✉️ ") + *c->email), text.body, text.bodyColor,
                                    card ? 2 : 1};
    listkit::paintCardLines(painter, rest, lines, card);
}
