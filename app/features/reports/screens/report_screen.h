#pragma once
// ReportScreen: what every report screen shows, filled by the report:
//   an app bar with the title and, while rows are on show, "Export PDF";
//   a body by the report's state: a spinner while the first answer is awaited, the report's
//   error text alone (no filters) when it failed, "Branch not available" for a staff user or
//   branch administrator without a branch, else the content:
//     the filter bar (one line that scrolls sideways, or wraps: buttons of its own), the
//     report's cards (totals...), and the rows as cards in a grid of three on a wide window
//     or tiles below each other, or the report's empty text.
// "Export PDF" saves the report into the documents folder and says where; a failure comes up
// in a snack bar and the screen stays. One saving runs at a time (see single_run.h).
// "Refresh" (F5) reloads the report from page 1 with its filters.
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QAbstractItemModel;
class AuthController;
class BranchController;
struct Branch;

namespace widgets {
class AppBar;
class SingleRun;
} // namespace widgets
namespace listkit {
class ItemView;
class ItemDelegate;
} // namespace listkit

namespace reports {

struct BranchScope;

// The totals card: lines of items, each a label above its value in bold.
class TotalsCard : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString label;
        QString value;
        QColor color; // invalid: the text colour
        bool operator==(const Item&) const = default;
    };
    explicit TotalsCard(QWidget* parent = nullptr);
    void setLines(const QList<QList<Item>>& lines);
    // "label: value" of every item, in order (what a reader hears).
    QStringList texts() const;
    // A line under the items, inside the card, after a divider.
    void addFooter(QLayout* line);

private:
    QGridLayout* _grid;
    QBoxLayout* _column;
    QList<QList<Item>> _lines;
};

class ReportScreen : public QWidget {
    Q_OBJECT
public:
    ReportScreen(const QString& title, QWidget* parent = nullptr);

    widgets::AppBar* appBar() const { return _bar; }
    QToolButton* pdfButton() const { return _pdf; }
    listkit::ItemView* rowsView() const { return _rows; }
    QWidget* filterBar() const { return _filterBar; }
    // Which page the body shows: "loading", "message", "content".
    QString bodyPage() const;
    QString messageText() const;
    QString emptyText() const;
    bool showsEmptyText() const;

    static const QColor green;
    static const QColor red;

protected:
    // Filter bar.
    QPushButton* addFilterButton(const QString& icon, const QString& text);
    QToolButton* addClearButton();
    static void setButtonText(QPushButton* button, const QString& text);
    // Filters wrap onto further lines instead of scrolling; below `stackBelow` px of window
    // width the buttons take the full width one under another (0: never).
    void setWrappingFilters(int stackBelow);
    // Cards between the filter bar and the rows.
    void addCard(QWidget* card);
    TotalsCard* addTotalsCard();
    // A card of the screen's look holding `content`.
    static QWidget* framed(QWidget* content, QWidget* parent);
    // The rows: `card` and `tile` painters over `model`; without a grid the tiles are kept at
    // every width. The view asks for more near its end through `nearEnd`.
    void setRows(QAbstractItemModel* model, listkit::ItemDelegate* card, listkit::ItemDelegate* tile, bool grid,
                 std::function<void()> nearEnd);

    void showLoading();
    void showMessage(const QString& text);
    void showContent(bool empty, const QString& emptyText);
    void setPdfAvailable(bool available);
    // "Refresh" in the app bar and F5 (in place of pulling the rows down): reloads page 1
    // with the filters in force.
    void setRefresh(std::function<void()> refresh);
    // A press of Export PDF: runs the saving of the PDF (`generate` gives the saved file's
    // path) and tells where it went; its failure, thrown at once or later, becomes a snack bar.
    // A press while a saving runs, or just after one, does nothing (see single_run.h).
    void saveReportPdf(std::function<QCoro::Task<QString>()> generate);

    // The role rule of the signed-in user, once the session is known: `ready` is called once.
    void whenUserKnown(std::function<void(const BranchScope&)> ready);
    // The branch picker of a shop administrator: the local branches (none while the list
    // loads or failed); without branches the snack bar "Branches not loaded", unless
    // `openEmpty`. Gives the branch chosen.
    QCoro::Task<std::optional<Branch>> chooseBranch(bool openEmpty = false);
    // A filter by a record the server keeps (a branch, a party, an account head) is sent as
    // the record's server id. A record made here and not yet synchronised has none, and the
    // report would be asked for unfiltered under its name; so it cannot filter: the snack bar
    // says `notSynced` and the button and the report keep the filter they had. Otherwise the
    // button reads `name` and `apply` sets the filter by the id.
    void chooseFilter(QPushButton* button, const QString& name, std::optional<qint64> id, const QString& notSynced,
                      const std::function<void(qint64)>& apply);
    // The branch filter on that rule: "Branch not synced yet".
    void chooseBranchFilter(QPushButton* button, const Branch& branch, const std::function<void(qint64)>& apply);
    std::shared_ptr<BranchController> branches() const { return _branches; }

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _fitFilters();
    QCoro::Task<void> _savePdf(std::function<QCoro::Task<QString>()> generate);
    void _layoutFilters();

    widgets::AppBar* _bar;
    QToolButton* _pdf;
    widgets::SingleRun* _pdfRuns;
    QStackedWidget* _body;
    QLabel* _message;
    QScrollArea* _filterScroll;
    QWidget* _filterBar;
    QBoxLayout* _filterLayout;
    QBoxLayout* _cards;
    QStackedWidget* _rowsStack;
    listkit::ItemView* _rows = nullptr;
    QLabel* _empty;
    bool _wrapping = false;
    int _stackBelow = 0;
    std::shared_ptr<AuthController> _auth;
    std::shared_ptr<BranchController> _branches;
    std::function<void(const BranchScope&)> _ready;
    bool _userKnown = false;
};

} // namespace reports
