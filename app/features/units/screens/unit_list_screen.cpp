/*
 * Sets up the unit list by handing the shared list screen its texts, a binding over the unit
 * controller, a card and a tile delegate, and a form factory. The binding is made from the watched
 * controller, and the form factory later finds the unit of a row through that same binding.
 */
#include "features/units/screens/unit_list_screen.h"

#include "features/units/screens/unit_form_screen.h"
#include "features/units/unit_provider.h"
#include "features/units/widgets/unit_card.h"

namespace {
using UnitListBinding = listkit::ControllerBinding<UnitController>;
}

listkit::ListDescriptor UnitListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Units");
    d.searchHint = QStringLiteral("Search unit");
    d.addLabel = QStringLiteral("Add Unit");
    d.addIcon = QStringLiteral("straighten");
    d.errorText = QStringLiteral("Failed to load units");
    d.emptyText = QStringLiteral("No units found");
    d.headerNoun = QStringLiteral("units");
    d.deleteTitle = QStringLiteral("Delete Unit");
    return d;
}

UnitListScreen::UnitListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(unitProvider, screen);
              return std::make_unique<UnitListBinding>(
                  controller, [](const Unit& u, const QString&) { return u.name; },
                  [](const Unit& u, const QString&) {
                      return u.name + QStringLiteral(", Code: ") + u.code +
                             (u.status ? QStringLiteral(", ACTIVE") : QStringLiteral(", INACTIVE"));
                  });
          },
          new UnitCard, new UnitTile,
          [this](int row) -> QWidget* {
              // A negative row opens the empty form that adds a unit. The cast below holds because
              // the factory above makes no other type of binding. With 3 units, rows 0 to 2 edit,
              // and row 3 yields nullptr instead of a form.
              if (row < 0) return new UnitFormScreen;
              auto& items = static_cast<UnitListBinding&>(binding()).itemModel();
              if (row >= items.rowCount()) return nullptr;
              return new UnitFormScreen(items.item(row));
          },
          nullptr, parent) {
    setObjectName(QStringLiteral("UnitListScreen"));
}
