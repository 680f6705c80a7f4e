/*
 * Makes the report screens out of two kinds of parts. The four paged reports are a configuration
 * each (texts, totals, row painters, PDF function) handed to PagedReportScreen, while profit,
 * summary, ledger and day book build their own filters and cards on ReportScreen. In those four a
 * filter choice writes its button text and passes the value to the controller, whose watch
 * callback runs _render; that picks message, spinner or content from the controller's state.
 * whenUserKnown starts the controller and therefore comes after the widgets are made. Rows reach
 * the view as PaintedItem descriptions built afresh from the model's row.
 */
#include "features/reports/screens/report_screens.h"

#include "core/format/formats.h"
#include "core/listkit/item_view.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/figure_label.h"
#include "features/account_head/account_head_provider.h"
#include "features/reports/services/report_pdf.h"
#include "features/reports/services/report_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include "core/widgets/text_label.h"

using reports::Ink;
using reports::PaintedItem;
using reports::PaintLine;
using reports::ReportItemDelegate;
using reports::TotalsCard;

namespace reports {

// Puts a space after the sign. The summary rows and profitText write the sign without one, so they
// do not go through here.
QString rupees(double value) { return QStringLiteral("₹ ") + formats::amount(value); }

namespace {

// Base inks for the painters below. colored takes its ink by value, so these shared constants are
// never changed by a coloured line.
const Ink kTitle{Ink::Kind::title};
const Ink kCaption{Ink::Kind::caption};
const Ink kBody{Ink::Kind::body};
const QColor kBlueGrey(0x47, 0x55, 0x69);

// A weight of 0 leaves the ink's own weight. The colour is set in every case, even to an invalid
// QColor, so a caller that wants only the weight has to reset the colour afterwards, as
// documentTile does.
Ink colored(Ink ink, QColor color, int weight = 0) {
    ink.color = color;
    if (weight) ink.weight = weight;
    return ink;
}

// A balance above zero is red, zero and below are green: 250 gives red, 0 gives green. This is the
// reverse of the closing, opening and profit figures further down, where zero and above are green.
QColor balanceColor(double balance) { return balance > 0 ? ReportItemDelegate::red : ReportItemDelegate::green; }

// A figure's colour goes into the label's own style sheet as well, as ink for the theme's cards.
void colourFigure(QLabel* label, const QColor& colour) { AppTheme::setInk(label, AppTheme::current().textInk(colour)); }

// ---- sales and purchase ----

template <class Row>
PaintedItem documentCard(const Row& r, const QString& party) {
    // Works for any row type with the document fields used here. The party comes in as an argument
    // because sales rows name it customerName and purchase rows supplierName. Each line reads left
    // text, its ink, right text, its ink.
    PaintedItem p;
    p.lines = {{r.invoiceNo, kTitle, displayDate(r.date), kCaption},
               {party, kCaption},
               {QStringLiteral("Total"), kCaption, rupees(r.grandTotal), kCaption},
               {QStringLiteral("Return"), kCaption, rupees(r.returnAmount), kCaption},
               {QStringLiteral("Paid"), kCaption, rupees(r.paidAmount), kCaption},
               {{}, {}, {}, {}, true},
               {QStringLiteral("Net"), kTitle, rupees(r.netTotal), kTitle},
               {QStringLiteral("Balance"), colored(kBody, balanceColor(r.balance), 700), rupees(r.balance),
                colored(kBody, balanceColor(r.balance), 700)}};
    return p;
}

// The short form of documentCard: of the amounts it keeps only the net total and the balance, set
// at the side, and leaves out total, return and paid.
template <class Row>
PaintedItem documentTile(const Row& r, const QString& party, const QString& icon) {
    PaintedItem p;
    p.icon = icon;
    p.iconColor = ReportItemDelegate::blue;
    p.lines = {{r.invoiceNo, kTitle}, {party, kCaption}, {displayDate(r.date), kCaption}};
    p.side = {{rupees(r.netTotal), colored(kTitle, QColor(), 700)},
              {QStringLiteral("Bal: ") + rupees(r.balance), colored(kCaption, balanceColor(r.balance), 600)}};
    // colored has just stored an invalid colour to get at the weight. Resetting it makes the ink
    // count as having no colour of its own, while the weight of 700 stays.
    p.side[0].leftInk.color.reset();
    p.sideWidth = 100;
    return p;
}

// fromLatin1 reads the label byte by byte, so labels passed here must keep to plain Latin-1 text;
// a rupee sign in one would come out garbled.
TotalsCard::Item figure(const char* label, const jsonio::Json& summary, const char* key, QColor color = {}) {
    return {QString::fromLatin1(label), figureText(summary, key), color};
}

// Both document reports use the same keys for return, paid and balance; the caller names only the
// total and net keys. The lines hold 3 and 2 figures, so the card is laid out in three columns.
QList<QList<TotalsCard::Item>> documentTotals(const jsonio::Json& s, const char* totalLabel, const char* totalKey,
                                              const char* netKey) {
    return {{figure(totalLabel, s, totalKey), figure("Return", s, "total_return"), figure("Net", s, netKey)},
            {figure("Paid", s, "total_paid"), figure("Balance", s, "total_balance", ReportScreen::red)}};
}

template <class Row>
QString describeDocument(const Row& r, const QString& party) {
    // Gives the row as one sentence. The figures go through rupees and displayDate as in the
    // painters, so the words and the drawn row agree.
    return r.invoiceNo + QStringLiteral(", ") + party + QStringLiteral(", ") + displayDate(r.date) +
           QStringLiteral(", net ") + rupees(r.netTotal) + QStringLiteral(", balance ") + rupees(r.balance);
}

// ---- receipts and payments ----

PaintedItem voucherCard(const VoucherReportRow& r) {
    PaintedItem p;
    p.lines = {{r.title, kTitle, displayDate(r.date), kCaption}};
    // A voucher without a party drops the line, while an empty note becomes "-" and keeps its
    // line. The card therefore has five lines with a party and four without.
    if (!r.partyName.isEmpty())
        p.lines.append({QStringLiteral("Party: ") + r.partyName, colored(kCaption, ReportItemDelegate::blue, 600)});
    p.lines.append({r.note.isEmpty() ? QStringLiteral("-") : r.note, kCaption});
    p.lines.append({{}, {}, {}, {}, true});
    p.lines.append({QStringLiteral("Amount"), kTitle, rupees(r.amount), colored(kTitle, ReportItemDelegate::green, 700)});
    return p;
}

PaintedItem voucherTile(const VoucherReportRow& r) {
    PaintedItem p;
    p.icon = QStringLiteral("payments");
    p.iconColor = ReportItemDelegate::blue;
    // Builds up to four lines: title, party if there is one, note and date. voucherConfig sets one
    // tile height for both cases, so a further line here needs a look at that height.
    p.lines = {{r.title, kTitle}};
    if (!r.partyName.isEmpty())
        p.lines.append({QStringLiteral("Party: ") + r.partyName, colored(kCaption, ReportItemDelegate::blue, 600)});
    p.lines.append({r.note.isEmpty() ? QStringLiteral("-") : r.note, kCaption});
    p.lines.append({displayDate(r.date), kCaption});
    p.side = {{rupees(r.amount), colored(kTitle, ReportItemDelegate::green, 700)}};
    return p;
}

// The brackets around the party are needed, as + binds tighter than ?: and would otherwise pull
// the title into the condition. Without a party its comma goes too, so no empty place is left
// between title and date.
QString describeVoucher(const VoucherReportRow& r) {
    return r.title + QStringLiteral(", ") + (r.partyName.isEmpty() ? QString() : r.partyName + QStringLiteral(", ")) +
           displayDate(r.date) + QStringLiteral(", ") + rupees(r.amount);
}

template <class Row>
const Row& rowAt(const QModelIndex& index) {
    // One default row per row type, given back when the model has no item for the index. The
    // painters can then read fields without a null test and draw a row of default values.
    static const Row none{};
    const Row* r = ReportRowsModel<Row>::itemAt(index);
    return r ? *r : none;
}

// Receipts and payments share all but their texts, total key and PDF function. Kind supplies the
// row type, and the PDF function must take a list of just that type.
template <class Kind>
PagedReportConfig<Kind> voucherConfig(const QString& title, const QString& empty, const char* totalLabel,
                                      const char* totalKey,
                                      QCoro::Task<QString> (*pdf)(QList<typename Kind::Row>)) {
    using Row = typename Kind::Row;
    PagedReportConfig<Kind> c;
    c.title = title;
    c.emptyText = empty;
    c.party = PartyKind::customer;
    c.partyIcon = QStringLiteral("person");
    // Captures the two pointers, not the text behind them, and is called long after this function
    // returns. The callers pass string literals, which live as long as the program; a temporary
    // buffer would not do.
    c.totals = [totalLabel, totalKey](const jsonio::Json& s) {
        return QList<QList<TotalsCard::Item>>{{figure(totalLabel, s, totalKey)}};
    };
    c.describe = [](const Row& r) { return describeVoucher(r); };
    c.card = [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) { return voucherCard(rowAt<Row>(i)); };
    c.tile = [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) { return voucherTile(rowAt<Row>(i)); };
    // Set here because a voucher tile can have four lines; the sales and purchase settings leave
    // the height at its default.
    c.tileHeight = 92;
    c.pdf = pdf;
    return c;
}

// The painters here and in purchaseConfig ignore shape and width, since card and tile each have a
// function of their own. They differ in the party field, the icon, the summary keys and the PDF
// function.
PagedReportConfig<SalesReportKind> salesConfig() {
    PagedReportConfig<SalesReportKind> c;
    c.title = QStringLiteral("Sales Report");
    c.emptyText = QStringLiteral("No sales found");
    c.party = PartyKind::customer;
    c.partyIcon = QStringLiteral("person");
    c.totals = [](const jsonio::Json& s) { return documentTotals(s, "Sales", "total_sales", "net_sales"); };
    c.describe = [](const SalesReportModel& r) { return describeDocument(r, r.customerName); };
    c.card = [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) {
        const auto& r = rowAt<SalesReportModel>(i);
        return documentCard(r, r.customerName);
    };
    c.tile = [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) {
        const auto& r = rowAt<SalesReportModel>(i);
        return documentTile(r, r.customerName, QStringLiteral("receipt"));
    };
    c.pdf = &SalesReportPdf::generate;
    return c;
}

// The counterpart of salesConfig with suppliers as the party. party and the supplierName passed to
// the painters belong together: the one decides who can be picked, the other who is named in the
// row.
PagedReportConfig<PurchaseReportKind> purchaseConfig() {
    PagedReportConfig<PurchaseReportKind> c;
    c.title = QStringLiteral("Purchase Report");
    c.emptyText = QStringLiteral("No purchase found");
    c.party = PartyKind::supplier;
    c.partyIcon = QStringLiteral("business");
    c.totals = [](const jsonio::Json& s) { return documentTotals(s, "Purchase", "total_purchase", "net_purchase"); };
    c.describe = [](const PurchaseReportModel& r) { return describeDocument(r, r.supplierName); };
    c.card = [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) {
        const auto& r = rowAt<PurchaseReportModel>(i);
        return documentCard(r, r.supplierName);
    };
    c.tile = [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) {
        const auto& r = rowAt<PurchaseReportModel>(i);
        return documentTile(r, r.supplierName, QStringLiteral("shopping_cart"));
    };
    c.pdf = &PurchaseReportPdf::generate;
    return c;
}

// Hidden outright, so that showing the screen does not bring the button up. The setVisible call in
// whenUserKnown shows it for users whose scope has a branch button.
QPushButton* branchButtonFor(ReportScreen*, QPushButton* button) {
    button->hide();
    return button;
}

} // namespace

// ---- entries of the ledger and the day book ----

QPair<QString, QColor> DayBookTile::look(const QString& type) {
    // The lower-cased type is compared whole, so "Sale Return" finds "sale return" and not "sale",
    // and the order of the tests does not matter. An unknown type such as "journal" falls through
    // to the book icon in blue.
    const QString t = type.toLower();
    if (t == QLatin1String("sale")) return {QStringLiteral("trending_up"), ReportItemDelegate::green};
    if (t == QLatin1String("purchase")) return {QStringLiteral("shopping_cart"), QColor(0xEA, 0x58, 0x0C)};
    if (t == QLatin1String("receipt")) return {QStringLiteral("call_received"), ReportItemDelegate::green};
    if (t == QLatin1String("payment")) return {QStringLiteral("call_made"), ReportItemDelegate::red};
    if (t == QLatin1String("sale return")) return {QStringLiteral("undo"), ReportItemDelegate::red};
    if (t == QLatin1String("purchase return")) return {QStringLiteral("redo"), ReportItemDelegate::green};
    return {QStringLiteral("menu_book"), ReportItemDelegate::blue};
}

// Shows credit and debit on lines of their own, even when one of them is zero; the tile below has
// room for only one of the two.
PaintedItem DayBookCard::describe(const DayBookModel& e) {
    PaintedItem p;
    p.lines = {{e.type, kTitle, displayDate(e.date), kCaption},
               {e.refNo, kCaption},
               {QStringLiteral("Credit"), kCaption, rupees(e.credit), colored(kCaption, ReportItemDelegate::green, 600)},
               {QStringLiteral("Debit"), kCaption, rupees(e.debit), colored(kCaption, ReportItemDelegate::red, 600)},
               {{}, {}, {}, {}, true},
               {QStringLiteral("Balance"), kTitle, rupees(e.balance), colored(kTitle, kBlueGrey, 700)}};
    return p;
}

PaintedItem DayBookTile::describe(const DayBookModel& e) {
    PaintedItem p;
    const auto [icon, color] = look(e.type);
    p.icon = icon;
    p.iconColor = color;
    p.lines = {{e.type, kTitle}, {e.refNo, kCaption}, {displayDate(e.date), kCaption}};
    // Credit decides the sign: 500 credit gives a green "+ " figure, and 0 credit with 200 debit
    // gives a red "- " one. With no credit the debit is shown even if it is zero too.
    const bool credit = e.credit > 0;
    p.side = {{credit ? QStringLiteral("+ ") + rupees(e.credit) : QStringLiteral("- ") + rupees(e.debit),
               colored(kTitle, credit ? ReportItemDelegate::green : ReportItemDelegate::red, 700)},
              {QStringLiteral("Bal: ") + rupees(e.balance), colored(kCaption, kBlueGrey, 600)}};
    p.sideWidth = 110;
    return p;
}

namespace {

// Unlike the tile, the sentence names credit and debit both, so a listener need not know the
// meaning of sign or colour.
QString describeEntry(const DayBookModel& e) {
    return e.type + QStringLiteral(", ") + e.refNo + QStringLiteral(", ") + displayDate(e.date) +
           QStringLiteral(", credit ") + rupees(e.credit) + QStringLiteral(", debit ") + rupees(e.debit) +
           QStringLiteral(", balance ") + rupees(e.balance);
}

// ReportScreen::setRows is protected, so this free function cannot name it. The screen passes a
// pointer to it from inside its own class, where access is allowed, and the call goes through that
// pointer. Ledger and day book thus share the two painters.
void setEntryRows(ReportScreen* screen, QAbstractItemModel* model,
                  void (ReportScreen::*setRows)(QAbstractItemModel*, listkit::ItemDelegate*, listkit::ItemDelegate*,
                                                bool, std::function<void()>)) {
    (screen->*setRows)(model,
                       new ReportItemDelegate(listkit::ItemDelegate::Shape::card,
                                              [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) {
                                                  return DayBookCard::describe(rowAt<DayBookModel>(i));
                                              }),
                       new ReportItemDelegate(listkit::ItemDelegate::Shape::tile,
                                              [](const QModelIndex& i, listkit::ItemDelegate::Shape, int) {
                                                  return DayBookTile::describe(rowAt<DayBookModel>(i));
                                              }),
                       true, nullptr);
}

} // namespace

} // namespace reports

