/*
 * Lets the counter choose a customer or a branch from a list in a dialog. Both dialogs fill a
 * PickerListModel with rows, painted by one kind of delegate, and turn the chosen row back into an
 * entry of their own list. In the customer dialog row 0 is the walk-in customer, so position n of
 * _shown is row n + 1; _refilter and chooseRow must agree on that offset. Choosing a customer
 * closes its dialog, while the branch dialog only emits branchChosen and leaves the closing to the
 * receiver.
 */
#include "features/sales/screens/pos_pickers.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/search_field.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace {

// Title and, when there is one, the subtitle under it in grey.
class PickerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& theme = AppTheme::current();
        painter->save();
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus))
            painter->fillRect(option.rect, theme.selection);
        else if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, theme.divider.lighter(120));
        const QRect inner = option.rect.adjusted(16, 4, -16, -4);
        const QString subtitle = index.data(PickerListModel::SubtitleRole).toString();
        painter->setPen(theme.onSurface);
        painter->setFont(option.font);
        const QFontMetrics fm(option.font);
        if (subtitle.isEmpty()) {
            painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        } else {
            // The title sits at the bottom of the upper half and the subtitle at the top of the
            // lower, so they meet in the middle. A row 48 high leaves 40 inside the margins, 20
            // for each.
            painter->drawText(QRect(inner.left(), inner.top(), inner.width(), inner.height() / 2),
                              Qt::AlignLeft | Qt::AlignBottom, index.data().toString());
            painter->setPen(theme.onSurfaceVariant);
            painter->drawText(QRect(inner.left(), inner.top() + inner.height() / 2, inner.width(), inner.height() / 2),
                              Qt::AlignLeft | Qt::AlignTop, subtitle);
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int line = QFontMetrics(option.font).height();
        // A font line of 16 gives 36 for a title alone and 48 with a subtitle, which leaves room
        // for paint's margins of 4 above and below.
        return {200, index.data(PickerListModel::SubtitleRole).toString().isEmpty() ? line + 20 : 2 * line + 16};
    }
};

QListView* pickerList(PickerListModel* model, QWidget* parent) {
    auto* list = new QListView(parent);
    list->setModel(model);
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    list->setItemDelegate(new PickerDelegate(list));
    // Rows with and without a subtitle differ in height, so one row's size must not stand for the
    // rest.
    list->setUniformItemSizes(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    return list;
}

} // namespace

void PickerListModel::setRows(QList<Row> rows) {
    // The reset makes an attached view drop its current index with the old rows, so a caller sets
    // the current row after this call, not before.
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

int PickerListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(_rows.size()); }

QVariant PickerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const Row& r = _rows.at(index.row());
    if (role == Qt::DisplayRole) return r.title;
    if (role == SubtitleRole) return r.subtitle;
    if (role == Qt::AccessibleTextRole) return r.subtitle.isEmpty() ? r.title : r.title + QStringLiteral(", ") + r.subtitle;
    return {};
}

Customer makeWalkInCustomer() {
    // One reading of the clock serves both the uuid and updatedAt, so they agree: at 1700000000000
    // the uuid is "walkin-1700000000000".
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Customer c;
    c.uuid = QStringLiteral("walkin-") + QString::number(now);
    c.name = QStringLiteral("Walk-in Customer");
    c.phone = QStringLiteral("00000000");
    c.updatedAt = now;
    c.deleted = false;
    return c;
}

