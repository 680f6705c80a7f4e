/*
 * Drives the form in which a bill is entered or edited. The bill lives in a BillSession: the
 * widgets write to it and are redrawn from its totalsChanged and billReplaced signals. The
 * constructor builds the widgets; start() must follow, since it subscribes to the lists and sets
 * the check that lets the body leave its waiting page. One set of cards moves between a wide page
 * and a narrow page of three steps. Saving checks the bill, asks for payment where the kind wants
 * it, passes a DocumentDraft to store(), refreshes the list and closes the page.
 */
#include "features/sales/screens/document_form_screen.h"

#include "core/format/formats.h"
#include "core/layout/responsive.h"
#include "core/listkit/date_picking.h"
#include "core/listkit/form_field.h"
#include "core/listkit/language_menu_button.h"
#include "core/state/provider.h"
#include "core/listkit/busy_pieces.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/app_card.h"
#include "core/widgets/dialog_result.h"
#include "core/widgets/discard.h"
#include "core/widgets/snack_bar.h"
#include "features/account_head/account_head_provider.h"
#include "features/auth/auth_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/held_choice.h"
#include "core/widgets/picked_name.h"
#include "core/widgets/spinner.h"
#include "features/branches/branch_provider.h"
#include "features/branches/screens/branch_form_screen.h"
#include "features/customers/customer_provider.h"
#include "features/customers/screens/customer_form_screen.h"
#include "features/products/product_repository_mobile.h"
#include "features/products/screens/product_form_screen.h"
#include "features/supplier/screens/supplier_form_screen.h"
#include "features/supplier/supplier_provider.h"
#include "features/sales/widgets/bill_dialogs.h"
#include "features/sales/widgets/document_lines_view.h"
#include "features/sales/widgets/held_bills_dialog.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "features/sales/widgets/totals_card.h"

#include <QApplication>
#include <QAbstractProxyModel>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStringListModel>
#include <QFocusEvent>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <iostream>
#include "core/widgets/text_label.h"

namespace {

// Upper limit in pixels for the column of the wide page, so that fields and lines do not stretch
// across a very large window.
constexpr int kWideColumn = 1100;

// Gives the items a list controller holds, or nullopt with *message saying why: errorText after a
// failure, an empty string while the list is still loading. The value is tried before the error,
// so as long as the state offers a page no error is reported. Callers have to test the optional,
// because an empty message alone does not mean success.
template <class Controller>
std::optional<QList<typename Controller::Model>> itemsOf(const Controller& c, QString* message,
                                                        const QString& errorText) {
    const auto& value = c.state();
    // A list being pulled again keeps its last items: the form never waits on the network.
    if (const auto* page = value.valueOrNull()) return page->items;
    *message = value.hasError() ? errorText : QString();
    return std::nullopt;
}

// A label over its field, the field named after the label.
QWidget* labelled(QLabel* caption, QWidget* field, QWidget* trailing = nullptr) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    caption->setBuddy(field);
    column->addWidget(caption);
    // The caption is copied once. Whoever changes its text later must set the accessible name
    // again, as _applyLayout does for the number field.
    field->setAccessibleName(caption->text());
    if (trailing) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(field, 1);
        row->addWidget(trailing);
        column->addLayout(row);
    } else {
        column->addWidget(field);
    }
    return box;
}

// Enter presses a button of the form once Tab has reached it, as Space does.
QPushButton* enterPresses(QPushButton* b) {
    // A QPushButton reacts to Enter only while it is a default or auto-default button, and outside
    // a dialog auto-default is off unless it is set.
    b->setAutoDefault(true);
    return b;
}

// The radius of 18 is half the fixed size of 36, which makes the button a circle, so the two must
// change together. The style sheet replaces the native frame, hence its own focus rule; without it
// a keyboard user could not see where the focus is.
QPushButton* roundAdd(const QString& name, const QColor& colour) {
    auto* b = enterPresses(new QPushButton);
    b->setIcon(widgets::materialIcon(QStringLiteral("add"), Qt::white, 20));
    b->setFixedSize(36, 36);
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 18px; }"
                                    "QPushButton:focus { border: 2px solid palette(highlight); }")
                         .arg(colour.name()));
    return b;
}

QPushButton* plainButton(const QString& text) {
    auto* b = enterPresses(new QPushButton(text));
    b->setAccessibleName(text);
    b->setMinimumHeight(36);
    return b;
}

void showMessage(QWidget* context, const QString& text) { widgets::showSnackBar(context, text); }

// Throws the caught exception again, as an exception_ptr cannot be looked into in any other way.
// The text of a std::exception is read as UTF-8, and anything else becomes "unknown error". The
// pointer must not be null; the callers pass current_exception() from inside a catch block.
QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening the masters' add forms.

// Opens a master's add form above from and gives the record it closes with (none when it is
// cancelled or there is no navigator to open it on).
template <class Record, class Form>
static QCoro::Task<std::optional<Record>> openFormForRecord(QWidget* from) {
    auto* nav = navigation::Navigator::of(from);
    if (!nav) co_return std::nullopt;
    const QVariant result = co_await nav->pushForResult(new Form);
    // The empty variant of a cancelled form, or one of another type, cannot convert to Record, so
    // it ends in nullopt and not in a default-constructed record.
    if (result.canConvert<Record>()) co_return result.value<Record>();
    co_return std::nullopt;
}

QCoro::Task<std::optional<Customer>> openCustomerForm(QWidget* from) {
    return openFormForRecord<Customer, CustomerFormScreen>(from);
}

QCoro::Task<std::optional<Supplier>> openSupplierForm(QWidget* from) {
    return openFormForRecord<Supplier, SupplierFormScreen>(from);
}

QCoro::Task<std::optional<Branch>> openBranchForm(QWidget* from) {
    return openFormForRecord<Branch, BranchFormScreen>(from);
}

// ---------------------------------------------------------------------------------------------

DocumentFormScreen::DocumentFormScreen(DocumentFormKind kind, std::optional<DocumentDraft> initial, QWidget* parent)
    : QWidget(parent), _kind(std::move(kind)), _initial(std::move(initial)) {
    setObjectName(QStringLiteral("DocumentFormScreen"));
    // The session has to exist before _build(), because the lines view is constructed on it and
    // the header reads its date.
    _bill = new BillSession({_kind.held, true, _kind.party == FormParty::supplier,
                             QStringLiteral("Select ") + _kind.partyWord() + QStringLiteral(" and branch"),
                             QStringLiteral("Nothing to hold"), _kind.heldMessage},
                            this);
    _bill->setAsker(saleswidgets::unsavedAsker(this, _kind.unsavedTitle));
    connect(_bill, &BillSession::notice, this, [this](const QString& text, bool error) {
        if (error) widgets::showErrorSnackBar(this, text);
        else showMessage(this, text);
    });
    // The draft goes into the session before the widgets exist and before totalsChanged and
    // billReplaced are connected, so filling it redraws nothing. The calls after _build() then
    // write the first values into the widgets by hand.
    if (_initial) {
        _bill->setCustomer(_initial->customer);
        _bill->setSupplier(_initial->supplier);
        _bill->setBranch(_initial->branch);
        _bill->setAccountHead(_initial->accountHead);
        _bill->setDate(_initial->date);
        _bill->setNumber(_initial->number);
        _bill->setDiscountText(formats::numberText(_initial->discount));
        _bill->setLines(_initial->items);
    }
    _build();
    connect(_bill, &BillSession::totalsChanged, this, &DocumentFormScreen::_renderTotals);
    connect(_bill, &BillSession::billReplaced, this, &DocumentFormScreen::_showBill);
    _numberField->setText(_bill->number());
    _totals->discountField()->setText(_bill->discountText());
    _showParty();
    _renderTotals();
}

