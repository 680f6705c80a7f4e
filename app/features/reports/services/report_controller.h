#pragma once
// The controller of one report (its kind: report_kinds.h), on the paged controller: it
// publishes the report as an AsyncValue of the kind's page, keeps the filters, and asks the
// server through the program's one API client.
//
//   start(scope)      the signed-in user's branch rule (BranchScope); nothing is asked before
//                     it. A report with a branch filter then asks with the own branch of
//                     staff and branch administrators in every request, and asks nothing for
//                     those of them without a branch (branchUnavailable()).
//   set...(), setFilters(), setDateRange(), clearFilters()
//                     change the filters and reload page 1 without waiting. Clearing keeps
//                     the own branch of staff and branch administrators.
//   load(reset), loadMore(), requestMore()
//                     as the paged controller: the rows on show stay while a reload runs (no
//                     loading value), only the newest reload is published, and a further page
//                     that arrives after a reload started is dropped; a failed further page
//                     steps the page number back, so the next scroll asks for it again.
//
// A kind that waits for a first choice (ledger, account summary) starts with an empty report
// and asks nothing until a filter is set, or the own branch of a staff user is known.
#include "core/api/api_client.h"
#include "core/data/paged_controller.h"
#include "features/reports/services/report_kinds.h"

#include <QPointer>

namespace reports {

template <class Kind>
class ReportController : public data::PagedController<typename Kind::Page> {
public:
    using Page = typename Kind::Page;
    using Value = state::AsyncValue<Page>;

    ReportController() {
        if constexpr (Kind::waitsForChoice) this->setState(Value::data(Page{}));
    }

    void start(BranchScope scope) {
        if (_started) return;
        _started = true;
        _scope = scope;
        if (Kind::hasBranch && scope.rule == BranchScope::Rule::own) _chosen = true;
        this->startLoad(true);
    }
    bool isStarted() const { return _started; }
    const BranchScope& scope() const { return _scope; }
    // A staff user or branch administrator without a branch: the report asks nothing.
    bool branchUnavailable() const { return Kind::hasBranch && _scope.rule == BranchScope::Rule::unavailable; }

    const ReportFilters& filters() const { return _filters; }

    void setFilters(ReportFilters filters) {
        _filters = std::move(filters);
        _changed();
    }
    void setBranch(std::optional<qint64> id) {
        _filters.branchId = id;
        _changed();
    }
    void setCustomer(std::optional<qint64> id) {
        _filters.customerId = id;
        _changed();
    }
    void setSupplier(std::optional<qint64> id) {
        _filters.supplierId = id;
        _changed();
    }
    void setAccountHead(std::optional<qint64> id) {
        _filters.accountHeadId = id;
        _changed();
    }
    void setDateRange(const QDate& from, const QDate& to) {
        _filters.fromDate = dateText(from);
        _filters.toDate = dateText(to);
        _changed();
    }
    void clearFilters() {
        _filters = {};
        _changed();
    }

    static QString dateText(const QDate& date) { return Kind::dateTimes ? dayTimeText(date) : dayText(date); }

    // The query of `page` as it is sent: the filters, with the branch the user's rule allows.
    QUrlQuery queryFor(int page) const {
        ReportFilters f = _filters;
        if (!Kind::hasBranch || _scope.rule == BranchScope::Rule::none) f.branchId.reset();
        if (Kind::hasBranch && _scope.rule == BranchScope::Rule::own) f.branchId = _scope.ownBranch;
        return buildQuery(Kind::keys(), page, f);
    }

protected:
    bool canRequest() const override {
        return _started && !branchUnavailable() && (!Kind::waitsForChoice || _chosen);
    }

    QCoro::Task<Page> fetchPage(int page, QString) override {
        // Everything the request needs is taken before it is sent.
        const QUrlQuery query = queryFor(page);
        const QString path = Kind::path();
        QPointer<QObject> self(this);
        QCoro::Task<ApiClient::Json> request = ApiClient::instance().get(path, query);
        const ApiClient::Json answer = co_await std::move(request);
        Page received = Kind::read(answer, page == 1);
        // A further page keeps the totals of the first.
        if (page > 1 && self && this->state().isData()) received.summary = this->state().value().summary;
        co_return received;
    }

private:
    void _changed() {
        _chosen = true;
        this->startLoad(true);
    }

    bool _started = false;
    bool _chosen = false;
    BranchScope _scope;
    ReportFilters _filters;
};

} // namespace reports

using SalesReportController = reports::ReportController<reports::SalesReportKind>;
using PurchaseReportController = reports::ReportController<reports::PurchaseReportKind>;
using ReceiptReportController = reports::ReportController<reports::ReceiptReportKind>;
using PaymentReportController = reports::ReportController<reports::PaymentReportKind>;
using ProfitReportController = reports::ReportController<reports::ProfitReportKind>;
using SummaryController = reports::ReportController<reports::SummaryReportKind>;
using LedgerController = reports::ReportController<reports::LedgerKind>;
using DayBookController = reports::ReportController<reports::DayBookKind>;
