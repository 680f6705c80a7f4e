/*
 * Sets up the user list by handing the shared list screen its texts, a paged binding over the user
 * controller, card and tile delegates, and a form factory. The binding gets small functions for a
 * user's key, name, spoken text and deletion. The form factory and controller() later reach the
 * users through that same binding.
 */
#include "features/users/screens/user_list_screen.h"

#include "core/listkit/paged_binding.h"
#include "features/users/screens/user_form_screen.h"
#include "features/users/user_provider.h"
#include "features/users/widgets/user_card.h"

namespace {
using UserListBinding = listkit::PagedBinding<UserController, User>;
}

listkit::ListDescriptor UserListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Users");
    d.searchHint = QStringLiteral("Search name or email");
    d.addLabel = QStringLiteral("Add User");
    d.addIcon = QStringLiteral("person_add");
    d.errorText = QStringLiteral("Failed to load users");
    d.emptyText = QStringLiteral("No users found");
    // User changes go straight to the server, so this list has nothing waiting to be synchronised.
    d.showSyncButton = false;
    d.deleteTitle = QStringLiteral("Delete User");
    d.deleteMessage = QStringLiteral("Are you sure you want to delete this user?");
    d.confirmInItem = false;
    return d;
}

UserListScreen::UserListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(userProvider, screen);
              return std::make_unique<UserListBinding>(
                  controller, [](const User& u) { return QString::number(u.id.value_or(0)); },
                  [](const User& u, const QString&) { return u.name; },
                  [](const User& u, const QString&) {
                      // The role and status words come from the delegate's own badges, so a change
                      // to a badge's text changes the spoken text with it.
                      return u.name + QStringLiteral(", ") + u.email + QStringLiteral(", ") +
                             UserItemDelegate::roleBadge(u.role).text + QStringLiteral(", ") +
                             UserItemDelegate::statusBadge(u.status).text;
                  },
                  [](std::shared_ptr<UserController> c, User u) { return c->del(u.id.value_or(0)); });
          },
          new UserCard, new UserTile,
          [this](int row) -> QWidget* {
              if (row < 0) return new UserFormScreen;
              auto& items = static_cast<UserListBinding&>(binding()).itemModel();
              // Checked against the users the item model holds at that moment: with 20 of them,
              // row 19 opens the form for editing and row 20 yields nullptr.
              if (row >= items.items().size()) return nullptr;
              return new UserFormScreen(items.item(row));
          },
          nullptr, parent) {
    setObjectName(QStringLiteral("UserListScreen"));
}

// The cast relies on the constructor's factory making a UserListBinding; a different binding type
// there has to be matched here.
std::shared_ptr<UserController> UserListScreen::controller() const {
    return static_cast<UserListBinding&>(binding()).controller();
}
