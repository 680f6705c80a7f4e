#pragma once
// CategoryCard (a grid cell) and CategoryTile (a row of the narrow list): a round badge in
// the status colour's tint holding a category icon, the name in the list's language (at most
// three lines) and the status chip.
#include "core/listkit/item_delegate.h"
#include "core/listkit/language_menu_button.h"

#include <memory>

class CategoryCard : public listkit::ItemDelegate {
    Q_OBJECT
public:
    explicit CategoryCard(std::shared_ptr<listkit::SelectedLanguage> language, Shape shape = Shape::card,
                          QObject* parent = nullptr);
    int tileHeight() const override { return 84; }

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;

private:
    std::shared_ptr<listkit::SelectedLanguage> _language;
};

class CategoryTile : public CategoryCard {
    Q_OBJECT
public:
    explicit CategoryTile(std::shared_ptr<listkit::SelectedLanguage> language, QObject* parent = nullptr)
        : CategoryCard(std::move(language), Shape::tile, parent) {}
};
