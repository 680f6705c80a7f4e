#pragma once
// StockCard (grid) and StockTile (list): one stock row painted: a box badge, the product's
// name, sku and category in the list's language, and at the end the quantity with two
// decimals over its label, both in the colour of the stock level.
#include "core/listkit/item_delegate.h"
#include "core/listkit/language_menu_button.h"
#include "core/theme/app_theme.h"

#include <QColor>

#include <memory>

class StockItemDelegate : public listkit::ItemDelegate {
public:
    StockItemDelegate(Shape shape, std::shared_ptr<listkit::SelectedLanguage> language);

    // Red at 0 or less, orange below 5, green from 5, in the theme's shades for text.
    static QColor levelColor(double quantity, const ThemeData& theme = AppTheme::current());
    // "Out", "Low", "Available", or their Malayalam texts when `code` is "ml".
    static QString _getStockLabel(double quantity, const QString& code);

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;

private:
    std::shared_ptr<listkit::SelectedLanguage> _language;
};

class StockCard : public StockItemDelegate {
public:
    explicit StockCard(std::shared_ptr<listkit::SelectedLanguage> language)
        : StockItemDelegate(Shape::card, std::move(language)) {}
};

class StockTile : public StockItemDelegate {
public:
    explicit StockTile(std::shared_ptr<listkit::SelectedLanguage> language)
        : StockItemDelegate(Shape::tile, std::move(language)) {}
};
