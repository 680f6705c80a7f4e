#pragma once
// AccountHeadListScreen ("/shop/accountheads"): the account heads on the shared list screen, with
// AccountHeadCard / AccountHeadTile and AccountHeadFormScreen.
#include "core/listkit/list_screen.h"

class AccountHeadListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit AccountHeadListScreen(QWidget* parent = nullptr);
    static listkit::ListDescriptor descriptor();
};