using namespace reports;

// ---- the paged reports ----

SalesReportScreen::SalesReportScreen(QWidget* parent) : PagedReportScreen(salesReportProvider, salesConfig(), parent) {
    setObjectName(QStringLiteral("SalesReportScreen"));
}

PurchaseReportScreen::PurchaseReportScreen(QWidget* parent)
    : PagedReportScreen(purchaseReportProvider, purchaseConfig(), parent) {
    setObjectName(QStringLiteral("PurchaseReportScreen"));
}

// Receipts and payments are told apart by Kind: it ties provider, row type and PDF function
// together, so a mismatch between them does not compile.
ReceiptReportScreen::ReceiptReportScreen(QWidget* parent)
    : PagedReportScreen(receiptReportProvider,
                        voucherConfig<ReceiptReportKind>(QStringLiteral("Receipt Report"),
                                                         QStringLiteral("No receipts found"), "Total Receipt",
                                                         "total_receipt", &ReceiptReportPdf::generate),
                        parent) {
    setObjectName(QStringLiteral("ReceiptReportScreen"));
}

PaymentReportScreen::PaymentReportScreen(QWidget* parent)
    : PagedReportScreen(paymentReportProvider,
                        voucherConfig<PaymentReportKind>(QStringLiteral("Payment Report"),
                                                         QStringLiteral("No payments found"), "Total Payment",
                                                         "total_payment", &PaymentReportPdf::generate),
                        parent) {
    setObjectName(QStringLiteral("PaymentReportScreen"));
}

