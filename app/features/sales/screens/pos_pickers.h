#pragma once
// The counter's pickers: "Select Customer" (a search, "Walk-in Customer", the customers whose
// name holds the search text, "New Customer") and "Select Branch" (the branches by name).
// Each is one list (model/view) in a dialog; the search has the focus when it opens, Down
// moves into the list, Enter chooses the current row, Esc closes without a choice. In the
// customer picker blanks round the search are ignored, the first customer found is the current
// row, and no row is current while the search finds no one (Enter then chooses nothing; Down
// reaches "Walk-in Customer").
#include "features/branches/branch_model.h"
#include "features/customers/customer_model.h"

#include <QAbstractListModel>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

class PickerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        QString title;
        QString subtitle;
    };
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<Row> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    enum Role { SubtitleRole = Qt::UserRole + 1 };

private:
    QList<Row> _rows;
};

// The walk-in customer of one choice: never stored, its uuid carries the time of the choice.
Customer makeWalkInCustomer();

class CustomerPickerDialog : public QDialog {
    Q_OBJECT
public:
    // `canAdd`: whether "New Customer" is offered.
    CustomerPickerDialog(QList<Customer> customers, bool canAdd, QWidget* parent = nullptr);

    // The choice once the dialog was accepted.
    const std::optional<Customer>& chosen() const { return _chosen; }

    QLineEdit* searchField() const { return _search; }
    QListView* listView() const { return _list; }
    QLabel* emptyLabel() const { return _empty; }
    QPushButton* newCustomerButton() const { return _add; }
    // The customers shown now (after "Walk-in Customer").
    const QList<Customer>& shown() const { return _shown; }

    // Chooses row `row` of the list (0 is "Walk-in Customer") and closes.
    void chooseRow(int row);
    // Chooses `customer` and closes (after "New Customer").
    void chooseCustomer(const Customer& customer);
    // The customer list after a reload.
    void setCustomers(QList<Customer> customers);

signals:
    void newCustomerRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _refilter();

    QList<Customer> _customers;
    QList<Customer> _shown;
    std::optional<Customer> _chosen;
    QLineEdit* _search;
    QListView* _list;
    PickerListModel* _model;
    QLabel* _empty;
    QPushButton* _add;
};

class BranchPickerDialog : public QDialog {
    Q_OBJECT
public:
    BranchPickerDialog(QList<Branch> branches, QWidget* parent = nullptr);
    QListView* listView() const { return _list; }
    // The chosen branch (set before `branchChosen` is emitted).
    const std::optional<Branch>& chosen() const { return _chosen; }
    void chooseRow(int row);

signals:
    // The screen loads the branch's number, then closes the dialog.
    void branchChosen(const Branch& branch);

private:
    QList<Branch> _branches;
    std::optional<Branch> _chosen;
    QListView* _list;
};
