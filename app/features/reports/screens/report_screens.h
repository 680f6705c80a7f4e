#pragma once
// The report screens at their routes:
//   SalesReportScreen     "/shop/report/sales"      ReceiptReportScreen "/shop/report/receipts"
//   PurchaseReportScreen  "/shop/report/purchase"   PaymentReportScreen "/shop/report/payments"
//   ProfitReportScreen    "/shop/report/profit"     SummaryScreen       "/shop/report/summary"
//   LedgerScreen          "/shop/report/ledger"     DayBookScreen       "/shop/report/daybook"
#include "features/account_head/account_head_model.h"
#include "features/reports/screens/paged_report_screen.h"

class AccountHeadController;

class SalesReportScreen : public reports::PagedReportScreen<reports::SalesReportKind> {
public:
    explicit SalesReportScreen(QWidget* parent = nullptr);
};

class PurchaseReportScreen : public reports::PagedReportScreen<reports::PurchaseReportKind> {
public:
    explicit PurchaseReportScreen(QWidget* parent = nullptr);
};

class ReceiptReportScreen : public reports::PagedReportScreen<reports::ReceiptReportKind> {
public:
    explicit ReceiptReportScreen(QWidget* parent = nullptr);
};

class PaymentReportScreen : public reports::PagedReportScreen<reports::PaymentReportKind> {
public:
    explicit PaymentReportScreen(QWidget* parent = nullptr);
};

// The profit card: sales and purchase figures as the server sent them, and the profit.
class ProfitReportScreen : public reports::ReportScreen {
public:
    explicit ProfitReportScreen(QWidget* parent = nullptr);
    std::shared_ptr<ProfitReportController> controller() const { return _controller; }
    reports::TotalsCard* figuresCard() const { return _figures; }
    QLabel* profitLabel() const { return _profit; }
    QPushButton* branchButton() const { return _branch; }
    QPushButton* dateButton() const { return _date; }
    void chooseBranchResult(const Branch& branch);
    void clear();

    // "₹" and the profit's plain number text: 1250 -> ₹1250.0.
    static QString profitText(double profit);

private:
    void _render();

    std::shared_ptr<ProfitReportController> _controller;
    reports::TotalsCard* _figures;
    QLabel* _profit;
    QPushButton* _branch;
    QPushButton* _date;
};

// The account summary: one type of party (customer or supplier), optionally one party, over a
// period. Nothing is asked until a filter is chosen.
class SummaryScreen : public reports::ReportScreen {
public:
    explicit SummaryScreen(QWidget* parent = nullptr);
    std::shared_ptr<SummaryController> controller() const { return _controller; }
    reports::TotalsCard* totalsCard() const { return _totals; }
    QPushButton* typeButton() const { return _type; }
    QPushButton* partyButton() const { return _party; }
    QPushButton* dateButton() const { return _date; }

    void chooseType(const QString& type);
    void chooseParty(const QString& name, std::optional<qint64> id);
    void chooseDates(const QDate& from, const QDate& to);
    void clear();
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fetch();
    void _render();
    QString _partyPrompt() const;

    std::shared_ptr<SummaryController> _controller;
    reports::TotalsCard* _totals;
    reports::ReportRowsModel<SummaryItemModel>* _model;
    reports::ReportItemDelegate* _tile = nullptr;
    QPushButton* _type;
    QPushButton* _party;
    QPushButton* _date;
    QString _chosenType;
    std::optional<qint64> _customerId, _supplierId;
    std::optional<QDate> _from, _to;
};

// The ledger of one account head: opening balance, entries, totals.
class LedgerScreen : public reports::ReportScreen {
public:
    explicit LedgerScreen(QWidget* parent = nullptr);
    std::shared_ptr<LedgerController> controller() const { return _controller; }
    reports::TotalsCard* totalsCard() const { return _totals; }
    QLabel* openingLabel() const { return _opening; }
    QPushButton* headButton() const { return _head; }
    QPushButton* branchButton() const { return _branch; }
    QPushButton* dateButton() const { return _date; }

    void chooseHead(const AccountHead& head);
    void chooseBranchResult(const Branch& branch);
    void chooseDates(const QDate& from, const QDate& to);
    void clear();

private:
    void _render();

    std::shared_ptr<LedgerController> _controller;
    std::shared_ptr<AccountHeadController> _heads;
    reports::TotalsCard* _totals;
    QLabel* _opening;
    reports::ReportRowsModel<DayBookModel>* _model;
    QPushButton* _head;
    QPushButton* _branch;
    QPushButton* _date;
};

// The day book: every voucher of the shop or of one branch over a period.
class DayBookScreen : public reports::ReportScreen {
public:
    explicit DayBookScreen(QWidget* parent = nullptr);
    std::shared_ptr<DayBookController> controller() const { return _controller; }
    reports::TotalsCard* totalsCard() const { return _totals; }
    QPushButton* branchButton() const { return _branch; }
    QPushButton* dateButton() const { return _date; }

    void chooseBranchResult(const Branch& branch);
    void chooseDates(const QDate& from, const QDate& to);
    void clear();

private:
    void _render();

    std::shared_ptr<DayBookController> _controller;
    reports::TotalsCard* _totals;
    reports::ReportRowsModel<DayBookModel>* _model;
    QPushButton* _branch;
    QPushButton* _date;
};

namespace reports {
// The entry painters of the ledger and the day book.
struct DayBookCard {
    static PaintedItem describe(const DayBookModel& entry);
};
struct DayBookTile {
    static PaintedItem describe(const DayBookModel& entry);
    // The icon and colour of an entry type (matched in lower case).
    static QPair<QString, QColor> look(const QString& type);
};
// "₹ " and two decimals: 1250.5 -> ₹ 1250.50.
QString rupees(double value);
} // namespace reports