DocumentFormScreen::~DocumentFormScreen() = default;

// Gives an empty string before start() has set _auth and while nobody is signed in. An empty role
// matches none of the role checks, so the branch row stays hidden, no branch is preset and saving
// does not demand one.
QString DocumentFormScreen::_role() const {
    if (!_auth) return {};
    const AuthState& s = _auth->state();
    return s.user ? s.user->role : QString();
}

void DocumentFormScreen::_build() {
    _bar = new widgets::AppBar(isEdit() ? _kind.editTitle : _kind.addTitle);
    _selectedLanguage = std::make_shared<listkit::SelectedLanguage>();
    _languageButton = new listkit::LanguageMenuButton(_selectedLanguage);
    _bar->addAction(_languageButton);
    // A new language has to reach three places: the form's own copy, which is passed to line
    // dialogs opened later, the session, and the model of the lines through _renderLines.
    connect(_selectedLanguage.get(), &listkit::SelectedLanguage::stateChanged, this, [this] {
        _language = _selectedLanguage->state();
        _bill->setLanguage(_language);
        _renderLines();
    });

    _body = new QStackedWidget;
    _waiting = new listkit::WaitingPage;
    // The waiting page must stay the first entry of _body: bodyMessage, _renderBody and
    // _applyLayout all take index 0 to mean that the form is not showing yet.
    _body->addWidget(_waiting);

    _buildHeader();

    // Lines.
    auto* items = new QWidget;
    auto* itemsColumn = new QVBoxLayout(items);
    itemsColumn->setContentsMargins(0, 0, 0, 0);
    _addItem = enterPresses(new QPushButton(QStringLiteral("Add Item")));
    _addItem->setAccessibleName(QStringLiteral("Add Item"));
    _addItem->setIcon(widgets::materialIcon(QStringLiteral("add"), AppTheme::current().onPrimary, 18));
    _addItem->setProperty("primary", true);
    _addItem->setMinimumHeight(36);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(_addItem);
    addRow->addStretch();
    itemsColumn->addLayout(addRow);
    _linesStack = new QStackedWidget;
    _noItems = new widgets::TextLabel(QStringLiteral("No items added"));
    _noItems->setAlignment(Qt::AlignCenter);
    AppTextStyles::bind(_noItems, AppTextStyles::Kind::caption);
    _lines = new saleswidgets::DocumentLinesView(_bill);
    // Index 0 is the text for an empty bill and index 1 the list. _renderLines switches by these
    // numbers, so the order of the two calls matters.
    _linesStack->addWidget(_noItems);
    _linesStack->addWidget(_lines);
    itemsColumn->addWidget(_linesStack, 1);
    _itemsCard = new widgets::AppCard(items);
    connect(_addItem, &QPushButton::clicked, this, &DocumentFormScreen::openAddItem);
    // The zero timer lets the view finish handling the click or key before a dialog opens over it.
    // The row may be out of date by then, which is why _editItemRun checks it against the lines
    // again.
    connect(_lines, &saleswidgets::DocumentLinesView::editRequested, this, [this](int row) {
        QTimer::singleShot(0, this, [this, row] { openEditItem(row); });
    });
    connect(_lines, &saleswidgets::DocumentLinesView::removeRequested, this, &DocumentFormScreen::removeItem);

    // Totals.
    _totals = new saleswidgets::TotalsCard;
    _totalsCardFrame = new widgets::AppCard(_totals);
    // Enter in the last field of the bill saves, as in every form.
    connect(_totals->discountField(), &QLineEdit::returnPressed, this, &DocumentFormScreen::save);
    // Typing takes away an earlier refusal and hands the raw text to the session. Whether the text
    // is an amount at all is decided in _saveRun, so a half-typed number raises no error under the
    // field.
    connect(_totals, &saleswidgets::TotalsCard::discountEdited, this, [this] {
        _totals->discountRow()->setError(QString());
        _bill->setDiscountText(_totals->discountField()->text());
    });

    // Both pages are made at the start but without the header, items and totals cards.
    // _applyLayout moves those into one of the pages once the lists are loaded and the width is
    // known.
    _buildWide();
    _buildNarrow();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    column->addWidget(_body, 1);
    // Comes last, because it needs the buttons and the busy face that _buildWide made.
    _renderSaving();
}

// Creates the four header rows once and connects them. They are not put into the grid here;
// _applyLayout does that, since their cells depend on the width.
void DocumentFormScreen::_buildHeader() {
    auto* header = new QWidget;
    _headerGrid = new QGridLayout(header);
    _headerGrid->setContentsMargins(0, 0, 0, 0);
    _headerGrid->setHorizontalSpacing(12);
    _headerGrid->setVerticalSpacing(12);

    const QString party = _kind.partyLabel();
    _customerField = new QLineEdit;
    _customerField->setPlaceholderText(party);
    _customerField->addAction(widgets::materialIcon(QStringLiteral("search"), AppTheme::current().onSurfaceVariant, 20),
                              QLineEdit::LeadingPosition)->setText(QStringLiteral("Search"));
    // The rows of this model come from _partyNames, in the order of the loaded party list, so that
    // a row picked here can index that list directly.
    auto* customerModel = new QStringListModel(this);
    auto* completer = new QCompleter(customerModel, this);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    _customerField->setCompleter(completer);
    _customerAdd = roundAdd(QStringLiteral("Add ") + party, QColor(0x2E, 0x7D, 0x32));
    _customerRow = labelled(new widgets::TextLabel(party), _customerField, _customerAdd);
    // Only a picked suggestion or a newly added record chooses the party, and only while the
    // field shows its name.
    _partyPick = new widgets::PickedName(_customerField);
    // Both parties are cleared, whichever the kind uses, so that a name changed by typing is not
    // saved under the party picked before; _saveRun then asks for a party again.
    connect(_partyPick, &widgets::PickedName::dropped, this, [this] {
        _bill->setCustomer(std::nullopt);
        _bill->setSupplier(std::nullopt);
    });
    // The index belongs to the completer's filtered model and has to be mapped back. With the
    // parties Anna, Bob and Joanna and "ann" typed, Joanna is row 1 of the popup but row 2 of the
    // list, and row 1 of the list would choose Bob. Going by row and not by name also keeps two
    // parties of the same name apart.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this, completer](const QModelIndex& i) {
        auto* proxy = qobject_cast<QAbstractProxyModel*>(completer->completionModel());
        _chooseParty(proxy ? proxy->mapToSource(i).row() : i.row());
    });
    _customerField->installEventFilter(this);
    connect(_customerAdd, &QPushButton::clicked, this, [this] {
        // The task starts at once and runs on after its handle is destroyed, so dropping the
        // handle does not cancel it. The other places that start a task this way rely on the same.
        QCoro::Task<void> running = _addParty();
        Q_UNUSED(running);
    });

    _branchField = new QComboBox;
    _branchField->setPlaceholderText(QStringLiteral("Branch"));
    _branchAdd = roundAdd(QStringLiteral("Add Branch"), QColor(0x15, 0x65, 0xC0));
    _branchRow = labelled(new widgets::TextLabel(QStringLiteral("Branch")), _branchField, _branchAdd);
    _branchRow->hide();
    // The activated signal comes from a choice by the user, not from code that sets the current
    // entry. chooseBranch can therefore refill this box through _fillBranches without being called
    // again. The entries carry the uuid, so the lookup does not depend on the position or on the
    // name.
    connect(_branchField, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        const QString uuid = _branchField->itemData(i).toString();
        for (const Branch& b : _branches)
            if (b.uuid == uuid) {
                chooseBranch(b);
                return;
            }
    });
    connect(_branchAdd, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> running = _addBranch();
        Q_UNUSED(running);
    });

    _numberField = new QLineEdit;
    // The number is not typed: it comes from the branch's numbering through _setNumber, or from
    // the bill that was loaded or resumed.
    _numberField->setReadOnly(true);
    _numberLabel = new widgets::TextLabel(QStringLiteral("Invoice No"));
    _numberRow = labelled(_numberLabel, _numberField);

    _dateField = new QLineEdit;
    // The date is passed as a function and not as a value, so the calendar can ask for the date
    // the bill has at that moment, also after a resumed bill has replaced the first one.
    listkit::openCalendarOn(_dateField, [this] { return _bill->date().date(); }, [this](QDate day) { chooseDate(day); });
    _dateField->setText(formats::dayMonthYear(_bill->date()));
    _dateRow = labelled(new widgets::TextLabel(QStringLiteral("Date")), _dateField);

    _headerCard = new widgets::AppCard(header);
}