CustomerPickerDialog::CustomerPickerDialog(QList<Customer> customers, bool canAdd, QWidget* parent)
    : QDialog(parent), _customers(std::move(customers)) {
    setWindowTitle(QStringLiteral("Select Customer"));
    setAccessibleName(QStringLiteral("Select Customer"));
    resize(350, 400);
    _search = new widgets::SearchField(QStringLiteral("Search customer..."));
    _model = new PickerListModel(this);
    _list = pickerList(_model, this);
    _list->setAccessibleName(QStringLiteral("Customers"));
    _empty = new widgets::TextLabel(QStringLiteral("No customers found"));
    AppTextStyles::bind(_empty, AppTextStyles::Kind::caption);
    _empty->setAlignment(Qt::AlignCenter);
    _add = new QPushButton(widgets::materialIcon(QStringLiteral("add"), AppTheme::current().primary, 20),
                           QStringLiteral("New Customer"));
    _add->setAccessibleName(QStringLiteral("New Customer"));
    // Buttons in a QDialog are auto-default, and Enter could press this one; Enter is kept for
    // choosing a row.
    _add->setAutoDefault(false);
    _add->setVisible(canAdd);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_search);
    layout->addWidget(_list, 1);
    layout->addWidget(_empty);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(_add);
    layout->addLayout(actions);

    _search->installEventFilter(this);
    connect(_search, &QLineEdit::textChanged, this, &CustomerPickerDialog::_refilter);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& i) { chooseRow(i.row()); });
    connect(_list, &QListView::activated, this, [this](const QModelIndex& i) { chooseRow(i.row()); });
    connect(_add, &QPushButton::clicked, this, &CustomerPickerDialog::newCustomerRequested);
    // Waits until the layout has given _empty its parent: showing a label without one would open
    // it as a window.
    _refilter();
    _search->setFocus();
}

void CustomerPickerDialog::setCustomers(QList<Customer> customers) {
    _customers = std::move(customers);
    // The search text stays, so the new list is filtered by it at once.
    _refilter();
}

void CustomerPickerDialog::_refilter() {
    const QString needle = _search->text().trimmed().toLower();
    _shown.clear();
    // An empty needle is contained in every name, so a blank search shows everyone. Searching " AN
    // " among Anna, Bob and Hanna looks for "an" and puts Anna and Hanna in rows 1 and 2.
    for (const Customer& c : _customers)
        if (c.name.toLower().contains(needle)) _shown.append(c);
    QList<PickerListModel::Row> rows;
    rows.reserve(_shown.size() + 1);
    rows.append({QStringLiteral("Walk-in Customer"), QString()});
    for (const Customer& c : _shown) rows.append({c.name, c.phone});
    _model->setRows(std::move(rows));
    _empty->setVisible(_shown.isEmpty());
    // Enter in the search chooses the first customer found. When none is, no row is current
    // and Enter chooses nothing: Walk-in Customer is chosen only by going to it.
    _list->setCurrentIndex(_shown.isEmpty() ? QModelIndex() : _model->index(1));
}

bool CustomerPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down) {
            // With no customer found no row is current, so Down goes to row 0. Otherwise the first
            // customer found stays current and Down only moves the focus.
            if (!_list->currentIndex().isValid()) _list->setCurrentIndex(_model->index(0));
            _list->setFocus();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is taken even when no row is current, so it does not go on to the dialog.
            if (_list->currentIndex().isValid()) chooseRow(_list->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A row past the end leaves the dialog open: with two customers shown, row 2 gives _shown.at(1)
// and row 3 returns.
void CustomerPickerDialog::chooseRow(int row) {
    if (row == 0) _chosen = makeWalkInCustomer();
    else if (row - 1 < _shown.size()) _chosen = _shown.at(row - 1);
    else return;
    accept();
}

void CustomerPickerDialog::chooseCustomer(const Customer& customer) {
    _chosen = customer;
    accept();
}

BranchPickerDialog::BranchPickerDialog(QList<Branch> branches, QWidget* parent)
    : QDialog(parent), _branches(std::move(branches)) {
    setWindowTitle(QStringLiteral("Select Branch"));
    setAccessibleName(QStringLiteral("Select Branch"));
    resize(300, 320);
    auto* model = new PickerListModel(this);
    QList<PickerListModel::Row> rows;
    // Rows follow the order of _branches, so a row number is directly a position there, with no
    // offset.
    for (const Branch& b : _branches) rows.append({b.name, QString()});
    model->setRows(rows);
    _list = pickerList(model, this);
    _list->setAccessibleName(QStringLiteral("Branches"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_list);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& i) { chooseRow(i.row()); });
    connect(_list, &QListView::activated, this, [this](const QModelIndex& i) { chooseRow(i.row()); });
    if (!_branches.isEmpty()) _list->setCurrentIndex(model->index(0));
    _list->setFocus();
}

void BranchPickerDialog::chooseRow(int row) {
    // One press can arrive as both clicked and activated, depending on the style. Once a branch is
    // chosen later calls are ignored, so branchChosen is emitted only once.
    if (row < 0 || row >= _branches.size() || _chosen) return;
    _chosen = _branches.at(row);
    emit branchChosen(*_chosen);
}
