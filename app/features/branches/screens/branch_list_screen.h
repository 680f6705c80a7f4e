#pragma once
// BranchListScreen ("/shop/branches"): the branches on the shared list screen, with
// BranchCard / BranchTile and BranchFormScreen.
#include "core/listkit/list_screen.h"

class BranchListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit BranchListScreen(QWidget* parent = nullptr);
    static listkit::ListDescriptor descriptor();
};