void DocumentFormScreen::_buildWide() {
    _widePage = new QWidget;
    auto* outer = new QHBoxLayout(_widePage);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* column = new QWidget;
    column->setMaximumWidth(kWideColumn);
    _wideColumn = new QVBoxLayout(column);
    _wideColumn->setContentsMargins(0, 0, 0, 0);
    _wideColumn->setSpacing(12);
    outer->addWidget(column, 1);

    _cancel = plainButton(QStringLiteral("Cancel"));
    _resume = plainButton(QStringLiteral("Resume"));
    _hold = plainButton(QStringLiteral("Hold"));
    const QString saveText = isEdit() ? QStringLiteral("Update") : QStringLiteral("Save");
    _save = plainButton(saveText);
    _save->setProperty("primary", true);
    _saveFace = std::make_unique<listkit::BusyButtonFace>(_save, AppTheme::current().onPrimary);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    for (QPushButton* b : {_cancel, _resume, _hold, _save}) actions->addWidget(b, 1);
    // The action row is the only entry of the column for now. _applyLayout inserts the three cards
    // at 0, 1 and 2, which puts them above it.
    _wideColumn->addLayout(actions);

    connect(_cancel, &QPushButton::clicked, this, &DocumentFormScreen::_leave);
    connect(_resume, &QPushButton::clicked, this, &DocumentFormScreen::showHoldList);
    connect(_hold, &QPushButton::clicked, this, [this] { holdBill(); });
    connect(_save, &QPushButton::clicked, this, &DocumentFormScreen::save);
    _body->addWidget(_widePage);
}

void DocumentFormScreen::_buildNarrow() {
    _narrowPage = new QWidget;
    auto* column = new QVBoxLayout(_narrowPage);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(8);

    _strip = new QScrollArea;
    auto* stripArea = static_cast<QScrollArea*>(_strip);
    stripArea->setFixedHeight(50);
    stripArea->setFrameShape(QFrame::NoFrame);
    stripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripArea->setWidgetResizable(true);
    auto* chips = new QWidget;
    _stripRow = new QHBoxLayout(chips);
    _stripRow->setContentsMargins(0, 4, 0, 4);
    _stripRow->setSpacing(8);
    // The stretch keeps the chips to the left and must stay the last item: _renderStrip inserts
    // each chip at count() - 1, just before it.
    _stripRow->addStretch();
    stripArea->setWidget(chips);
    column->addWidget(_strip);

    auto* markers = new QHBoxLayout;
    markers->addStretch();
    // One marker for each step; the number 3 goes with the pages made below and with the range 0
    // to 2 in setCurrentStep. Markers take the focus by Tab but not by a click, so clicking one
    // does not pull the keyboard out of a field.
    for (int i = 0; i < 3; ++i) {
        auto* m = enterPresses(new QPushButton);
        m->setAccessibleName(QStringLiteral("Step %1").arg(i + 1));
        m->setToolTip(QStringLiteral("Step %1").arg(i + 1));
        m->setFixedHeight(8);
        m->setFocusPolicy(Qt::TabFocus);
        connect(m, &QPushButton::clicked, this, [this, i] { setCurrentStep(i); });
        _markers.append(m);
        markers->addWidget(m);
    }
    markers->addStretch();
    column->addLayout(markers);

    _steps = new QStackedWidget;
    for (int i = 0; i < 3; ++i) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        // The middle page gets no stretch, because _applyLayout adds the items card there with a
        // stretch of its own so that the lines fill the height.
        if (i != 1) pageColumn->addStretch(); // the header and totals sit at the top
        _stepColumns.append(pageColumn);
        scroll->setWidget(page);
        _steps->addWidget(scroll);
    }
    column->addWidget(_steps, 1);

    _stepHold = plainButton(QStringLiteral("Hold"));
    _previous = plainButton(QStringLiteral("Previous"));
    _next = plainButton(QStringLiteral("Next"));
    _stepSave = plainButton(QStringLiteral("Save"));
    _next->setProperty("primary", true);
    _stepSave->setProperty("primary", true);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    for (QPushButton* b : {_stepHold, _previous, _next, _stepSave}) bar->addWidget(b, 1);
    column->addLayout(bar);
    connect(_stepHold, &QPushButton::clicked, this, [this] { holdBill(); });
    connect(_previous, &QPushButton::clicked, this, [this] { setCurrentStep(_step - 1); });
    connect(_next, &QPushButton::clicked, this, [this] { setCurrentStep(_step + 1); });
    connect(_stepSave, &QPushButton::clicked, this, &DocumentFormScreen::save);
    _body->addWidget(_narrowPage);
    _renderSteps();
}

