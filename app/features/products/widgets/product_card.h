#pragma once
// ProductCard (a grid cell) and ProductTile (a row of the narrow list): how one product is
// drawn in the product list. Both show the name in the list's language with its first letter
// in a round avatar ("?" for no name), the prices and the status chip; the card adds the
// SKU and barcode line when it is at least 360 wide, the tile lists SKU, barcode and the sale
// price one under the other.
#include "core/listkit/item_delegate.h"
#include "core/listkit/language_menu_button.h"

#include <memory>

struct Product;

class ProductCard : public listkit::ItemDelegate {
    Q_OBJECT
public:
    explicit ProductCard(std::shared_ptr<listkit::SelectedLanguage> language, QObject* parent = nullptr);

    // The avatar's letter: the name's first character upper-cased, "?" when the name is empty.
    static QString avatarText(const QString& name);
    // "SKU: <sku> • BAR: <barcode>", each part only when not empty.
    static QString codesLine(const Product& product);

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;

private:
    std::shared_ptr<listkit::SelectedLanguage> _language;
};

class ProductTile : public listkit::ItemDelegate {
    Q_OBJECT
public:
    explicit ProductTile(std::shared_ptr<listkit::SelectedLanguage> language, QObject* parent = nullptr);
    int tileHeight() const override { return 104; }

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;

private:
    std::shared_ptr<listkit::SelectedLanguage> _language;
};