// ---- profit ----

QString ProfitReportScreen::profitText(double profit) { return QStringLiteral("₹") + formats::numberText(profit); }

ProfitReportScreen::ProfitReportScreen(QWidget* parent) : ReportScreen(QStringLiteral("Profit Report"), parent) {
    setObjectName(QStringLiteral("ProfitReportScreen"));
    // The callback only runs _render, which reads the widgets made further down once the state
    // holds data. The controller is started at the end of the constructor, when those widgets
    // exist.
    _controller = state::ProviderContainer::root().watch(profitReportProvider, this, [this] { _render(); });
    _branch = branchButtonFor(this, addFilterButton(QStringLiteral("store"), QStringLiteral("Select Branch")));
    connect(_branch, &QPushButton::clicked, this, [this] {
        // The screen is given as the context, so a dialog answered after the screen has gone does
        // not call into it. An empty result means that nothing was chosen, and the filter stays as
        // it was.
        QCoro::connect(chooseBranch(), this, [this](auto b) {
            if (b) chooseBranchResult(*b);
        });
    });
    _date = addFilterButton(QStringLiteral("date_range"), QStringLiteral("Date"));
    connect(_date, &QPushButton::clicked, this, [this] {
        QCoro::connect(DateRangeDialog::pick(this), this, [this](auto range) {
            if (!range) return;
            // The button text is written here and not in _render, so it changes at once, before
            // the new figures have arrived.
            setButtonText(_date, dateRangeLabel(range->first, range->second));
            _controller->setDateRange(range->first, range->second);
        });
    });
    connect(addClearButton(), &QToolButton::clicked, this, [this] { clear(); });

    auto* card = new QWidget(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    // The figures sit in a plain widget that is added as the card; the profit line is built apart
    // and goes under them as the footer.
    _figures = new TotalsCard(card);
    column->addWidget(_figures);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 4, 0, 0);
    auto* label = new widgets::TextLabel(QStringLiteral("Profit"), card);
    TextStyle bold = AppTextStyles::title(this);
    bold.weight = 700;
    bold.applyTo(label);
    _profit = new widgets::TextLabel(card);
    line->addWidget(label);
    line->addStretch(1);
    line->addWidget(_profit);
    _figures->addFooter(line);
    addCard(card);
    // This report has no rows, so its content counts as empty, with an empty text that leaves the
    // rows area blank. The _render at the end of the constructor then picks the page that fits the
    // state.
    showContent(true, QString());
    setRefresh([this] {
        // Before the start there is no branch scope to load for, so a press is ignored until the
        // session is known.
        if (!_controller->isStarted()) return;
        // A QCoro task runs on when its Task object is dropped, so leaving this scope does not
        // stop the load. The outcome comes back through the watch callback.
        QCoro::Task<void> started = _controller->load(true);
        Q_UNUSED(started);
    });
    whenUserKnown([this](const BranchScope& scope) {
        _branch->setVisible(scope.showsButton());
        _controller->start(scope);
        // Drawn by hand after the start because _render also asks branchUnavailable, which is read
        // apart from the state.
        _render();
    });
    _render();
}

