/*
 * Sets up the shared list screen for branches. The base constructor receives the texts, a factory
 * that binds the branch controller to the screen, the two item delegates, and a function that
 * creates the form for a row.
 */
#include "features/branches/screens/branch_list_screen.h"

#include "features/branches/branch_provider.h"
#include "features/branches/screens/branch_form_screen.h"
#include "features/branches/widgets/branch_card.h"
#include "features/branches/widgets/branch_tile.h"

namespace {
using BranchListBinding = listkit::ControllerBinding<BranchController>;
}

listkit::ListDescriptor BranchListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Branches");
    d.searchHint = QStringLiteral("Search branch name");
    d.addLabel = QStringLiteral("Add Branch");
    d.addIcon = QStringLiteral("add_business");
    d.errorText = QStringLiteral("Failed to load branches");
    d.emptyText = QStringLiteral("No branches found");
    d.headerNoun = QStringLiteral("branches");
    d.deleteTitle = QStringLiteral("Delete Branch");
    // The list asks, with a fixed text; the card and tile only report the delete button.
    d.deleteMessage = QStringLiteral("Are you sure you want to delete this branch?");
    d.confirmInItem = false;
    return d;
}

BranchListScreen::BranchListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(branchProvider, screen);
              // The first function gives the name alone, the second adds what is set: "Main, 555,
              // High St", or "Main, High St" without a phone, so no stray comma appears.
              return std::make_unique<BranchListBinding>(
                  controller, [](const Branch& c, const QString&) { return c.name; },
                  [](const Branch& c, const QString&) { return c.name + (c.phone && !c.phone->isEmpty() ? QStringLiteral(", ") + *c.phone : QString()) + (c.address && !c.address->isEmpty() ? QStringLiteral(", ") + *c.address : QString()); });
          },
          new BranchCard, new BranchTile,
          [this](int row) -> QWidget* {
              // A negative row asks for an empty form, which adds a branch.
              if (row < 0) return new BranchFormScreen;
              // The cast holds only while the factory above creates exactly this binding type;
              // change both together.
              auto& items = static_cast<BranchListBinding&>(binding()).itemModel();
              // A row past the end, as after the list has shrunk, opens no form.
              if (row >= items.rowCount()) return nullptr;
              return new BranchFormScreen(items.item(row));
          },
          nullptr, parent) {
    setObjectName(QStringLiteral("BranchListScreen"));
}
