/*
 * Drives one report list, generic over a Kind that gives the row type and says whether there is a
 * branch filter. The constructor builds the widgets and starts the controller once the user's
 * branch scope is known. From then on control runs in a circle: a button or scrolling calls the
 * controller, a change of its state calls render(), and render() shows a message, the loading view
 * or the rows. Filter values live in the controller while the buttons hold only texts, so a
 * handler that changes a filter has to see to both.
 */
#pragma once
// The screens of the paged reports (sales, purchase, receipts, payments): a filter bar of a
// branch (shop administrators), a party, a date range and clear; the totals card; the rows
// loaded so far, further pages as the rows are scrolled near their end; "Export PDF" of the
// rows loaded. Each report gives its texts, totals, painters and PDF.
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "features/branches/branch_model.h"
#include "features/customers/customer_model.h"
#include "features/reports/screens/report_screen.h"
#include "features/reports/services/report_controller.h"
#include "features/reports/widgets/date_range_dialog.h"
#include "features/reports/widgets/party_select_dialog.h"
#include "features/reports/widgets/report_item_delegate.h"
#include "features/reports/widgets/report_rows_model.h"
#include "features/supplier/supplier_model.h"

#include <QPushButton>
#include <QToolButton>

namespace reports {

// Selects the party button's prompt, its picker dialog and the controller filter that receives the
// answer.
enum class PartyKind { customer, supplier };

// What one report supplies to the shared screen. totals and pdf are called without a check, so
// both must be set: calling an empty std::function throws std::bad_function_call.
template <class Kind>
struct PagedReportConfig {
    using Row = typename Kind::Row;
    QString title;
    QString emptyText;
    PartyKind party = PartyKind::customer;
    QString partyIcon;
    std::function<QList<QList<TotalsCard::Item>>(const jsonio::Json& summary)> totals;
    std::function<QString(const Row&)> describe;
    ReportItemDelegate::Describe card, tile;
    int tileHeight = 84;
    std::function<QCoro::Task<QString>(QList<Row>)> pdf;
    bool reapplyBranchAfterClear = false; // unused: the controller keeps the own branch
};

template <class Kind>
class PagedReportScreen : public ReportScreen {
public:
    using Row = typename Kind::Row;
    using Controller = ReportController<Kind>;

    // The base class is initialised before _config, so the title is read before config is moved
    // from. The body must use _config, not the parameter.
    PagedReportScreen(const state::Provider<Controller>& provider, PagedReportConfig<Kind> config,
                      QWidget* parent = nullptr)
        : ReportScreen(config.title, parent), _config(std::move(config)) {
        _controller = state::ProviderContainer::root().watch(provider, this, [this] { render(); });
        // Decided at compile time. For a Kind without branches _branchButton stays null, which is
        // why clear() and the user callback test it first.
        if constexpr (Kind::hasBranch) {
            _branchButton = addFilterButton(QStringLiteral("store"), QStringLiteral("Select Branch"));
            // Hidden until the user's scope is known, since the scope decides whether the button
            // is shown.
            _branchButton->hide();
            connect(_branchButton, &QPushButton::clicked, this, [this] { _pickBranch(); });
        }
        _partyButton = addFilterButton(_config.partyIcon, _partyPrompt());
        connect(_partyButton, &QPushButton::clicked, this, [this] { _pickParty(); });
        _dateButton = addFilterButton(QStringLiteral("date_range"), QStringLiteral("Date"));
        connect(_dateButton, &QPushButton::clicked, this, [this] { _pickDates(); });
        _clearButton = addClearButton();
        connect(_clearButton, &QToolButton::clicked, this, [this] { clear(); });
        _totals = addTotalsCard();
        _model = new ReportRowsModel<Row>(_config.describe, this);
        // Card and tile delegates draw the same model; the last argument asks the controller for
        // further rows.
        setRows(_model, new ReportItemDelegate(listkit::ItemDelegate::Shape::card, _config.card),
                new ReportItemDelegate(listkit::ItemDelegate::Shape::tile, _config.tile, _config.tileHeight), true,
                [this] { _controller->requestMore(); });
        connect(pdfButton(), &QToolButton::clicked, this, [this] { exportPdf(); });
        // A refresh before start() is ignored, because the controller has not been given its
        // branch scope yet.
        setRefresh([this] {
            if (_controller->isStarted()) this->_reload();
        });
        // Placed after the totals card and the model are made, because the callback calls
        // render(), which dereferences both.
        whenUserKnown([this](const BranchScope& scope) {
            if (_branchButton) _branchButton->setVisible(scope.showsButton());
            _controller->start(scope);
            render();
        });
        // Shows the state the controller has now, without waiting for a change or for the user to
        // be known.
        render();
    }

    std::shared_ptr<Controller> controller() const { return _controller; }
    ReportRowsModel<Row>* rowsModel() const { return _model; }
    TotalsCard* totalsCard() const { return _totals; }
    QPushButton* branchButton() const { return _branchButton; }
    QPushButton* partyButton() const { return _partyButton; }
    QPushButton* dateButton() const { return _dateButton; }
    QToolButton* clearButton() const { return _clearButton; }

