#pragma once
// UserListScreen ("/shop/users"): the shop's users, page by page from the server, with the
// user form. Deleting asks first; a failed delete comes up in a snack bar.
#include "core/listkit/list_screen.h"

class UserController;

class UserListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit UserListScreen(QWidget* parent = nullptr);
    static listkit::ListDescriptor descriptor();
    std::shared_ptr<UserController> controller() const;
};