// Subscribes to the lists the form needs and shows it once they are there. A callback that arrives
// while the subscriptions are still being made does nothing, because _renderBody returns until
// _pendingMessage is set; the call at the end then draws the first state. Of the customer and
// supplier lists just one is watched, and the other pointer stays null.
void DocumentFormScreen::start() {
    auto& container = state::ProviderContainer::root();
    _auth = container.watch(authControllerProvider, this, [this] { _renderBody(); });
    if (_isSupplier()) _supplierList = container.watch(supplierProvider, this, [this] { _renderBody(); });
    else _customerList = container.watch(customerProvider, this, [this] { _renderBody(); });
    _branchList = container.watch(branchProvider, this, [this] { _renderBody(); });
    // Account heads are watched only for kinds that ask for one, and they do not hold the form
    // back. While they are missing _heads is empty, and _saveRun tells the user to wait.
    if (_kind.asksPayment && _kind.asksAccountHead)
        _headList = container.watch(accountHeadProvider, this, [this] {
            QString ignored;
            _heads = itemsOf(*_headList, &ignored, QString()).value_or(QList<AccountHead>());
        });
    // Tells what still keeps the form from showing: an empty string for nothing, " " for a list
    // that is loading, otherwise the error text. It is more than a question, since each call also
    // copies the loaded items into _suppliers or _customers and into _branches; _addParty and
    // _addBranch rely on that after a reload. It stops at the first list that is missing, so the
    // branches are not copied while the parties are absent.
    _pendingMessage = [this]() -> QString {
        // The products are read where they are offered (the line dialog's search) and by
        // reference (a held bill's lines), never as a list.
        QString message;
        if (_supplierList) {
            if (auto items = itemsOf(*_supplierList, &message, QStringLiteral("Supplier load error"))) _suppliers = *items;
            else return message.isEmpty() ? QStringLiteral(" ") : message;
        } else {
            if (auto items = itemsOf(*_customerList, &message, QStringLiteral("Customer load error"))) _customers = *items;
            else return message.isEmpty() ? QStringLiteral(" ") : message;
        }
        if (auto items = itemsOf(*_branchList, &message, QStringLiteral("Branch load error"))) _branches = *items;
        else return message.isEmpty() ? QStringLiteral(" ") : message;
        return QString();
    };
    // Reads the heads once by hand, for a list that was loaded before the watch above began.
    if (_headList) {
        QString ignored;
        _heads = itemsOf(*_headList, &ignored, QString()).value_or(QList<AccountHead>());
    }
    // The document language: the menu asks the server for its list; the form starts in the
    // program's current document language.
    _selectedLanguage->set(LanguageService::currentLanguage());
    QCoro::Task<void> languages = _languageButton->reload();
    Q_UNUSED(languages);
    _renderBody();
}

QString DocumentFormScreen::bodyMessage() const {
    if (_body->currentIndex() != 0) return QString();
    return _waiting->message();
}

// Runs at every change of a watched list. When a list is missing it goes back to the waiting page,
// even from a form already shown; the bill is kept in the session meanwhile. Once _leaving is set
// it does nothing, so a late list change does not redraw a page that is closing.
void DocumentFormScreen::_renderBody() {
    if (!_pendingMessage || _leaving) return;
    const QString message = _pendingMessage();
    if (!message.isEmpty()) {
        // " " marks a list still loading: a spinner; otherwise only the error text.
        if (message == QStringLiteral(" ")) _waiting->showLoading();
        else _waiting->showError(message);
        _body->setCurrentIndex(0);
        return;
    }
    // Has to be read before _applyLayout leaves the waiting page, since afterwards the index no
    // longer tells that the form is just appearing.
    const bool firstShow = _body->currentIndex() == 0;
    auto* model = static_cast<QStringListModel*>(_customerField->completer()->model());
    model->setStringList(_partyNames());
    _branchRow->setVisible(_role() == QLatin1String("shop_admin"));
    _fillBranches();
    _presetBranch();
    // Makes _applyLayout run in full even if the width class is unchanged. Without this it would
    // return early and the body could stay on the waiting page.
    _layoutChosen = false;
    _applyLayout();
    _renderLines();
    _renderStrip();
    // The focus is set on the next pass of the event loop, after the page has been switched, and
    // the pointer covers a form deleted by then. A plain setFocus() carries none of the reasons
    // opensProposals accepts, so the list of parties does not open by itself.
    if (firstShow) QTimer::singleShot(0, this, [self = QPointer<DocumentFormScreen>(this)] {
        if (self && self->_wide) self->_customerField->setFocus();
    });
}

void DocumentFormScreen::_fillBranches() { widgets::fillRecordChoices(_branchField, _branches, _bill->branch()); }

// Runs with every _renderBody but returns once a branch is set, so a branch chosen by hand or
// loaded with a document is not replaced. The branch also stays empty when the user has no branch
// id or when no loaded branch has that id. An edited document gets the branch but keeps its
// number.
void DocumentFormScreen::_presetBranch() {
    // A staff or branch-administrator user bills from the own branch.
    if (_bill->branch() || !_auth) return;
    const AuthState& s = _auth->state();
    if (!s.user) return;
    const QString role = s.user->role;
    if (role != QLatin1String("staff") && role != QLatin1String("branch_admin")) return;
    if (!s.user->branchId) return;
    for (const Branch& b : _branches)
        if (b.id && *b.id == *s.user->branchId) {
            _bill->setBranch(b);
            _fillBranches();
            if (!isEdit()) loadNextInvoice();
            return;
        }
}