    // Button texts do not follow the controller's state, so they are reset together with the
    // filters; otherwise a button would go on naming a party or period that no longer applies.
    void clear() {
        setButtonText(_partyButton, _partyPrompt());
        setButtonText(_dateButton, QStringLiteral("Date"));
        if (_branchButton) setButtonText(_branchButton, QStringLiteral("Select Branch"));
        _controller->clearFilters();
    }

    void exportPdf() {
        if (!_controller->state().isData()) return;
        // The rows and the PDF function are copied into the lambda, so a page that arrives or a
        // filter that changes while the file is being made does not alter the export. The lambda
        // does not need the screen either.
        const QList<Row> rows = _controller->state().value().items;
        auto pdf = _config.pdf;
        saveReportPdf([pdf, rows] { return pdf(rows); });
    }

    // The party or branch chosen in its picker: one the server does not know yet cannot
    // filter the report, so it is refused and the filter stays as it was (chooseFilter).
    void choosePartyResult(const QString& name, std::optional<qint64> id) {
        const bool customer = _config.party == PartyKind::customer;
        chooseFilter(_partyButton, name, id,
                     customer ? QStringLiteral("Customer not synced yet") : QStringLiteral("Supplier not synced yet"),
                     [this, customer](qint64 chosen) {
                         // Customer and supplier are separate filters in the controller, so the
                         // party kind selects the setter as well as the message.
                         if (customer)
                             _controller->setCustomer(chosen);
                         else
                             _controller->setSupplier(chosen);
                     });
    }
    void chooseDates(const QDate& from, const QDate& to) {
        setButtonText(_dateButton, dateRangeLabel(from, to));
        _controller->setDateRange(from, to);
    }
    void chooseBranchResult(const Branch& branch) {
        chooseBranchFilter(_branchButton, branch, [this](qint64 chosen) { _controller->setBranch(chosen); });
    }

protected:
    // Shows one of four outcomes, tested in this order: branch unavailable, error, no data yet,
    // rows. It takes its input from the controller and the configuration on every call, so it may
    // be repeated freely once the constructor has set the members.
    void render() {
        if (_controller->branchUnavailable()) {
            showMessage(QStringLiteral("Branch not available"));
            return;
        }
        const auto& value = _controller->state();
        if (value.hasError()) {
            showMessage(QStringLiteral("Failed to load report"));
            return;
        }
        if (!value.isData()) {
            showLoading();
            setPdfAvailable(false);
            return;
        }
        const auto& page = value.value();
        // The last argument is false on page 1 and true from page 2 on, telling the model whether
        // the items continue an earlier page or begin a new list.
        _model->update(page.items, page.more, _controller->page() > 1);
        _totals->setLines(_config.totals(page.summary));
        // An empty result is still data: the totals are filled in, the empty text is given to the
        // view, and the export is withdrawn because there are no rows to write.
        showContent(page.items.isEmpty(), _config.emptyText);
        setPdfAvailable(!page.items.isEmpty());
    }

private:
    void _reload() {
        // A QCoro task starts running when it is called and goes on after its handle is dropped,
        // so nothing waits here; the outcome arrives through the watched state.
        QCoro::Task<void> started = _controller->load(true);
        Q_UNUSED(started);
    }
    QString _partyPrompt() const {
        return _config.party == PartyKind::customer ? QStringLiteral("Select Customer") : QStringLiteral("Select Supplier");
    }
    // Each picker answers later; the answer is dropped when the screen has gone meanwhile.
    void _pickBranch() {
        QCoro::connect(chooseBranch(), this, [this](auto branch) {
            // An empty answer leaves both the button's text and the filter unchanged; the party
            // and date pickers follow the same rule.
            if (branch) chooseBranchResult(*branch);
        });
    }
    void _pickParty() {
        if (_config.party == PartyKind::customer) {
            QCoro::connect(CustomerSelectDialog::choose(this), this, [this](auto c) {
                // The id is passed on as an optional, because a customer stored only locally may
                // have none; choosePartyResult deals with that case.
                if (c) choosePartyResult(c->name, c->id);
            });
        } else {
            QCoro::connect(SupplierSelectDialog::choose(this), this, [this](auto s) {
                if (s) choosePartyResult(s->name, s->id);
            });
        }
    }
    void _pickDates() {
        QCoro::connect(DateRangeDialog::pick(this), this, [this](auto range) {
            if (range) chooseDates(range->first, range->second);
        });
    }

    PagedReportConfig<Kind> _config;
    // Shared with the provider and dereferenced by the handlers without a null check, so it has to
    // stay set for the screen's whole life.
    std::shared_ptr<Controller> _controller;
    QPushButton* _branchButton = nullptr;
    QPushButton* _partyButton = nullptr;
    QPushButton* _dateButton = nullptr;
    QToolButton* _clearButton = nullptr;
    TotalsCard* _totals = nullptr;
    ReportRowsModel<Row>* _model = nullptr;
};

} // namespace reports
