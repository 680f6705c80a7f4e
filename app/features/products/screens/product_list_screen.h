#pragma once
// ProductListScreen ("/shop/products"): the product master list on the shared list screen,
// with the language menu, cards from a desktop-wide window and tiles below it, and the
// product form for adding and editing.
#include "core/listkit/list_screen.h"

class ProductListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit ProductListScreen(QWidget* parent = nullptr);

    static listkit::ListDescriptor descriptor();
};
