/*
 * Builds the frame that the report screens share: an app bar, a stack of three pages (spinner,
 * message, content) and, on the content page, a filter row, cards and a rows area. A subclass
 * fills it in its constructor, then moves between the pages with showLoading, showMessage and
 * showContent as its data changes. whenUserKnown holds back the first load until the session is
 * settled. PDF export runs as a coroutine that may outlast the screen, so it keeps a guarded
 * pointer to it.
 */
#include "features/reports/screens/report_screen.h"

#include "core/documents/document_output.h"
#include "core/layout/responsive.h"
#include "core/listkit/item_view.h"
#include "core/state/provider.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/discard.h"
#include "core/widgets/figure_label.h"
#include "core/widgets/single_run.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/auth_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"
#include "features/branches/branch_provider.h"
#include "features/reports/services/report_query.h"
#include "features/reports/widgets/party_select_dialog.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

#include <iostream>
#include "core/widgets/text_label.h"

namespace reports {

const QColor ReportScreen::green(0x16, 0xA3, 0x4A);
const QColor ReportScreen::red(0xDC, 0x26, 0x26);

namespace {

// These values are the page indexes in _body, so the constructor has to insert the pages in this
// order; bodyPage, messageText and showsEmptyText compare against them.
enum Page { loadingPage, messagePage, contentPage };

// The style rule is tied to the object name, so border and background stay on this frame and do
// not reach the labels laid inside it.
QFrame* cardFrame(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("ReportCard"));
    frame->setStyleSheet(QStringLiteral("QFrame#ReportCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                             .arg(AppTheme::current().card.name(), AppTheme::current().divider.name()));
    return frame;
}

} // namespace

// ---- totals ----

TotalsCard::TotalsCard(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = cardFrame(this);
    outer->addWidget(frame);
    // The column holds the grid first and addFooter appends below it. setLines rebuilds the grid
    // alone, so a footer added once stays through later changes of figures.
    _column = new QVBoxLayout(frame);
    _column->setContentsMargins(16, 10, 16, 10);
    _grid = new QGridLayout;
    _grid->setContentsMargins(0, 0, 0, 0);
    _column->addLayout(_grid);
    _grid->setHorizontalSpacing(12);
    _grid->setVerticalSpacing(6);
}

// An equal set returns at once, so a redraw with the same figures keeps the labels and any text
// the user has selected in them. Otherwise the cells are thrown away and built anew.
void TotalsCard::setLines(const QList<QList<Item>>& lines) {
    if (lines == _lines) return;
    _lines = lines;
    widgets::discardItems(_grid);
    // The longest line sets the number of equal columns: lines of 3 and 2 items give 3, and the
    // second line ends with an empty place. Starting from 1 covers an empty list.
    int columns = 1;
    for (const auto& line : lines) columns = std::max<int>(columns, int(line.size()));
    for (int l = 0; l < lines.size(); ++l) {
        for (int i = 0; i < lines[l].size(); ++i) {
            const Item& item = lines[l][i];
            auto* cell = new QWidget;
            auto* v = new QVBoxLayout(cell);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(2);
            auto* label = new widgets::TextLabel(item.label, cell);
            AppTextStyles::bind(label, AppTextStyles::Kind::caption);
            auto* value = new widgets::TextLabel(cell);
            widgets::showFigure(value, item.label, item.value);
            value->setObjectName(QStringLiteral("TotalValue"));
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Weight and colour are changed on a copy made for this item, so one coloured figure
            // does not tint the next.
            TextStyle style = AppTextStyles::title(this);
            style.weight = 700;
            if (item.color.isValid()) style.color = AppTheme::current().textInk(item.color);
            style.applyTo(value);
            v->addWidget(label);
            v->addWidget(value);
            _grid->addWidget(cell, l, i);
        }
    }
    for (int c = 0; c < columns; ++c) _grid->setColumnStretch(c, 1);
}

// The layout passes to the card's column, and the widgets it holds become children of the frame,
// whatever parent they were made with. Each call adds one more divider and line.
void TotalsCard::addFooter(QLayout* line) {
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().divider.name()));
    _column->addWidget(divider);
    _column->addLayout(line);
}

// Moves content into a new frame. What the caller has to place in a layout is the returned outer
// widget, not content itself.
QWidget* ReportScreen::framed(QWidget* content, QWidget* parent) {
    auto* outer = new QWidget(parent);
    auto* layout = new QVBoxLayout(outer);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = cardFrame(outer);
    layout->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(0, 0, 0, 0);
    content->setParent(frame);
    inner->addWidget(content);
    return outer;
}