void ProfitReportScreen::chooseBranchResult(const Branch& branch) {
    chooseBranchFilter(_branch, branch, [this](qint64 chosen) { _controller->setBranch(chosen); });
}

// The buttons do not follow the controller's filters by themselves, so their texts are put back
// here together with the filters.
void ProfitReportScreen::clear() {
    setButtonText(_branch, QStringLiteral("Select Branch"));
    setButtonText(_date, QStringLiteral("Date"));
    _controller->clearFilters();
}

void ProfitReportScreen::_render() {
    // Asked first, so a user without a branch reads the reason instead of waiting at the spinner.
    // An error is asked for before data, so a failure is not hidden behind older figures.
    if (_controller->branchUnavailable()) return showMessage(QStringLiteral("Branch not available"));
    const auto& value = _controller->state();
    if (value.hasError()) return showMessage(QStringLiteral("Failed to load report"));
    if (!value.isData()) return showLoading();
    const ProfitFigures& f = value.value().summary;
    const auto item = [](const char* label, const jsonio::Json& object, const char* key) {
        return TotalsCard::Item{QString::fromLatin1(label), figureText(object, key), {}};
    };
    // The two lines use the same "Return" label and key but read different objects: f.sales for
    // the first, f.purchase for the second.
    _figures->setLines({{item("Sales", f.sales, "total_sales"), item("Return", f.sales, "total_return"),
                         item("Net Sales", f.sales, "net_sales")},
                        {item("Purchase", f.purchase, "total_purchase"), item("Return", f.purchase, "total_return"),
                         item("Net Purchase", f.purchase, "net_purchase")}});
    widgets::showFigure(_profit, QStringLiteral("Profit"), profitText(f.profit));
    QFont font = _profit->font();
    // Worked out in whole numbers from left to right: 18 * 4 = 72, and 72 / 3 = 24 px. Written as
    // 18 * (4 / 3) it would give 18.
    font.setPixelSize(18 * 4 / 3);
    font.setBold(true);
    _profit->setFont(font);
    QPalette palette = _profit->palette();
    // A profit of zero counts as green; only a loss, such as -50, is red.
    palette.setColor(QPalette::WindowText, f.profit >= 0 ? green : red);
    _profit->setPalette(palette);
    colourFigure(_profit, palette.color(QPalette::WindowText));
    showContent(true, QString());
}

