#pragma once
// The list of held bills of one kind ("Held Sales", "Held Estimates", "Held Purchases"), shared
// by the forms and the counter screens. One row per entry: "Invoice: " and its number ("Draft"
// when it has none), under it "Items: " and its line count; an entry that cannot be read shows
// as "Unreadable held entry". Enter or a click on a row closes the
// dialog with that entry; Escape or closing the window chooses nothing.
//
//   QCoro::Task<std::optional<HeldEntry>> choosing = saleswidgets::chooseHeldBill(this, &HeldBillKind::sales());
//   if (auto entry = co_await choosing) resume(*entry);
#include "features/sales/held_bills.h"

#include <QDialog>

#include <optional>
#include <qcoro/qcorotask.h>

class QListWidget;

namespace saleswidgets {

struct HeldListTexts {
    QString title; // "Held Sales"
    QString empty; // "No held sales"
};
HeldListTexts heldListTexts(const HeldBillKind& kind);

class HeldBillsDialog : public QDialog {
    Q_OBJECT
public:
    HeldBillsDialog(const HeldBillKind& kind, QList<HeldEntry> entries, QWidget* parent = nullptr);

    QListWidget* list() const { return _list; }
    // The entry the dialog closed with; none until a row was taken.
    const std::optional<HeldEntry>& chosen() const { return _chosen; }
    // Takes the entry at `row` and closes the dialog (what Enter and a click do).
    void choose(int row);

    // The row's texts: "Invoice: INV-B1-00002" / "Invoice: Draft" and "Items: 3".
    static QString titleOf(const HeldBill& bill);
    static QString subtitleOf(const HeldBill& bill);
    // The row of an entry that cannot be read.
    static QString unreadableText();

private:
    QList<HeldEntry> _entries;
    QListWidget* _list;
    std::optional<HeldEntry> _chosen;
};

// Reads the kind's held list (with the unreadable entries when `withUnreadable`). Empty: the
// kind's empty text in a snack bar over `parent`, and none. Otherwise the dialog, modal; the
// chosen entry, or none when it was closed without one or went with `parent`.
QCoro::Task<std::optional<HeldEntry>> chooseHeldBill(QWidget* parent, const HeldBillKind* kind,
                                                     bool withUnreadable = false);

} // namespace saleswidgets