// Reads the stored lines rather than the labels: a label Sales with the value 10 gives "Sales:
// 10".
QStringList TotalsCard::texts() const {
    QStringList out;
    for (const auto& line : _lines)
        for (const Item& item : line) out << item.label + QStringLiteral(": ") + item.value;
    return out;
}

// ---- screen ----

ReportScreen::ReportScreen(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _bar = new widgets::AppBar(title, this);
    _pdf = new QToolButton(_bar);
    _pdf->setToolTip(QStringLiteral("Export PDF"));
    _pdf->setAccessibleName(QStringLiteral("Export PDF"));
    _pdf->setIconSize(QSize(24, 24));
    _pdf->setIcon(widgets::materialIcon(QStringLiteral("picture_as_pdf"), AppTheme::current().appBarForeground));
    _pdf->setAutoRaise(true);
    // Stays hidden until a subclass calls setPdfAvailable(true); showMessage hides it again.
    _pdf->hide();
    _bar->addAction(_pdf);
    _pdfRuns = new widgets::SingleRun(this);
    layout->addWidget(_bar);

    _body = new QStackedWidget(this);
    auto* loading = new QWidget(_body);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new Spinner(36, loading), 0, Qt::AlignCenter);
    _message = new widgets::TextLabel(_body);
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    AppTextStyles::bind(_message, AppTextStyles::Kind::error);
    widgets::markSpoken(_message);

    auto* content = new QWidget(_body);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(12);
    _filterScroll = new QScrollArea(content);
    _filterScroll->setFrameShape(QFrame::NoFrame);
    _filterScroll->setWidgetResizable(true);
    _filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _filterBar = new QWidget(_filterScroll);
    _filterBar->setObjectName(QStringLiteral("ReportFilters"));
    _filterLayout = new QBoxLayout(QBoxLayout::LeftToRight, _filterBar);
    _filterLayout->setContentsMargins(0, 0, 0, 0);
    _filterLayout->setSpacing(8);
    // This stretch has to stay the last item, as it keeps the buttons packed at the start of the
    // line.
    _filterLayout->addStretch(1);
    // Qt wants the widget's layout in place before the widget goes to the scroll area, so this
    // follows the making of _filterLayout.
    _filterScroll->setWidget(_filterBar);
    column->addWidget(_filterScroll);
    _cards = new QVBoxLayout;
    _cards->setSpacing(12);
    column->addLayout(_cards);
    _rowsStack = new QStackedWidget(content);
    _empty = new widgets::TextLabel(_rowsStack);
    _empty->setAlignment(Qt::AlignCenter);
    AppTextStyles::bind(_empty, AppTextStyles::Kind::body);
    // Without this blank page the empty text would sit at index 0, while showContent picks it by
    // index 1, also on screens that never call setRows.
    _rowsStack->addWidget(new QWidget(_rowsStack)); // the rows take this place
    _rowsStack->addWidget(_empty);
    column->addWidget(_rowsStack, 1);

    // A stack shows the first page it is given, so a new screen opens on the spinner.
    _body->insertWidget(loadingPage, loading);
    _body->insertWidget(messagePage, _message);
    _body->insertWidget(contentPage, content);
    layout->addWidget(_body, 1);

    // The branch list stays loaded while a report is open.
    _branches = state::ProviderContainer::root().watch(branchProvider, this);
}

QString ReportScreen::bodyPage() const {
    switch (_body->currentIndex()) {
    case loadingPage: return QStringLiteral("loading");
    case messagePage: return QStringLiteral("message");
    default: return QStringLiteral("content");
    }
}

// The label keeps its last text after the body moves on, so the text is given only while its page
// is up.
QString ReportScreen::messageText() const { return _body->currentIndex() == messagePage ? _message->text() : QString(); }
QString ReportScreen::emptyText() const { return _empty->text(); }
// Both stacks are asked, because the rows stack can have the empty text current while the body
// shows the spinner or a message.
bool ReportScreen::showsEmptyText() const {
    return _body->currentIndex() == contentPage && _rowsStack->currentWidget() == _empty;
}

QPushButton* ReportScreen::addFilterButton(const QString& icon, const QString& text) {
    auto* button = new QPushButton(_filterBar);
    button->setIcon(widgets::materialIcon(icon, AppTheme::current().primary, 20));
    // Set before the text, as setButtonText works out where to cut from maximumWidth().
    button->setMaximumWidth(240);
    setButtonText(button, text);
    // count() - 1 is the place of the closing stretch: the first button goes in at 0, the second
    // at 1.
    _filterLayout->insertWidget(_filterLayout->count() - 1, button);
    return button;
}