// ---- account summary ----

SummaryScreen::SummaryScreen(QWidget* parent) : ReportScreen(QStringLiteral("Summary"), parent) {
    setObjectName(QStringLiteral("SummaryScreen"));
    _controller = state::ProviderContainer::root().watch(summaryProvider, this, [this] { _render(); });
    _type = addFilterButton(QStringLiteral("people"), QStringLiteral("Select Type"));
    connect(_type, &QPushButton::clicked, this, [this] {
        QCoro::connect(ListChoiceDialog::choose(this, QStringLiteral("Select Type"),
                                                {QStringLiteral("Customer"), QStringLiteral("Supplier")}),
                       this, [this](std::optional<int> chosen) {
                           // Index 0 is the first entry of the list passed above, so a change to
                           // the order of the options has to be made here too. The lower-case
                           // words are what the rest of the screen compares against.
                           if (chosen) chooseType(*chosen == 0 ? QStringLiteral("customer") : QStringLiteral("supplier"));
                       });
    });
    _party = addFilterButton(QStringLiteral("list"), QStringLiteral("Select"));
    connect(_party, &QPushButton::clicked, this, [this] {
        // The type decides which dialog opens. With no type chosen there is no list to pick from,
        // and the user is told so.
        if (_chosenType == QLatin1String("customer")) {
            QCoro::connect(CustomerSelectDialog::choose(this), this, [this](auto c) {
                if (c) chooseParty(c->name, c->id);
            });
        } else if (_chosenType == QLatin1String("supplier")) {
            QCoro::connect(SupplierSelectDialog::choose(this), this, [this](auto s) {
                if (s) chooseParty(s->name, s->id);
            });
        } else {
            widgets::showSnackBar(this, QStringLiteral("Select type first"));
        }
    });
    _date = addFilterButton(QStringLiteral("date_range"), QStringLiteral("Date"));
    connect(_date, &QPushButton::clicked, this, [this] {
        QCoro::connect(DateRangeDialog::pick(this), this, [this](auto range) {
            if (range) chooseDates(range->first, range->second);
        });
    });
    connect(addClearButton(), &QToolButton::clicked, this, [this] { clear(); });
    // Below 600 px of window the buttons stand one under another, the same limit at which
    // resizeEvent makes the rows taller.
    setWrappingFilters(600);
    _totals = addTotalsCard();
    _model = new ReportRowsModel<SummaryItemModel>(
        [](const SummaryItemModel& r) {
            return r.accountName + QStringLiteral(", opening ") + rupees(r.opening) + QStringLiteral(", closing ") +
                   rupees(r.closing);
        },
        this);
    // One painter serves both delegates. From a width of 600 it gives one line of five columns,
    // below that five lines with a label before each figure, the name alone on the first.
    const auto describe = [](const QModelIndex& i, listkit::ItemDelegate::Shape, int width) {
        const SummaryItemModel& r = rowAt<SummaryItemModel>(i);
        const QColor closing = r.closing >= 0 ? ReportItemDelegate::green : ReportItemDelegate::red;
        PaintedItem p;
        if (width >= 600) {
            PaintLine line;
            line.leftInk = kBody;
            line.rightInk = colored(kBody, closing, 700);
            line.columns = {{r.accountName, 3},
                            {QStringLiteral("₹") + formats::amount(r.opening), 1},
                            {QStringLiteral("₹") + formats::amount(r.credit), 1},
                            {QStringLiteral("₹") + formats::amount(r.debit), 1},
                            {QStringLiteral("₹") + formats::amount(r.closing), 1}};
            p.lines = {line};
        } else {
            p.lines = {{r.accountName, colored(kBody, QColor(), 700)},
                       {QStringLiteral("Opening"), kCaption, QStringLiteral("₹") + formats::amount(r.opening), kCaption},
                       {QStringLiteral("Credit"), kCaption, QStringLiteral("₹") + formats::amount(r.credit), kCaption},
                       {QStringLiteral("Debit"), kCaption, QStringLiteral("₹") + formats::amount(r.debit), kCaption},
                       {QStringLiteral("Closing"), kCaption, QStringLiteral("₹") + formats::amount(r.closing),
                        colored(kCaption, closing, 700)}};
            // As in documentTile, drops the invalid colour that came along with the weight, so the
            // name is drawn in the default ink.
            p.lines[0].leftInk.color.reset();
        }
        return p;
    };
    auto* tile = new ReportItemDelegate(listkit::ItemDelegate::Shape::tile, describe, 48);
    // The grid is off, so the tiles are used at every width, and there is no nearEnd, as this
    // report comes whole.
    setRows(_model, new ReportItemDelegate(listkit::ItemDelegate::Shape::card, describe), tile, false, nullptr);
    // Kept because resizeEvent changes its height when the window crosses the limit.
    _tile = tile;
    setRefresh([this] {
        if (!_controller->isStarted()) return;
        QCoro::Task<void> started = _controller->load(true);
        Q_UNUSED(started);
    });
    whenUserKnown([this](const BranchScope& scope) { _controller->start(scope); });
    _render();
}

