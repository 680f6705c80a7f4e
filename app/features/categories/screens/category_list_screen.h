#pragma once
// CategoryListScreen ("/shop/categories"): the category list on the shared list screen, with
// the language menu and the category form.
#include "core/listkit/list_screen.h"

class CategoryListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit CategoryListScreen(QWidget* parent = nullptr);
    static listkit::ListDescriptor descriptor();
};