QToolButton* ReportScreen::addClearButton() {
    auto* button = new QToolButton(_filterBar);
    button->setIcon(widgets::materialIcon(QStringLiteral("clear"), AppTheme::current().onSurfaceVariant, 20));
    button->setToolTip(QStringLiteral("Clear filters"));
    button->setAccessibleName(QStringLiteral("Clear filters"));
    button->setMinimumHeight(32);
    _filterLayout->insertWidget(_filterLayout->count() - 1, button);
    return button;
}

// A long text may be cut on the button, so the whole of it goes to the tool tip and the accessible
// name.
void ReportScreen::setButtonText(QPushButton* button, const QString& text) {
    button->setAccessibleName(text);
    button->setToolTip(widgets::plainToolTip(text));
    // At the limit of 240 px this leaves 240 - 48 = 192 px for the text.
    const int room = button->maximumWidth() - 48;
    // A push button takes & as a shortcut mark, so the text passes through literalAmpersands. That
    // comes after the cut, so the width measured is that of the text as given.
    button->setText(widgets::literalAmpersands(button->fontMetrics().elidedText(text, Qt::ElideRight, room)));
}

void ReportScreen::setWrappingFilters(int stackBelow) {
    _wrapping = true;
    _stackBelow = stackBelow;
    _layoutFilters();
}

void ReportScreen::_layoutFilters() {
    if (!_wrapping || !window()) return;
    // With a limit of 600 a window of 599 px stacks the buttons and one of 600 px does not. The
    // width of the window counts, not that of this screen inside it.
    const bool stacked = _stackBelow > 0 && window()->width() < _stackBelow;
    _filterLayout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (int i = 0; i < _filterLayout->count(); ++i) {
        // The stretch has no widget and the clear button is no QPushButton; the cast gives null
        // for both and they are passed over.
        if (auto* b = qobject_cast<QPushButton*>(_filterLayout->itemAt(i)->widget()))
            b->setMaximumWidth(stacked ? QWIDGETSIZE_MAX : 240);
    }
    _fitFilters();
}

void ReportScreen::_fitFilters() {
    // The bar is as tall as its buttons (and the sideways scroll bar when they overflow).
    _filterLayout->activate();
    // The scroll bar counts as hidden until the screen is shown and can come or go with the width,
    // so showEvent and resizeEvent measure again. A 32 px hint with a 12 px bar gives 32 + 12 + 2
    // = 46.
    const int bar = _filterScroll->horizontalScrollBar()->isVisible() ? _filterScroll->horizontalScrollBar()->height() : 0;
    _filterScroll->setFixedHeight(_filterBar->sizeHint().height() + bar + 2);
}

void ReportScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layoutFilters();
    // _layoutFilters returns early on screens that do not wrap, so the height is fitted here for
    // them.
    _fitFilters();
}

void ReportScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _fitFilters();
}

void ReportScreen::addCard(QWidget* card) { _cards->addWidget(card); }

TotalsCard* ReportScreen::addTotalsCard() {
    auto* card = new TotalsCard(this);
    addCard(card);
    return card;
}

// Meant to be called once: a second call would take the first view for the page to replace and
// delete it.
void ReportScreen::setRows(QAbstractItemModel* model, listkit::ItemDelegate* card, listkit::ItemDelegate* tile,
                           bool grid, std::function<void()> nearEnd) {
    _rows = new listkit::ItemView(_rowsStack);
    _rows->setAccessibleName(QStringLiteral("Report rows"));
    _rows->setModel(model);
    _rows->setCardAspect(2.4);
    _rows->setGridEnabled(grid);
    _rows->setDelegates(card, tile);
    _rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QWidget* placeholder = _rowsStack->widget(0);
    // For a moment the stack is rows, blank page, empty text; with the blank page out, the empty
    // text is back at index 1. removeWidget only takes a page out of the stack, hence the delete.
    _rowsStack->insertWidget(0, _rows);
    _rowsStack->removeWidget(placeholder);
    delete placeholder;
    if (nearEnd) {
        // Further pages come only in answer to scrolling of the rows.
        connect(_rows->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, nearEnd] {
            // A maximum of 0 means that the rows fit, and no further page is asked for. Otherwise
            // the call comes on each scroll step close to the end, so nearEnd must bear being
            // called many times in a row.
            const QScrollBar* bar = _rows->verticalScrollBar();
            if (bar->maximum() > 0 && bar->maximum() - bar->value() <= listkit::ItemView::loadMoreDistance) nearEnd();
        });
    }
}

void ReportScreen::showLoading() { _body->setCurrentIndex(loadingPage); }

void ReportScreen::showMessage(const QString& text) {
    // Spoken as it comes, not again as the report is drawn again with it.
    widgets::showSpokenPage(_body, _message, text);
    setPdfAvailable(false);
}