// Finds the number at the moment of saving. "LOCAL-" with the milliseconds since 1970, such as
// LOCAL-1700000000000, is given when there is no branch, when the branch has no server id, when
// the numbering gives nothing or an empty text, and when it throws. A failing numbering therefore
// does not stop the save. The const_cast is there because nextNumber is not const.
QString DocumentFormScreen::_newNumber() const {
    auto* self = const_cast<DocumentFormScreen*>(this);
    const QString local = QStringLiteral("LOCAL-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    const auto& branch = _bill->branch();
    if (!branch || !branch->id) return local;
    try {
        if (auto n = self->nextNumber(*branch->id); n && !n->isEmpty()) return *n;
    } catch (...) {
        std::cout << "❌ Invoice load failed: " << errorText(std::current_exception()).toStdString() << std::endl;
    }
    return local;
}

// Proposes a number as soon as the branch is known; an edited document keeps the one it has. When
// the numbering yields none, the number on screen stays as it was, unlike in _newNumber, which
// falls back to a local one. The proposal is not final: _saveRun replaces it if it is empty or has
// been stored in the meantime.
void DocumentFormScreen::loadNextInvoice() {
    const auto& branch = _bill->branch();
    if (!branch || isEdit()) return;
    if (!branch->id) {
        _setNumber(QStringLiteral("LOCAL-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
        return;
    }
    try {
        if (auto n = nextNumber(*branch->id)) _setNumber(*n);
    } catch (...) {
        std::cout << "❌ Invoice load failed: " << errorText(std::current_exception()).toStdString() << std::endl;
        _setNumber(QStringLiteral("LOCAL-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
    }
}

// Session and field are set together, because the field follows the session by itself only when a
// whole bill is replaced.
void DocumentFormScreen::_setNumber(const QString& number) {
    _bill->setNumber(number);
    _numberField->setText(number);
}

// Goes through the PickedName and not straight to the field, so that the name counts as picked and
// not as typed text.
void DocumentFormScreen::_showParty() {
    if (_bill->hasParty()) _partyPick->pick(_bill->partyName());
    else _partyPick->clear();
}

// Answers billReplaced by writing the header and discount fields again. An old error under the
// discount belongs to the former bill and is cleared. The strip is read again because the held
// bills may have changed along with the bill. Subtotal, total and lines are left to _renderTotals,
// which listens to totalsChanged.
void DocumentFormScreen::_showBill() {
    _showParty();
    _numberField->setText(_bill->number());
    _dateField->setText(formats::dayMonthYear(_bill->date()));
    _totals->discountField()->setText(_bill->discountText());
    _totals->discountRow()->setError(QString());
    _fillBranches();
    _renderStrip();
}

void DocumentFormScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyLayout();
}

// Places the cards on the page that fits the width. It does nothing before start(), nor while the
// waiting page shows and a list is missing. After that it works only when the width class changes
// or when _renderBody has reset _layoutChosen, so ordinary resizing costs little.
void DocumentFormScreen::_applyLayout() {
    if (_body->currentIndex() == 0 && !_layoutChosen && !_pendingMessage) return;
    if (!_pendingMessage || _body->currentIndex() == 0) {
        // Still loading: the layout is chosen when the form shows.
        if (_pendingMessage && !_pendingMessage().isEmpty()) return;
    }
    const bool wide = Responsive::isDesktop(this);
    if (_layoutChosen && wide == _wide) return;
    _layoutChosen = true;
    _wide = wide;
    // The header: side by side on wide windows, one below the other on narrow ones.
    for (QWidget* w : {_customerRow, _branchRow, _numberRow, _dateRow}) _headerGrid->removeWidget(w);
    if (wide) {
        _headerGrid->addWidget(_customerRow, 0, 0);
        _headerGrid->addWidget(_branchRow, 0, 1);
        _headerGrid->addWidget(_numberRow, 1, 0);
        _headerGrid->addWidget(_dateRow, 1, 1);
        _numberLabel->setText(QStringLiteral("Invoice No"));
    } else {
        _headerGrid->addWidget(_customerRow, 0, 0);
        _headerGrid->addWidget(_branchRow, 1, 0);
        _headerGrid->addWidget(_numberRow, 2, 0);
        _headerGrid->addWidget(_dateRow, 3, 0);
        _numberLabel->setText(QStringLiteral("Invoice Number"));
    }
    // labelled() took the accessible name from the caption when it still read "Invoice No", so it
    // is set again after the caption has changed.
    _numberField->setAccessibleName(_numberLabel->text());
    _lines->setNarrow(!wide);
    if (wide) {
        // Inserting a card takes it out of the other page and gives it this page as parent. As the
        // same three cards serve both layouts, what the user has typed survives a change of width.
        _wideColumn->insertWidget(0, _headerCard);
        _wideColumn->insertWidget(1, _itemsCard, 1);
        _wideColumn->insertWidget(2, _totalsCardFrame);
        _body->setCurrentWidget(_widePage);
        // The tab order is set again at each switch, because the chain ends in the buttons of the
        // page that shows. Each call puts its second widget after its first, so the pairs have to
        // stay in this sequence.
        setTabOrder(_customerField, _customerAdd);
        setTabOrder(_customerAdd, _branchField);
        setTabOrder(_branchField, _branchAdd);
        setTabOrder(_branchAdd, _numberField);
        setTabOrder(_numberField, _dateField);
        setTabOrder(_dateField, _addItem);
        setTabOrder(_addItem, _lines);
        setTabOrder(_lines, _totals->discountField());
        setTabOrder(_totals->discountField(), _cancel);
        setTabOrder(_cancel, _resume);
        setTabOrder(_resume, _hold);
        setTabOrder(_hold, _save);
    } else {
        _stepColumns[0]->insertWidget(0, _headerCard);
        _stepColumns[1]->insertWidget(0, _itemsCard, 1);
        // The step page scrolls, so the card needs a height of its own to keep the lines usable in
        // a low window. The wide page shares out its height by stretch, and the minimum is set
        // back to 0 for it below.
        _itemsCard->setMinimumHeight(360);
        _stepColumns[2]->insertWidget(0, _totalsCardFrame);
        _body->setCurrentWidget(_narrowPage);
        setTabOrder(_markers[2], _customerField);
        setTabOrder(_customerField, _customerAdd);
        setTabOrder(_customerAdd, _branchField);
        setTabOrder(_branchField, _branchAdd);
        setTabOrder(_branchAdd, _numberField);
        setTabOrder(_numberField, _dateField);
        setTabOrder(_dateField, _addItem);
        setTabOrder(_addItem, _lines);
        setTabOrder(_lines, _totals->discountField());
        setTabOrder(_totals->discountField(), _stepHold);
        setTabOrder(_stepHold, _previous);
        setTabOrder(_previous, _next);
        setTabOrder(_next, _stepSave);
        _renderSteps();
    }
    if (wide) _itemsCard->setMinimumHeight(0);
    // The strip depends on _wide, so it is drawn again after the switch.
    _renderStrip();
}

// Step 0 is the header, 1 the lines, 2 the totals. Other values are ignored, so the Previous and
// Next handlers can pass _step - 1 and _step + 1 unchecked. Moving between steps checks nothing;
// all checks wait for _saveRun.
void DocumentFormScreen::setCurrentStep(int step) {
    if (step < 0 || step > 2) return;
    _step = step;
    _renderSteps();
}

void DocumentFormScreen::_renderSteps() {
    _steps->setCurrentIndex(_step);
    const auto& theme = AppTheme::current();
    for (int i = 0; i < _markers.size(); ++i) {
        QPushButton* m = _markers[i];
        // The current step is a bar 24 wide, while the others are 8 by 8 with a radius of 4 and so
        // appear as dots.
        m->setFixedWidth(i == _step ? 24 : 8);
        m->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 4px; }"
                                        "QPushButton:focus { background: %2; }")
                             .arg(i == _step ? theme.primary.name() : QStringLiteral("#BDBDBD"), theme.secondary.name()));
    }
    // Step 0 has no Previous, and on step 2 Save takes the place of Next. Hold is there on every
    // step.
    _previous->setVisible(_step > 0);
    _next->setVisible(_step < 2);
    _stepSave->setVisible(_step == 2);
}

// Drops all chips and makes them anew from the stored held bills. A store that cannot be read
// counts as having no held bills, which hides the strip and leaves the form usable. On a wide page
// the chips are removed and none are made, since the Resume button opens the list there.
void DocumentFormScreen::_renderStrip() {
    for (QPushButton* chip : _chips) widgets::discard(chip);
    _chips.clear();
    QList<HeldEntry> entries;
    try {
        entries = HeldBills::readAll(*_kind.held);
    } catch (...) {
    }
    _strip->setVisible(!_wide && !entries.isEmpty());
    if (_wide) return;
    for (const HeldEntry& e : entries) {
        const QString name = e.bill.partyName.value_or(QString());
        // A held bill for Anna with three lines reads "Anna (3)". Without a name the kind's party
        // label takes its place, and an entry that cannot be read gets a fixed text, as its name
        // and lines mean nothing.
        const QString label = !e.readable ? saleswidgets::HeldBillsDialog::unreadableText()
                                          : (name.isEmpty() ? _kind.held->partyLabel : name) + QStringLiteral(" (") +
                                                QString::number(e.bill.items.size()) + QLatin1Char(')');
        // A button takes "&" as the mark of a shortcut letter, so the visible text is escaped. The
        // accessible name gets the plain label.
        auto* chip = enterPresses(new QPushButton(QStringLiteral("⏸ ") + widgets::literalAmpersands(label)));
        chip->setAccessibleName(label);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #BDBDBD; border-radius: 16px; padding: 4px 12px; }"
                                           "QPushButton:focus { border: 2px solid palette(highlight); }"));
        // The click has to finish first: resuming replaces the bill, which rebuilds the strip and
        // discards the very chip that was pressed. The entry is captured as a copy, so it does not
        // depend on the list read above.
        connect(chip, &QPushButton::clicked, this, [this, e] {
            QTimer::singleShot(0, this, [this, e] { resumeHeld(e); });
        });
        _stripRow->insertWidget(_stripRow->count() - 1, chip);
        _chips.append(chip);
    }
}