void SummaryScreen::resizeEvent(QResizeEvent* event) {
    ReportScreen::resizeEvent(event);
    // Rows on one line from 600 px of window, else a few lines each.
    const int height = window()->width() >= 600 ? 48 : 120;
    // Only a crossing of the limit costs a new layout: from 800 to 700 px nothing happens, from
    // 600 to 599 px the height goes from 48 to 120. The delegate alone does not move the rows,
    // hence the relayout.
    if (_tile && _tile->tileHeight() != height) {
        _tile->setTileHeight(height);
        rowsView()->relayout();
    }
}

// A customer's id means nothing among suppliers, so both ids are dropped and the party button goes
// back to its prompt. The report is then fetched for the whole type. Upper case is for the button
// only; _chosenType keeps the spelling that the comparisons need.
void SummaryScreen::chooseType(const QString& type) {
    _chosenType = type;
    _customerId.reset();
    _supplierId.reset();
    setButtonText(_type, type.toUpper());
    setButtonText(_party, _partyPrompt());
    _fetch();
}

// Sets one id and clears the other, so at most one party is ever in the filters. Without a server
// id the function below is not run, and neither ids nor report change.
void SummaryScreen::chooseParty(const QString& name, std::optional<qint64> id) {
    const bool customer = _chosenType == QLatin1String("customer");
    // customer is captured by value, so the message and the field that is set follow the same
    // type.
    chooseFilter(_party, name, id,
                 customer ? QStringLiteral("Customer not synced yet") : QStringLiteral("Supplier not synced yet"),
                 [this, customer](qint64 chosen) {
                     if (customer) {
                         _customerId = chosen;
                         _supplierId.reset();
                     } else {
                         _supplierId = chosen;
                         _customerId.reset();
                     }
                     _fetch();
                 });
}

void SummaryScreen::chooseDates(const QDate& from, const QDate& to) {
    _from = from;
    _to = to;
    setButtonText(_date, dateRangeLabel(from, to));
    _fetch();
}

// The screen keeps its own copy of the filters, and _fetch sends all of them. Clearing only the
// controller would bring the old values back with the next choice.
void SummaryScreen::clear() {
    _chosenType.clear();
    _customerId.reset();
    _supplierId.reset();
    _from.reset();
    _to.reset();
    setButtonText(_type, QStringLiteral("Select Type"));
    setButtonText(_party, QStringLiteral("Select"));
    setButtonText(_date, QStringLiteral("Date"));
    _controller->clearFilters();
}

QString SummaryScreen::_partyPrompt() const {
    if (_chosenType == QLatin1String("customer")) return QStringLiteral("Select Customer");
    if (_chosenType == QLatin1String("supplier")) return QStringLiteral("Select Supplier");
    return QStringLiteral("Select");
}

// Builds the whole set from the fields each time, so a value that was reset goes back to its
// default in the request. Dates are optional and are written only if chosen.
void SummaryScreen::_fetch() {
    ReportFilters f;
    f.accountType = _chosenType;
    f.customerId = _customerId;
    f.supplierId = _supplierId;
    if (_from) f.fromDate = SummaryController::dateText(*_from);
    if (_to) f.toDate = SummaryController::dateText(*_to);
    _controller->setFilters(f);
}

