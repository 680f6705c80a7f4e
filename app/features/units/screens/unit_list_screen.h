#pragma once
// UnitListScreen ("/shop/units"): the unit list on the shared list screen, with the unit form.
#include "core/listkit/list_screen.h"

class UnitListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit UnitListScreen(QWidget* parent = nullptr);
    static listkit::ListDescriptor descriptor();
};