QList<QPushButton*> DocumentFormScreen::holdChips() const { return _chips; }

// Passes no rows on, as the view was given the session when it was made. It sets the language,
// picks the empty text or the list, and moves the focus if needed. The focus is moved before the
// stack switches, because afterwards the list is hidden and no longer holds it.
void DocumentFormScreen::_renderLines() {
    _lines->linesModel()->setLanguage(_language);
    // The lines emptied under the keyboard (the last one removed): the keyboard goes to Add
    // Item, where the next line is made, not to the label the stack shows.
    if (_bill->lines().isEmpty() && _lines->isAncestorOf(window()->focusWidget()) && _addItem->isVisible())
        _addItem->setFocus(Qt::TabFocusReason);
    _linesStack->setCurrentIndex(_bill->lines().isEmpty() ? 0 : 1);
}

// Reads the state from the session, so it has to be called after setSaving() for the buttons to
// follow.
void DocumentFormScreen::_renderSaving() {
    for (QPushButton* b : {_cancel, _resume, _hold}) b->setEnabled(!_bill->saving());
    _saveFace->setBusy(_bill->saving());
}

// The lines are refreshed together with the totals, because addLine, replaceLine and removeItem
// change the session and redraw nothing themselves.
void DocumentFormScreen::_renderTotals() {
    _totals->setTotals(_bill->totals().subtotal, _bill->totals().total);
    _renderLines();
}

// ---------------------------------------------------------------------------------------------
// Choices.

QStringList DocumentFormScreen::_partyNames() const {
    // Order and duplicates must stay as they are in the party list, since _chooseParty uses the
    // row of a name as the index of its record. Sorting or filtering here would choose the wrong
    // party.
    QStringList names;
    if (_isSupplier())
        for (const Supplier& s : _suppliers) names << s.name;
    else
        for (const Customer& c : _customers) names << c.name;
    return names;
}

// Applies the same rule as the completer, a match anywhere in the name without regard to case, but
// works from the field's text and needs no open popup. An empty field gives all names.
QStringList DocumentFormScreen::customerSuggestions() const {
    QStringList names;
    const QString needle = _customerField->text().toLower();
    for (const QString& name : _partyNames())
        if (needle.isEmpty() || name.toLower().contains(needle)) names << name;
    return names;
}

// An invalid index arrives as row -1, and a row may lie past the end if the list has shrunk since
// the popup opened. Both are ignored and the present choice stays.
void DocumentFormScreen::_chooseParty(int row) {
    if (_isSupplier()) {
        if (row >= 0 && row < _suppliers.size()) chooseSupplier(_suppliers.at(row));
    } else if (row >= 0 && row < _customers.size()) {
        chooseCustomer(_customers.at(row));
    }
}

void DocumentFormScreen::chooseCustomer(const Customer& customer) {
    _bill->setCustomer(customer);
    _partyPick->pick(customer.name);
}

void DocumentFormScreen::chooseSupplier(const Supplier& supplier) {
    _bill->setSupplier(supplier);
    _partyPick->pick(supplier.name);
}

// Another branch may number its documents differently, so a new document gets a fresh proposal,
// while an edited one keeps the number under which it is stored.
void DocumentFormScreen::chooseBranch(const Branch& branch) {
    _bill->setBranch(branch);
    _fillBranches();
    if (!isEdit()) loadNextInvoice();
}

void DocumentFormScreen::chooseDate(const QDate& day) {
    // Picking a day sets the time to midnight, so the time of day the bill had before is dropped.
    _bill->setDate(QDateTime(day, QTime(0, 0)));
    _dateField->setText(formats::dayMonthYear(_bill->date()));
}

// The proposals open when the user moves into the field (Tab, Backtab, a click, a shortcut)
// or types, never when the form puts the focus there itself (opening, a page closing above
// it) nor when focus comes back from the proposals' own popup closing: a click elsewhere
// would only close them and never reach the button clicked.
static bool opensProposals(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

bool DocumentFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _customerField && event->type() == QEvent::FocusIn && _customerField->text().isEmpty()
        && opensProposals(static_cast<QFocusEvent*>(event)->reason())) {
        // Every party is offered while the field is empty.
        QTimer::singleShot(0, this, [self = QPointer<DocumentFormScreen>(this)] {
            // Asked again because the user may have left the field or typed something between the
            // event and the timer. An empty prefix matches every name, so the popup then lists all
            // parties.
            if (self && self->_customerField->hasFocus() && self->_customerField->text().isEmpty()) {
                self->_customerField->completer()->setCompletionPrefix(QString());
                self->_customerField->completer()->complete();
            }
        });
    }
    // The filter just looks on: the event is passed to the base class and still reaches the field.
    return QWidget::eventFilter(watched, event);
}

// Opens the add form, reloads the list and chooses the new record. The form may be closed during
// either wait, so self is checked after each before a member is touched, and the list is held in a
// local for the same reason. _renderBody comes before the search because it copies the reloaded
// items into the form. If the uuid is not among them, the record the add form returned is used.
QCoro::Task<void> DocumentFormScreen::_addParty() {
    QPointer<DocumentFormScreen> self(this);
    if (_isSupplier()) {
        std::optional<Supplier> added = co_await openSupplierForm(this);
        if (!self || !added) co_return;
        auto list = _supplierList;
        co_await list->load(true);
        if (!self) co_return;
        _renderBody();
        chooseSupplier(HeldBills::find(_suppliers, std::nullopt, added->uuid).value_or(*added));
        co_return;
    }
    std::optional<Customer> added = co_await openCustomerForm(this);
    if (!self || !added) co_return;
    auto list = _customerList;
    co_await list->load(true);
    if (!self) co_return;
    _renderBody();
    std::optional<Customer> chosen = HeldBills::find(_customers, std::nullopt, added->uuid);
    chooseCustomer(chosen.value_or(*added));
}

// Follows the same steps as _addParty. Choosing the branch at the end also proposes its next
// number when the document is new.
QCoro::Task<void> DocumentFormScreen::_addBranch() {
    QPointer<DocumentFormScreen> self(this);
    std::optional<Branch> added = co_await openBranchForm(this);
    if (!self || !added) co_return;
    auto list = _branchList;
    co_await list->load(true);
    if (!self) co_return;
    _renderBody();
    std::optional<Branch> chosen = HeldBills::find(_branches, std::nullopt, added->uuid);
    chooseBranch(chosen.value_or(*added));
}

// ---------------------------------------------------------------------------------------------
// Lines.

void DocumentFormScreen::openAddItem() {
    QCoro::Task<void> running = _addItemRun(std::nullopt, QString(), QString());
    Q_UNUSED(running);
}

