#pragma once
// CustomerSelectDialog and SupplierSelectDialog: the searchable pickers of a report's party
// filter, 400 x 500, over the shared customer or supplier list. The search is the dialog's
// own: the field opens empty and the list whole, and what is typed narrows this dialog alone
// and goes with it; every change of the text searches the list, blanks round it ignored; more
// entries are asked for within 100 px of the end. A click
// or Enter on a row chooses it (Down in the search field reaches the rows); Escape or closing
// gives none.
//
// ListChoiceDialog: the short pickers of the filter bars ("Select Branch", "Select Account
// Head", "Select Type"), 300 px wide.
#include <QDialog>

#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QStringListModel;
struct Customer;
struct Supplier;

namespace reports {

class PartySelectDialog : public QDialog {
    Q_OBJECT
public:
    PartySelectDialog(const QString& hint, const QString& emptyText, QWidget* parent = nullptr);

    void showLoading();
    void showFailure();
    // One entry per line pair: the name, then the second line (may be empty).
    void showEntries(const QList<QPair<QString, QString>>& entries);

    QLineEdit* searchField() const { return _search; }
    QListView* list() const { return _list; }
    QString messageText() const;
    int chosenRow() const { return _chosen; }

signals:
    // The search text, without the blanks round it.
    void searchChanged(const QString& text);
    void nearEnd();

protected:
    // Down in the search field moves into the list, onto its first row.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _choose(int row);

    QLineEdit* _search;
    QStackedWidget* _stack;
    QListView* _list;
    QStringListModel* _model;
    QLabel* _message;
    QString _emptyText;
    int _chosen = -1;
};

class ListChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ListChoiceDialog(const QString& title, const QStringList& names, QWidget* parent = nullptr);
    QListView* list() const { return _list; }
    int chosenRow() const { return _chosen; }

    // The index of the name chosen, or none when dismissed (or gone with `parent`).
    static QCoro::Task<std::optional<int>> choose(QWidget* parent, QString title, QStringList names);

private:
    QListView* _list;
    int _chosen = -1;
};

} // namespace reports

class CustomerSelectDialog {
public:
    static QCoro::Task<std::optional<Customer>> choose(QWidget* parent);
};

class SupplierSelectDialog {
public:
    static QCoro::Task<std::optional<Supplier>> choose(QWidget* parent);
};
