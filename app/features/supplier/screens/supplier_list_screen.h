#pragma once
// SupplierListScreen ("/shop/suppliers"): the suppliers on the shared list screen, with
// SupplierCard / SupplierTile and SupplierFormScreen.
#include "core/listkit/list_screen.h"

class SupplierListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit SupplierListScreen(QWidget* parent = nullptr);
    static listkit::ListDescriptor descriptor();
};