// Runs on each change of the controller's state. It has no branch test, as this screen offers no
// branch filter, and it never shows the PDF button.
void SummaryScreen::_render() {
    const auto& value = _controller->state();
    if (value.hasError()) return showMessage(QStringLiteral("Failed to load summary"));
    if (!value.isData()) return showLoading();
    const auto& page = value.value();
    _model->update(page.items, false, false);
    const SummaryTotalModel& t = page.summary;
    // An empty last field leaves the colour invalid, so the figure keeps the colour of the title
    // style. Closing is red here whatever its sign, unlike in the rows.
    _totals->setLines({{{QStringLiteral("Opening"), rupees(t.totalOpening), {}},
                        {QStringLiteral("Credit"), rupees(t.totalCredit), {}},
                        {QStringLiteral("Debit"), rupees(t.totalDebit), {}},
                        {QStringLiteral("Closing"), rupees(t.totalClosing), red}}});
    // With no items only the rows area changes to the text; filters and totals stay on show, so
    // the user can choose differently.
    showContent(page.items.isEmpty(), QStringLiteral("No data found"));
}

// ---- ledger ----

LedgerScreen::LedgerScreen(QWidget* parent) : ReportScreen(QStringLiteral("Ledger"), parent) {
    setObjectName(QStringLiteral("LedgerScreen"));
    _controller = state::ProviderContainer::root().watch(ledgerProvider, this, [this] { _render(); });
    // Watched without a callback: the heads are not drawn on this screen, only read when the
    // button is pressed.
    _heads = state::ProviderContainer::root().watch(accountHeadProvider, this);
    _head = addFilterButton(QStringLiteral("account_balance_wallet"), QStringLiteral("Account Head"));
    connect(_head, &QPushButton::clicked, this, [this] {
        QList<AccountHead> heads;
        if (_heads->state().isData()) heads = _heads->state().value().items;
        if (heads.isEmpty()) {
            widgets::showSnackBar(this, QStringLiteral("Account heads not loaded"));
            return;
        }
        QStringList names;
        for (const AccountHead& h : heads) names << h.name;
        QCoro::connect(ListChoiceDialog::choose(this, QStringLiteral("Select Account Head"), names), this,
                       [this, heads](std::optional<int> chosen) {
                           if (chosen && *chosen < heads.size()) chooseHead(heads.at(*chosen));
                       });
    });
    _branch = branchButtonFor(this, addFilterButton(QStringLiteral("store"), QStringLiteral("Branch")));
    connect(_branch, &QPushButton::clicked, this, [this] {
        // true opens the picker even with no branches in it, where the profit report and the day
        // book show a snack bar instead.
        QCoro::connect(chooseBranch(true), this, [this](auto b) {
            if (b) chooseBranchResult(*b);
        });
    });
    _date = addFilterButton(QStringLiteral("date_range"), QStringLiteral("Date"));
    connect(_date, &QPushButton::clicked, this, [this] {
        QCoro::connect(DateRangeDialog::pick(this), this, [this](auto range) {
            if (range) chooseDates(range->first, range->second);
        });
    });
    connect(addClearButton(), &QToolButton::clicked, this, [this] { clear(); });

    auto* opening = new QWidget(this);
    auto* line = new QHBoxLayout(opening);
    line->setContentsMargins(16, 6, 16, 6);
    auto* label = new widgets::TextLabel(QStringLiteral("Opening Balance"), opening);
    AppTextStyles::bind(label, AppTextStyles::Kind::title);
    _opening = new widgets::TextLabel(opening);
    line->addWidget(label);
    line->addStretch(1);
    line->addWidget(_opening);
    // The opening balance is a plain row, so it gets the look of the other cards from framed and
    // stands above the totals.
    addCard(framed(opening, this));
    _totals = addTotalsCard();
    _model = new ReportRowsModel<DayBookModel>(&describeEntry, this);
    setEntryRows(this, _model, &LedgerScreen::setRows);
    connect(pdfButton(), &QToolButton::clicked, this, [this] {
        // showLoading leaves the PDF button as it was, so a press may meet a state without data,
        // and value() must not be read then.
        if (!_controller->state().isData()) return;
        // Copied into the lambda, so the PDF holds the page that was on show at the press, though
        // a reload may replace it during the saving.
        const auto page = _controller->state().value();
        saveReportPdf([page] { return LedgerPdf::generate(page.items, page.summary); });
    });
    setRefresh([this] {
        if (!_controller->isStarted()) return;
        QCoro::Task<void> started = _controller->load(true);
        Q_UNUSED(started);
    });
    whenUserKnown([this](const BranchScope& scope) {
        _branch->setVisible(scope.showsButton());
        _controller->start(scope);
        _render();
    });
    _render();
}

void LedgerScreen::chooseHead(const AccountHead& head) {
    chooseFilter(_head, head.name, head.id, QStringLiteral("Account head not synced yet"),
                 [this](qint64 chosen) { _controller->setAccountHead(chosen); });
}

void LedgerScreen::chooseBranchResult(const Branch& branch) {
    chooseBranchFilter(_branch, branch, [this](qint64 chosen) { _controller->setBranch(chosen); });
}

// Starts from the controller's present filters and changes only the dates, so the head and branch
// stay in force. The summary screen instead rebuilds its filters from fields of its own.
void LedgerScreen::chooseDates(const QDate& from, const QDate& to) {
    setButtonText(_date, dateRangeLabel(from, to));
    ReportFilters f = _controller->filters();
    f.fromDate = LedgerController::dateText(from);
    f.toDate = LedgerController::dateText(to);
    _controller->setFilters(f);
}

// Touches three buttons and one controller; a filter added to this screen needs its button text
// put back here as well.
void LedgerScreen::clear() {
    setButtonText(_head, QStringLiteral("Account Head"));
    setButtonText(_branch, QStringLiteral("Branch"));
    setButtonText(_date, QStringLiteral("Date"));
    _controller->clearFilters();
}

