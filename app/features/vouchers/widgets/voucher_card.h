#pragma once
// ReceiptCard / ReceiptTile and PaymentCard / PaymentTile: one voucher card template with the
// kind's row of the screens' traits. Left to right: a round badge in the kind's colour at
// 15 % with its icon; the title (voucherTitle), for payments the account head's name in
// blue, the note when there is one, the date (1/1/2020); the amount in the kind's colour.
#include "core/format/formats.h"
#include "core/listkit/item_delegate.h"
#include "core/listkit/item_list_model.h"
#include "core/theme/app_text_styles.h"
#include "features/vouchers/voucher_screen_traits.h"

#include <QPainter>

template <class T>
class VoucherCard : public listkit::ItemDelegate {
public:
    using Record = MoneyVoucher<T>;

    explicit VoucherCard(Shape shape, QObject* parent = nullptr) : ItemDelegate(shape, parent) {}
    int tileHeight() const override { return 104; }

    // The account head's line of a payment card; empty when none is shown.
    static QString headLine(const Record& v) {
        const VoucherListTexts& texts = VoucherScreenTraits<T>::listTexts();
        if (texts.headInTitle || !v.accountHead) return {};
        return v.accountHead->name;
    }

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override {
        const Record* v = listkit::ItemListModel<Record>::itemAt(index);
        if (!v) return;
        const VoucherListTexts& texts = VoucherScreenTraits<T>::listTexts();
        const QWidget* context = option.widget;
        const bool card = shape() == Shape::card;

        // Texts take the screen's font, not the icon font the badge leaves set.
        const QFont base = painter->font();
        const int badge = card ? 44 : 40;
        QColor fill = texts.colour;
        fill.setAlphaF(0.15);
        drawAvatar(painter, QPoint(content.left(), content.center().y() - badge / 2), badge, fill, texts.colour,
                   texts.icon, true);

        const TextStyle title = AppTextStyles::title(context);
        QFont amountFont = title.font(base);
        amountFont.setWeight(QFont::Bold);
        const QString amount = formats::money(v->amount);
        const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
        painter->setFont(amountFont);
        painter->setPen(texts.colour);
        painter->drawText(QRect(content.right() - amountWidth, content.top(), amountWidth, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, amount);

        const int left = content.left() + badge + 12;
        const QRect column(left, content.top(), qMax(0, content.right() - amountWidth - 12 - left), content.height());
        const QFont titleFont = title.font(base);
        const TextStyle caption = AppTextStyles::caption(context);
        const QFont captionFont = caption.font(base);
        QFont headFont = captionFont;
        headFont.setWeight(QFont::DemiBold);
        const int titleLine = QFontMetrics(titleFont).lineSpacing();
        const int captionLine = QFontMetrics(captionFont).lineSpacing();
        const QString head = headLine(*v);
        const QString note = v->note.value_or(QString());
        // Lines in order; with little room each takes one line.
        const int rows = 1 + (head.isEmpty() ? 0 : 1) + (note.isEmpty() ? 0 : 1);
        const bool roomy = column.height() >= 2 * titleLine + (rows + 1) * captionLine;
        const int titleLines = roomy ? 2 : 1;
        const int headLines = roomy && card ? 2 : 1;
        const int noteLines = roomy ? 2 : 1;
        const int used = titleLine + captionLine * rows;
        int y = column.top() + qMax(0, (column.height() - used) / 2 - (roomy ? captionLine / 2 : 0));
        y += drawWrapped(painter, QRect(column.left(), y, column.width(), titleLine * titleLines), voucherTitle(*v),
                         titleFont, title.color, titleLines);
        if (!head.isEmpty())
            y += drawWrapped(painter, QRect(column.left(), y, column.width(), captionLine * headLines), head, headFont,
                             texts.colour, headLines);
        if (!note.isEmpty())
            y += drawWrapped(painter, QRect(column.left(), y, column.width(), captionLine * noteLines), note,
                             captionFont, caption.color, noteLines);
        drawLine(painter, QRect(column.left(), y, column.width(), captionLine), formats::dayMonthYear(v->date),
                 captionFont, caption.color);
    }
};

using ReceiptCard = VoucherCard<ReceiptTraits>;
using PaymentCard = VoucherCard<PaymentTraits>;
