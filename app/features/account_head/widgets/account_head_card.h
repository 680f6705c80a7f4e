#pragma once
// AccountHeadCard (a cell of the desktop grid) and AccountHeadTile (a row of the narrow
// list): a round avatar with the name's first letter in capitals ("?" for an empty name),
// the name (at most three lines on a card) and the type chip: the type in capitals in its
// colour on a 10 % tint (income green, expense red, asset blue, liability orange, any other
// grey). The card ignores a tap (its edit and delete buttons act); a tap on the tile edits.
// The delete confirmation is the list's.
#include "core/listkit/item_delegate.h"
#include "core/theme/app_theme.h"

class AccountHeadCard : public listkit::ItemDelegate {
    Q_OBJECT
public:
    explicit AccountHeadCard(Shape shape = Shape::card, QObject* parent = nullptr);
    int tileHeight() const override { return 84; }
    // The type's colour in `theme`: deep shades on the light theme, light ones on the dark,
    // so that the chip's text reads at 4.5:1 or more on its tint over a card.
    static QColor typeColor(const QString& type, const ThemeData& theme);
    // The chip's tint of that colour (drawn over the card).
    static constexpr double chipTint = 0.10;

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;
};