void LedgerScreen::_render() {
    if (_controller->branchUnavailable()) return showMessage(QStringLiteral("Branch not available"));
    const auto& value = _controller->state();
    if (value.hasError()) return showMessage(QStringLiteral("Failed to load ledger"));
    if (!value.isData()) return showLoading();
    const auto& page = value.value();
    _model->update(page.items, false, false);
    const LedgerSummaryModel& s = page.summary;
    widgets::showFigure(_opening, QStringLiteral("Opening Balance"), rupees(s.openingBalance));
    TextStyle style = AppTextStyles::title(this);
    style.weight = 700;
    // An opening balance of zero or more is green, below zero red. The colour is passed on to
    // colourFigure, so both ways of colouring the label agree.
    style.color = s.openingBalance >= 0 ? green : red;
    style.applyTo(_opening);
    colourFigure(_opening, style.color);
    // These figures go through numberText and carry no rupee sign, unlike the opening balance
    // above and the rows below.
    _totals->setLines({{{QStringLiteral("Credit"), formats::numberText(s.totalCredit), {}},
                        {QStringLiteral("Debit"), formats::numberText(s.totalDebit), {}},
                        {QStringLiteral("Closing"), formats::numberText(s.closingBalance), red}}});
    showContent(page.items.isEmpty(), QStringLiteral("No data found"));
    // An empty ledger has nothing to export. This runs after showContent, so the button follows
    // what is on show.
    setPdfAvailable(!page.items.isEmpty());
}

// ---- day book ----

DayBookScreen::DayBookScreen(QWidget* parent) : ReportScreen(QStringLiteral("Day Book"), parent) {
    setObjectName(QStringLiteral("DayBookScreen"));
    _controller = state::ProviderContainer::root().watch(dayBookProvider, this, [this] { _render(); });
    _branch = branchButtonFor(this, addFilterButton(QStringLiteral("store"), QStringLiteral("Select Branch")));
    connect(_branch, &QPushButton::clicked, this, [this] {
        QCoro::connect(chooseBranch(), this, [this](auto b) {
            if (b) chooseBranchResult(*b);
        });
    });
    _date = addFilterButton(QStringLiteral("date_range"), QStringLiteral("Date"));
    connect(_date, &QPushButton::clicked, this, [this] {
        QCoro::connect(DateRangeDialog::pick(this), this, [this](auto range) {
            if (range) chooseDates(range->first, range->second);
        });
    });
    connect(addClearButton(), &QToolButton::clicked, this, [this] { clear(); });
    _totals = addTotalsCard();
    _model = new ReportRowsModel<DayBookModel>(&describeEntry, this);
    setEntryRows(this, _model, &DayBookScreen::setRows);
    connect(pdfButton(), &QToolButton::clicked, this, [this] {
        if (!_controller->state().isData()) return;
        // Only the entries are copied, as the day book's PDF takes no summary, unlike the
        // ledger's. The copy keeps the export apart from later reloads.
        const QList<DayBookModel> entries = _controller->state().value().items;
        saveReportPdf([entries] { return DayBookPdf::generate(entries); });
    });
    setRefresh([this] {
        if (!_controller->isStarted()) return;
        QCoro::Task<void> started = _controller->load(true);
        Q_UNUSED(started);
    });
    // May run at once if the session is already known, so it follows the making of the model,
    // totals and filter buttons that _render uses.
    whenUserKnown([this](const BranchScope& scope) {
        _branch->setVisible(scope.showsButton());
        _controller->start(scope);
        _render();
    });
    _render();
}

void DayBookScreen::chooseBranchResult(const Branch& branch) {
    chooseBranchFilter(_branch, branch, [this](qint64 chosen) { _controller->setBranch(chosen); });
}

// Goes through setDateRange rather than a full set of filters, so nothing has to be read back from
// the controller first.
void DayBookScreen::chooseDates(const QDate& from, const QDate& to) {
    setButtonText(_date, dateRangeLabel(from, to));
    _controller->setDateRange(from, to);
}

void DayBookScreen::clear() {
    setButtonText(_branch, QStringLiteral("Select Branch"));
    setButtonText(_date, QStringLiteral("Date"));
    _controller->clearFilters();
}

void DayBookScreen::_render() {
    if (_controller->branchUnavailable()) return showMessage(QStringLiteral("Branch not available"));
    const auto& value = _controller->state();
    if (value.hasError()) return showMessage(QStringLiteral("Failed to load day book"));
    if (!value.isData()) return showLoading();
    const auto& page = value.value();
    _model->update(page.items, false, false);
    // The summary is still JSON here, read by key through figureText, while the ledger has typed
    // fields for its totals.
    const jsonio::Json& s = page.summary;
    _totals->setLines({{{QStringLiteral("Credit"), figureText(s, "total_credit"), {}},
                        {QStringLiteral("Debit"), figureText(s, "total_debit"), {}},
                        {QStringLiteral("Balance"), figureText(s, "closing_balance"), red}}});
    showContent(page.items.isEmpty(), QStringLiteral("No data found"));
    // Asked anew at each drawing, so a filter that leaves no entries takes the button away and one
    // that finds some brings it back.
    setPdfAvailable(!page.items.isEmpty());
}
