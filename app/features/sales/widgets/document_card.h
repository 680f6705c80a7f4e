#pragma once
// The card (grid) and tile (list) of a customer or supplier document: sales, sale returns,
// estimates, purchases and purchase returns. Left to right: a round tinted badge with the
// kind's icon; the number, the party, the date (5/3/2025) and the payment label; the total
// ("₹" and two decimals) in the kind's colour; the kit's menu button. Missing numbers and
// parties show "-".
#include "core/listkit/item_delegate.h"
#include "core/listkit/item_list_model.h"

#include <QColor>
#include <QDateTime>

#include <functional>
#include <optional>

// What a card shows of one document.
struct DocumentSummary {
    std::optional<QString> number;
    std::optional<QString> party;
    QDateTime date;
    QString paymentLabel; // the account head's name, "Cash", or empty for none
    double total = 0;

    QString numberText() const { return number && !number->isEmpty() ? *number : QStringLiteral("-"); }
    QString partyText() const { return party && !party->isEmpty() ? *party : QStringLiteral("-"); }
    // What a screen reader says of the card.
    QString describe() const;
};

// How a kind's cards look.
struct DocumentCardStyle {
    QString icon;          // Material icon name of the badge: "point_of_sale"
    QColor accent;         // the badge; the total and the payment label as ink for the theme's cards
    int cardTitleLines = 2; // lines the number and the party may take on a card
    int tileTitleLines = 2; // and on a tile
};

class DocumentCard : public listkit::ItemDelegate {
    Q_OBJECT
public:
    using SummaryAt = std::function<std::optional<DocumentSummary>(const QModelIndex&)>;

    DocumentCard(Shape shape, DocumentCardStyle style, SummaryAt summary, QObject* parent = nullptr);
    int tileHeight() const override { return 104; }
    const DocumentCardStyle& style() const { return _style; }

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;

private:
    DocumentCardStyle _style;
    SummaryAt _summary;
};

// Reads a row of an ItemListModel<Model> as a summary.
template <class Model>
DocumentCard::SummaryAt documentSummaryAt(DocumentSummary (*summary)(const Model&)) {
    return [summary](const QModelIndex& index) -> std::optional<DocumentSummary> {
        const Model* m = listkit::ItemListModel<Model>::itemAt(index);
        if (!m) return std::nullopt;
        return summary(*m);
    };
}
