#pragma once
// What one list screen says about itself: its texts, its icons and which parts of the shared
// list screen it shows. Everything else (layout, grid or tiles, refresh, paging, the sync
// button and header, the delete confirmation) is the kit's.
#include <QString>

namespace listkit {

struct ListDescriptor {
    QString title;          // "Products"
    QString searchHint;     // "Search product"
    QString addLabel;       // "Add Product"; empty: no add button
    QString addIcon;        // Material icon name: "inventory_2"
    QString errorText;      // "Failed to load products"
    QString emptyText;      // "No products found"
    // The noun of the header's progress line ("Syncing 2 / 5 products"); empty: the line ends
    // with the numbers. Every synchronised list has the header.
    QString headerNoun;
    QString syncTooltip = QStringLiteral("Sync"); // "Syncing..." while the list synchronises
    bool showSyncButton = true;
    bool showLanguageMenu = false;
    // The delete confirmation: its title ("Delete Product"); the message names the item.
    // Empty: the item is deleted without asking.
    QString deleteTitle;
    // The confirmation's question; empty: "Are you sure you want to delete "<name>"?".
    QString deleteMessage;
    // Whether the card and tile or the list own the confirmation. Both ask the same way; the
    // difference is only which side is told the answer (see ListScreen::confirmAndDelete).
    bool confirmInItem = true;
};

} // namespace listkit