// Runs the "Add Item" dialog. If the user asks for a new product, it opens the product form and
// then calls itself with that product and the numbers typed so far. A null text leaves the
// dialog's own preset alone, while an empty text that is not null is written, so a field the user
// has cleared stays cleared. If the product form is cancelled, the dialog comes back without a
// product but with the typed numbers.
QCoro::Task<void> DocumentFormScreen::_addItemRun(std::optional<Product> chosen, QString qty, QString discount) {
    QPointer<DocumentFormScreen> self(this);
    QPointer<saleswidgets::LineItemDialog> dialog =
        new saleswidgets::LineItemDialog(saleswidgets::LineItemDialog::storeSearch(_language), _language, this,
                                         {_kind.prices, _kind.strictNumbers, _kind.enterMovesOn});
    if (chosen) dialog->chooseProduct(*chosen);
    if (!qty.isNull()) dialog->qtyField()->lineEdit()->setText(qty);
    if (!discount.isNull()) dialog->discountField()->lineEdit()->setText(discount);
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    // The form and the dialog can both be gone when the wait ends, so both pointers are checked
    // before either is used.
    if (!self || !dialog || !answer) co_return;
    if (*answer == QDialog::Accepted && dialog->line()) {
        addLine(*dialog->line());
        co_return;
    }
    if (!dialog->newProductRequested()) co_return;
    // Copied now, because the dialog may no longer exist once the product form has closed.
    const QString typedQty = dialog->qtyField()->lineEdit()->text();
    const QString typedDiscount = dialog->discountField()->lineEdit()->text();
    auto* nav = navigation::Navigator::of(this);
    if (!nav) co_return;
    const QVariant result = co_await nav->pushForResult(new ProductFormScreen);
    if (!self) co_return;
    std::optional<Product> product;
    if (result.canConvert<Product>()) {
        // The stored product, found by its uuid.
        const Product returned = result.value<Product>();
        auto repository = state::ProviderContainer::root().read(productRepositoryProvider);
        product = repository->liveModelOf(std::nullopt, returned.uuid).value_or(returned);
    }
    co_await _addItemRun(product, typedQty, typedDiscount);
}

void DocumentFormScreen::openEditItem(int row) {
    QCoro::Task<void> running = _editItemRun(row);
    Q_UNUSED(running);
}

QCoro::Task<void> DocumentFormScreen::_editItemRun(int row) {
    // The row was taken when the edit was requested, and lines may have been removed since.
    if (row < 0 || row >= _bill->lines().size()) co_return;
    QPointer<DocumentFormScreen> self(this);
    QPointer<saleswidgets::LineItemDialog> dialog =
        new saleswidgets::LineItemDialog(_bill->lines().at(row), _language, this, {_kind.prices, _kind.strictNumbers, _kind.enterMovesOn});
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    // An optional without a value is unequal to Accepted, so a dialog closed without an answer is
    // covered by the same test as a cancelled one.
    if (!self || !dialog || answer != QDialog::Accepted || !dialog->line()) co_return;
    replaceLine(row, *dialog->line());
}

void DocumentFormScreen::addLine(const DocumentItemUI& line) { _bill->addLine(line); }
void DocumentFormScreen::replaceLine(int row, const DocumentItemUI& line) { _bill->replaceLine(row, line); }
void DocumentFormScreen::removeItem(int row) { _bill->removeLine(row); }

// ---------------------------------------------------------------------------------------------
// Held bills.

bool DocumentFormScreen::holdBill() { return _bill->hold(); }

void DocumentFormScreen::showHoldList() {
    QCoro::Task<void> running = _holdListRun();
    Q_UNUSED(running);
}

QCoro::Task<void> DocumentFormScreen::_holdListRun() {
    // Refused here already, so that the user does not pick from a list in vain. _resumeRun repeats
    // the check because the chips reach it without passing through here.
    if (isEdit()) {
        widgets::showErrorSnackBar(this, QStringLiteral("Cannot resume a held ") + _kind.noun +
                                             QStringLiteral(" while editing"));
        co_return;
    }
    QPointer<DocumentFormScreen> self(this);
    QCoro::Task<std::optional<HeldEntry>> choosing = saleswidgets::chooseHeldBill(this, _kind.held, true);
    const std::optional<HeldEntry> entry = co_await choosing;
    if (!self || !entry) co_return;
    co_await _resumeRun(*entry);
}

void DocumentFormScreen::resumeHeld(const HeldEntry& entry) {
    QCoro::Task<void> running = _resumeRun(entry);
    Q_UNUSED(running);
}

// Both ways of resuming, the list and the chips, end here. The entry is taken by value, as the
// caller's copy may be gone while the session waits for an answer. Nothing is resumed during a
// save, since the bill being stored would change on screen.
QCoro::Task<void> DocumentFormScreen::_resumeRun(HeldEntry entry) {
    if (_bill->saving()) co_return;
    if (isEdit()) {
        // The form saves as an update of the edited document: a held bill resumed here would
        // be stored over it.
        widgets::showErrorSnackBar(this, QStringLiteral("Cannot resume a held ") + _kind.noun +
                                             QStringLiteral(" while editing"));
        co_return;
    }
    if (!entry.readable) {
        widgets::showErrorSnackBar(this, QStringLiteral("This held ") + _kind.noun +
                                             QStringLiteral(" cannot be read; it was skipped"));
        co_return;
    }
    // The directory holds the records that the references of the held bill are matched against.
    // Products are fetched for this bill alone, while the other lists are those already loaded; of
    // customers and suppliers, the one the kind does not use is empty.
    BillDirectory directory;
    directory.products = BillDirectory::productsOf(entry.bill);
    directory.customers = _customers;
    directory.suppliers = _suppliers;
    directory.branches = _branches;
    // Over lines the session asks first; what it takes shows through billReplaced.
    QCoro::Task<bool> resuming = _bill->resume(std::move(entry), std::move(directory));
    co_await resuming;
}

// ---------------------------------------------------------------------------------------------
// Leaving.

void DocumentFormScreen::_leave() {
    if (_leaving) return;
    // Set before the page is popped, so that a second press while it closes does not pop the page
    // beneath, and _renderBody stops drawing.
    _leaving = true;
    if (auto* nav = navigation::Navigator::of(this)) nav->pop();
}

void DocumentFormScreen::onBackAction() {
    QCoro::Task<void> running = _backRun();
    Q_UNUSED(running);
}

QCoro::Task<void> DocumentFormScreen::_backRun() {
    QPointer<DocumentFormScreen> self(this);
    // The session decides whether the bill may be left and asks through the asker set in the
    // constructor. The form can disappear while the question is open, hence the check of self
    // before _leave().
    QCoro::Task<bool> leaving = _bill->leave();
    const bool leave = co_await leaving;
    if (self && leave) _leave();
}

// ---------------------------------------------------------------------------------------------
// Saving.

void DocumentFormScreen::save() {
    QCoro::Task<void> running = _saveRun();
    Q_UNUSED(running);
}

std::optional<AccountHead> DocumentFormScreen::_headById(std::optional<qint64> id) const {
    for (const AccountHead& h : _heads)
        if (h.id == id) return h;
    return std::nullopt;
}

