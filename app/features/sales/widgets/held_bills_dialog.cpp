/*
 * Shows held bills as a list and hands back the one taken. chooseHeldBill() reads the entries,
 * skips the dialog when there are none, and otherwise suspends until the dialog is answered. The
 * dialog keeps its own entries and makes one row from each in the same order, so a row number is
 * also an index into them; choose() relies on this to store the entry before it accepts.
 */
#include "features/sales/widgets/held_bills_dialog.h"
#include "core/theme/app_theme.h"

#include "core/widgets/dialog_result.h"
#include "core/widgets/snack_bar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace saleswidgets {

HeldListTexts heldListTexts(const HeldBillKind& kind) { return {kind.listTitle, kind.emptyText}; }

QString HeldBillsDialog::titleOf(const HeldBill& bill) {
    // A bill without a number and one with an empty number both come out as "Draft".
    const QString number = bill.number.value_or(QString());
    return QStringLiteral("Invoice: ") + (number.isEmpty() ? QStringLiteral("Draft") : number);
}

QString HeldBillsDialog::subtitleOf(const HeldBill& bill) {
    return QStringLiteral("Items: ") + QString::number(bill.items.size());
}

HeldBillsDialog::HeldBillsDialog(const HeldBillKind& kind, QList<HeldEntry> entries, QWidget* parent)
    : QDialog(parent), _entries(std::move(entries)), _list(new QListWidget(this)) {
    const HeldListTexts texts = heldListTexts(kind);
    setObjectName(QStringLiteral("HeldBillsDialog"));
    setWindowTitle(texts.title);
    setAccessibleName(texts.title);
    setFixedWidth(350);
    auto* heading = new widgets::TextLabel(texts.title, this);
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.25);
    f.setBold(true);
    heading->setFont(f);
    _list->setAccessibleName(texts.title);
    _list->setUniformItemSizes(true);
    _list->setSpacing(2);
    // Loops over the member, since the entries parameter has been moved from. An unreadable entry
    // still gets its row; leaving it out would shift the later rows off their entries.
    for (const HeldEntry& e : _entries) {
        if (!e.readable) {
            auto* item = new QListWidgetItem(unreadableText(), _list);
            item->setData(Qt::AccessibleTextRole, unreadableText());
            item->setForeground(AppTheme::current().errorText);
            continue;
        }
        auto* item = new QListWidgetItem(titleOf(e.bill) + QLatin1Char('\n') + subtitleOf(e.bill), _list);
        item->setData(Qt::AccessibleTextRole, titleOf(e.bill) + QStringLiteral(", ") + subtitleOf(e.bill));
    }
    // With a current row from the start, Enter can take the first entry without an arrow key.
    if (_list->count() > 0) _list->setCurrentRow(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(_list);
    // A click or Enter on a row takes it.
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(_list->row(item)); });
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(_list->row(item)); });
    _list->setFocus();
}

void HeldBillsDialog::choose(int row) {
    if (row < 0 || row >= _entries.size()) return;
    _chosen = _entries.at(row);
    accept();
}

QString HeldBillsDialog::unreadableText() { return QStringLiteral("Unreadable held entry"); }

QCoro::Task<std::optional<HeldEntry>> chooseHeldBill(QWidget* parent, const HeldBillKind* kind, bool withUnreadable) {
    QList<HeldEntry> entries = withUnreadable ? HeldBills::readAll(*kind) : HeldBills::read(*kind);
    if (entries.isEmpty()) {
        widgets::showSnackBar(parent, heldListTexts(*kind).empty);
        co_return std::nullopt;
    }
    // The dialog is a child of parent and may be destroyed with it during the wait; the QPointer
    // then reads null.
    QPointer<HeldBillsDialog> dialog = new HeldBillsDialog(*kind, std::move(entries), parent);
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    // An empty answer also differs from Accepted, so this test covers it too.
    if (!dialog || answer != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->chosen();
}

} // namespace saleswidgets