void ReportScreen::showContent(bool empty, const QString& emptyText) {
    _body->setCurrentIndex(contentPage);
    _empty->setText(emptyText);
    // A screen without a rows view gets index 1 whatever empty says.
    _rowsStack->setCurrentIndex(empty || !_rows ? 1 : 0);
}

void ReportScreen::setPdfAvailable(bool available) { _pdf->setVisible(available); }

void ReportScreen::setRefresh(std::function<void()> refresh) {
    auto* button = new QToolButton(_bar);
    button->setToolTip(QStringLiteral("Refresh"));
    button->setAccessibleName(QStringLiteral("Refresh"));
    button->setIconSize(QSize(24, 24));
    button->setIcon(widgets::materialIcon(QStringLiteral("refresh"), AppTheme::current().appBarForeground));
    button->setAutoRaise(true);
    _bar->addAction(button);
    // A report that failed and fails again says so again.
    const auto again = [this, refresh] {
        if (_body->currentIndex() == messagePage) widgets::speakAgain(_message);
        refresh();
    };
    connect(button, &QToolButton::clicked, this, again);
    auto* shortcut = new QShortcut(QKeySequence::Refresh, this);
    // The shortcut works only while this screen or a child of it has the focus, so report screens
    // in one window do not compete for the key.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, again);
}

void ReportScreen::saveReportPdf(std::function<QCoro::Task<QString>()> generate) {
    _pdfRuns->press([this, generate = std::move(generate)] { return _savePdf(generate); });
}

// generate is taken by value, so the coroutine's frame owns it while the saving is suspended, even
// once the caller's lambda has gone.
QCoro::Task<void> ReportScreen::_savePdf(std::function<QCoro::Task<QString>()> generate) {
    QPointer<ReportScreen> self(this);
    QString failure;
    try {
        // Called inside the try, so an exception thrown at once and one thrown during the wait end
        // in the same place.
        QCoro::Task<QString> saving = generate();
        const QString saved = co_await std::move(saving);
        // The screen may have closed during the wait; then only the message is left out.
        if (self) widgets::showSnackBar(self, documents::savedText(saved));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("The PDF could not be made");
    }
    if (failure.isEmpty()) co_return;
    std::cout << "PDF error: " << failure.toStdString() << std::endl;
    if (self) widgets::showErrorSnackBar(self, QStringLiteral("PDF failed: ") + failure);
}

void ReportScreen::whenUserKnown(std::function<void(const BranchScope&)> ready) {
    _ready = std::move(ready);
    const auto check = [this] {
        // Should the watch call back before it returns, _auth is not set yet; that call is passed
        // over and the check() below makes up for it. The flag goes up before _ready runs, so a
        // session change it causes cannot call _ready again.
        if (_userKnown || !_auth) return;
        const AuthState& auth = _auth->state();
        if (auth.isLoading) return;
        _userKnown = true;
        _ready(BranchScope::forUser(auth.user));
    };
    _auth = state::ProviderContainer::root().watch(authControllerProvider, this, check);
    // A session already known calls ready right here, inside the subclass's constructor, so the
    // widgets that ready touches must exist by then.
    check();
}

void ReportScreen::chooseFilter(QPushButton* button, const QString& name, std::optional<qint64> id,
                                const QString& notSynced, const std::function<void(qint64)>& apply) {
    if (!id) {
        widgets::showSnackBar(this, notSynced);
        return;
    }
    setButtonText(button, name);
    apply(*id);
}

void ReportScreen::chooseBranchFilter(QPushButton* button, const Branch& branch,
                                      const std::function<void(qint64)>& apply) {
    chooseFilter(button, branch.name, branch.id, QStringLiteral("Branch not synced yet"), apply);
}

QCoro::Task<std::optional<Branch>> ReportScreen::chooseBranch(bool openEmpty) {
    QList<Branch> items;
    // Copied, so the index from the dialog is looked up in the list the user saw, even if the
    // branches are reloaded meanwhile.
    if (_branches && _branches->state().isData()) items = _branches->state().value().items;
    if (items.isEmpty() && !openEmpty) {
        widgets::showSnackBar(this, QStringLiteral("Branches not loaded"));
        co_return std::nullopt;
    }
    QStringList names;
    for (const Branch& b : items) names << b.name;
    QCoro::Task<std::optional<int>> choosing = ListChoiceDialog::choose(this, QStringLiteral("Select Branch"), names);
    const std::optional<int> chosen = co_await choosing;
    // With openEmpty the list can be empty, and then no index is accepted. After the wait only
    // locals are used, not the screen, which may have closed.
    if (!chosen || *chosen >= items.size()) co_return std::nullopt;
    co_return items.at(*chosen);
}

} // namespace reports
