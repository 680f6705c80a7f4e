#pragma once
// CustomerListScreen ("/pos/customers"): the customers on the shared list screen, with
// CustomerCard / CustomerTile and CustomerFormScreen.
#include "core/listkit/list_screen.h"

class CustomerListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit CustomerListScreen(QWidget* parent = nullptr);
    static listkit::ListDescriptor descriptor();
};