// Takes a bill from the checks to the closed page. The checks end at the first refusal, in the
// order account heads, party, branch, lines, discount, total. The session is not marked as saving
// until they and the payment dialog are passed, so a refusal or a cancel leaves nothing to undo. A
// second call during a save returns at once.
QCoro::Task<void> DocumentFormScreen::_saveRun() {
    if (_bill->saving()) co_return;
    QPointer<DocumentFormScreen> self(this);
    if (_kind.asksPayment && _kind.asksAccountHead && _heads.isEmpty()) {
        showMessage(this, QStringLiteral("Please wait, loading account heads..."));
        co_return;
    }
    if (!_bill->hasParty()) {
        showMessage(this, QStringLiteral("Please select ") + _kind.partyWord());
        co_return;
    }
    // Just the shop admin is asked, because the branch row is hidden for the other roles and they
    // could not answer.
    if (_role() == QLatin1String("shop_admin") && !_bill->branch()) {
        showMessage(this, QStringLiteral("Please select branch"));
        co_return;
    }
    if (_bill->lines().isEmpty()) {
        showMessage(this, QStringLiteral("Please add at least one item"));
        co_return;
    }
    // The bill discount: refused under its field, never taken as typed when it is no amount.
    const saleswidgets::TypedNumber discount = readBillDiscount(_totals->discountField()->text(), _kind.strictNumbers);
    std::optional<QString> refusal;
    // Text that is no number and a number outside the limits are two different refusals with
    // different messages, but both are shown in the same way below.
    if (!discount.valid) refusal = listkit::kInvalidNumber;
    else refusal = validateBillDiscount(discount.value);
    if (refusal) {
        _totals->discountRow()->setError(*refusal);
        // The step has to change first: a field on a hidden page cannot show its error or take the
        // focus.
        if (!_wide) setCurrentStep(2);
        _totals->discountField()->setFocus();
        co_return;
    }
    // Lines that each fit may add up to a total that does not: refused under the total before
    // the payment dialog is offered it, and nothing is stored.
    if (const std::optional<QString> tooLarge = validateBillTotals(_bill->totals())) {
        _totals->setTotalError(*tooLarge);
        if (!_wide) {
            setCurrentStep(2);
            // A visible widget that has the focus keeps it. If the change of step hid the focused
            // one, the focus goes to Save, so that the keyboard is not left without a place.
            if (QWidget* focused = QApplication::focusWidget(); !focused || !focused->isVisible()) _stepSave->setFocus();
        }
        co_return;
    }

    double paid = 0;
    if (_kind.asksPayment) {
        // An edit of a purchase starts from what was paid, so confirming does not overwrite it
        // with the total.
        const double start = _initial && _initial->storedPaid ? *_initial->storedPaid : _bill->totals().total;
        // The dialog with account heads starts from the bill total, the other one from the value
        // above. For an edited bill of 500 with 200 stored as paid, that is 200; for a new bill it
        // is 500. A stored payment of 0 is kept as 0, because the test asks whether a value is
        // present and not how large it is.
        QPointer<saleswidgets::PaymentDetailsDialog> dialog =
            _kind.asksAccountHead ? new saleswidgets::PaymentDetailsDialog(_heads, _bill->accountHead(), _bill->totals().total, this)
                                  : new saleswidgets::PaymentDetailsDialog(start, this);
        QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
        const std::optional<int> answer = co_await answering;
        // Whether a save runs is asked again, as another one may have begun while the dialog was
        // open.
        if (!self || !dialog || answer != QDialog::Accepted || _bill->saving()) co_return;
        if (_kind.asksAccountHead) _bill->setAccountHead(dialog->accountHead());
        paid = dialog->paidAmount();
    }

    _bill->setSaving(true);
    _renderSaving();
    _bill->setPaidAmount(paid);
    // The totals are worked out again before they are copied, so that the amounts in the draft
    // belong to the lines and the discount as they stand now. From here to store() nothing is
    // awaited, so the user cannot change the bill in between.
    _bill->recalculate();
    const BillTotals totals = _bill->totals();

    DocumentDraft draft;
    // An edit keeps id, uuid and shop id, so the stored record can be recognised as the same one.
    // A new document has no server id yet and gets a fresh uuid without braces.
    draft.id = _initial ? _initial->id : std::nullopt;
    draft.uuid = _initial ? _initial->uuid : QUuid::createUuid().toString(QUuid::WithoutBraces);
    draft.shopId = _initial ? _initial->shopId : std::nullopt;
    draft.customer = _bill->customer();
    draft.supplier = _bill->supplier();
    draft.branch = _bill->branch();
    // A kind that asks for no payment stores no account head, even if the session holds one, and
    // its paid amount stays 0.
    draft.accountHead = _kind.asksPayment ? _bill->accountHead() : std::nullopt;
    draft.number = _bill->number();
    if (!isEdit()) {
        // A new document never takes a number that is empty or already stored.
        bool taken = false;
        // Suppose the form shows number 12 and another bill has been stored under 12 meanwhile:
        // numberTaken gives true and _newNumber asks the numbering again. Local numbers are not
        // looked up, as they are built from the time. If the lookup itself fails, the number
        // counts as free, so that the failure does not stop the save.
        if (!draft.number.isEmpty() && !draft.number.startsWith(QLatin1String("LOCAL-"))) {
            try {
                taken = numberTaken(draft.number);
            } catch (...) {
                taken = false;
            }
        }
        if (draft.number.isEmpty() || taken) {
            draft.number = _newNumber();
            _setNumber(draft.number);
        }
    }
    draft.date = _bill->date();
    draft.paidAmount = paid;
    draft.subtotal = totals.subtotal;
    draft.discount = totals.discount;
    draft.total = totals.total;
    draft.items = _bill->lines();
    // The draft is built from nothing, so the marks of a conversion have to be carried over or an
    // update would lose them.
    if (_initial) {
        draft.isConverted = _initial->isConverted;
        draft.convertedSaleId = _initial->convertedSaleId;
    }

    try {
        // The one step that decides success. If it throws, the saving state is taken back, the
        // reason is shown and the form stays open with the bill as entered, ready for another try.
        store(draft, isEdit());
    } catch (...) {
        const QString error = errorText(std::current_exception());
        _bill->setSaving(false);
        _renderSaving();
        widgets::showErrorSnackBar(this, _kind.saveErrorPrefix + error);
        co_return;
    }
    try {
        co_await refreshList();
    } catch (...) {
        // The list shows its own failure; the document is stored.
    }
    // The document is already stored by now; if the form was closed during the refresh, nothing
    // remains to be done.
    if (!self) co_return;
    auto* nav = navigation::Navigator::of(this);
    // The opener and the result are made while the form still exists, because the opener is called
    // after the page has been popped. It must therefore carry what it needs and not refer back to
    // the form.
    const auto opener = previewOpener(draft);
    const QVariant result = resultOf(draft);
    _bill->setSaving(false);
    // Set here and not through _leave(), since the page has to be popped with a result.
    _leaving = true;
    if (nav) {
        nav->pop(result);
        QPointer<navigation::Navigator> navigator(nav);
        // The preview opens on the next pass of the event loop, when the pop has returned. The
        // timer is tied to the navigator and not to the form, which may be deleted by then; a
        // timer owned by the form would be lost with it.
        QTimer::singleShot(0, nav, [navigator, opener] {
            if (navigator) opener(navigator);
        });
    }
}
