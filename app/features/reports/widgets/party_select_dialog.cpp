/*
 * Runs the pickers that narrow a report to one customer, one supplier or one name of a short list.
 * PartySelectDialog only displays and emits signals; choosePartyFrom connects it to a search over
 * the shared list, turns each state of that search into one of the dialog's pages and asks for
 * more entries near the end. A choice is stored as a row number before the dialog is accepted, and
 * the waiting coroutine turns that number into the customer or supplier. ListChoiceDialog has its
 * names from the start and gives back the index itself.
 */
#include "features/reports/widgets/party_select_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/dialog_result.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/search_field.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"
#include "features/customers/customer_provider.h"
#include "features/supplier/supplier_provider.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include <iostream>
#include "core/widgets/text_label.h"

namespace reports {

namespace {

// The values are the page indexes in the dialog's QStackedWidget, so the pages must be inserted in
// this order.
enum PickerPage { pickerLoading, pickerMessage, pickerList };

// Enter on a list row chooses it.
class ChoiceList : public QListView {
public:
    using QListView::QListView;
    std::function<void(int)> onChoose;

protected:
    // Returns without the base call, so Enter ends here and does not travel on to the dialog's own
    // handling of the key. Without a current row the key takes its usual way.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            if (onChoose) onChoose(currentIndex().row());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

} // namespace

PartySelectDialog::PartySelectDialog(const QString& hint, const QString& emptyText, QWidget* parent)
    : QDialog(parent), _emptyText(emptyText) {
    setObjectName(QStringLiteral("PartySelectDialog"));
    setWindowTitle(hint);
    setFixedSize(400, 500);
    auto* layout = new QVBoxLayout(this);
    auto* search = new widgets::SearchField(hint, this);
    search->setIconLook(QColor(0x60, 0x60, 0x60), 24);
    _search = search;
    layout->addWidget(_search);
    _stack = new QStackedWidget(this);
    auto* loading = new QWidget(_stack);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new Spinner(32, loading), 0, Qt::AlignCenter);
    _message = new widgets::TextLabel(_stack);
    _message->setAlignment(Qt::AlignCenter);
    widgets::markSpoken(_message);
    auto* list = new ChoiceList(_stack);
    list->onChoose = [this](int row) { _choose(row); };
    _list = list;
    // The name read out for the list comes from the end of the hint: "Search customer..." gives
    // "Customers", and a hint with another ending gives "Suppliers".
    _list->setAccessibleName(hint.endsWith(QStringLiteral("customer...")) ? QStringLiteral("Customers")
                                                                          : QStringLiteral("Suppliers"));
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row for all of them. This holds because showEntries puts exactly
    // one line break between the two parts of an entry, even when the second is empty.
    _list->setUniformItemSizes(true);
    _list->setSpacing(2);
    _model = new QStringListModel(this);
    _list->setModel(_model);
    _stack->insertWidget(pickerLoading, loading);
    _stack->insertWidget(pickerMessage, _message);
    _stack->insertWidget(pickerList, _list);
    layout->addWidget(_stack, 1);
    // Blanks round the text are no part of the search (" lake " finds what "lake" finds).
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) { emit searchChanged(text.trimmed()); });
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& i) { _choose(i.row()); });
    // With a maximum of 1000 the signal comes from position 900 on. It is repeated at each further
    // move within that stretch, so a receiver must expect several in a row.
    const auto near = [this] {
        const QScrollBar* bar = _list->verticalScrollBar();
        if (bar->maximum() - bar->value() <= 100) emit nearEnd();
    };
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, near);
    setTabOrder(_search, _list);
    // The filter sees a key press before the search field does, which is what lets Down leave the
    // field.
    _search->installEventFilter(this);
}

// The page is tested as well as the row count, because the model keeps its old rows while the
// loading or message page covers the list. A row that is already current stays so; otherwise the
// first one becomes current. Returning true keeps the key from the field.
bool PartySelectDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && _stack->currentIndex() == pickerList &&
        _model->rowCount() > 0) {
        _list->setFocus(Qt::TabFocusReason);
        if (!_list->currentIndex().isValid()) _list->setCurrentIndex(_model->index(0));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PartySelectDialog::showLoading() { _stack->setCurrentIndex(pickerLoading); }

void PartySelectDialog::showFailure() {
    // One label serves both the failure and the empty list, so each sets its own style again
    // before it is shown.
    AppTextStyles::error(this).applyTo(_message);
    widgets::showSpokenPage(_stack, _message, QStringLiteral("Failed to load"));
}

void PartySelectDialog::showEntries(const QList<QPair<QString, QString>>& entries) {
    if (entries.isEmpty()) {
        _message->setText(_emptyText);
        AppTextStyles::body(this).applyTo(_message);
        _stack->setCurrentIndex(pickerMessage);
        return;
    }
    QStringList lines;
    lines.reserve(entries.size());
    for (const auto& e : entries) lines << e.first + QLatin1Char('\n') + e.second;
    // Replaces the whole content, which resets the model, so the view has no current row
    // afterwards.
    _model->setStringList(lines);
    _stack->setCurrentIndex(pickerList);
}

QString PartySelectDialog::messageText() const {
    return _stack->currentIndex() == pickerList ? QString() : _message->text();
}

void PartySelectDialog::_choose(int row) {
    // The row must be stored before accept(), since whoever waits for the dialog reads chosenRow()
    // once it has ended.
    _chosen = row;
    accept();
}

namespace {

// The flow shared by both party pickers: it builds the dialog, ties a search to it, renders the
// state at hand and then waits. The two callers differ in the provider, the texts and the function
// that supplies an entry's second line.
template <class Controller, class Model>
QCoro::Task<std::optional<Model>> choosePartyFrom(const state::Provider<Controller>* provider, QString hint,
                                                  QString emptyText, QWidget* parent,
                                                  QString (*secondLine)(const Model&)) {
    QPointer<PartySelectDialog> dialog = new PartySelectDialog(hint, emptyText, parent);
    // Row n of the list is item n here. The list is shared between the render function, which
    // refills it, and this coroutine, which reads the chosen item from it after the wait.
    auto shown = std::make_shared<QList<Model>>();
    PartySelectDialog* view = dialog.data();
    // The dialog's own search of the shared list: it filters this dialog alone and goes with
    // it, as its child (the controller lives while the dialog watches it).
    using Search = typename Controller::Search;
    auto* search = new Search(state::ProviderContainer::root().watch(*provider, view));
    search->setParent(view);
    const auto render = [view, shown, search, secondLine] {
        const auto& value = search->state();
        // An error is looked at first and empties the items. During loading they stay as they
        // were, but the list page is hidden then.
        if (value.hasError()) {
            shown->clear();
            view->showFailure();
        } else if (!value.isData()) {
            view->showLoading();
        } else {
            *shown = value.value().items;
            QList<QPair<QString, QString>> entries;
            for (const Model& m : *shown) entries.append(qMakePair(m.name, secondLine(m)));
            view->showEntries(entries);
        }
    };
    // Qt does not support exceptions that leave a slot, so a failure in rendering is caught and
    // logged here.
    QObject::connect(search, &state::StateNotifierBase::stateChanged, view, [render] {
        try {
            render();
        } catch (...) {
            state::logListenerFailure(std::current_exception());
        }
    });
    // The signal reports only later changes; this call shows the state the search has at the
    // start.
    render();
    QObject::connect(view, &PartySelectDialog::searchChanged, view, [search](const QString& text) { search->search(text); });
    QObject::connect(view, &PartySelectDialog::nearEnd, view, [search] {
        std::shared_ptr<typename Search::Controller> controller = search->list();
        // The controller is passed as a parameter, not captured: a parameter is kept in the
        // coroutine's own frame and holds the controller until loadMore ends, whereas captures
        // would go with the temporary lambda. The task has started by the time it is returned, and
        // dropping it does not stop it. As nobody awaits it, errors must be caught inside.
        QCoro::Task<void> more = [](std::shared_ptr<typename Search::Controller> held) -> QCoro::Task<void> {
            try {
                co_await held->loadMore();
            } catch (...) {
                std::cout << "Load more failed" << std::endl;
            }
        }(controller);
        Q_UNUSED(more);
    });
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    if (!dialog || answer != QDialog::Accepted) co_return std::nullopt;
    const int row = dialog->chosenRow();
    // Guards against a row that is no longer in the list, which the render function may have
    // refilled with fewer items since.
    if (row < 0 || row >= shown->size()) co_return std::nullopt;
    co_return shown->at(row);
}

QString customerPhone(const Customer& c) { return c.phone; }
QString supplierPhone(const Supplier& s) { return s.phone.value_or(QString()); }

} // namespace

} // namespace reports

QCoro::Task<std::optional<Customer>> CustomerSelectDialog::choose(QWidget* parent) {
    // The ending of this hint also decides the list's accessible name, so a new wording needs a
    // look at the dialog's constructor.
    return reports::choosePartyFrom<CustomerController, Customer>(&customerProvider, QStringLiteral("Search customer..."),
                                                                  QStringLiteral("No customers found"), parent,
                                                                  &reports::customerPhone);
}

QCoro::Task<std::optional<Supplier>> SupplierSelectDialog::choose(QWidget* parent) {
    return reports::choosePartyFrom<SupplierController, Supplier>(&supplierProvider, QStringLiteral("Search supplier..."),
                                                                  QStringLiteral("No suppliers found"), parent,
                                                                  &reports::supplierPhone);
}

namespace reports {

ListChoiceDialog::ListChoiceDialog(const QString& title, const QStringList& names, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ListChoiceDialog"));
    setWindowTitle(title);
    setFixedWidth(300);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new widgets::TextLabel(title, this);
    AppTextStyles::bind(heading, AppTextStyles::Kind::title);
    layout->addWidget(heading);
    auto* list = new ChoiceList(this);
    list->onChoose = [this](int row) {
        _chosen = row;
        accept();
    };
    _list = list;
    _list->setAccessibleName(title);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* model = new QStringListModel(names, this);
    _list->setModel(model);
    // Allows 32 px a name plus 16: three names give 112, twelve reach exactly 400, and from
    // thirteen on the list scrolls within 400.
    _list->setMaximumHeight(std::min<int>(400, 16 + int(names.size()) * 32));
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& i) {
        _chosen = i.row();
        accept();
    });
    layout->addWidget(_list);
}

// The result is a position in `names` as passed in, so the caller must look it up in a list of the
// same order. A row still at -1 counts as no choice.
QCoro::Task<std::optional<int>> ListChoiceDialog::choose(QWidget* parent, QString title, QStringList names) {
    QPointer<ListChoiceDialog> dialog = new ListChoiceDialog(title, names, parent);
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    if (!dialog || answer != QDialog::Accepted || dialog->chosenRow() < 0) co_return std::nullopt;
    co_return dialog->chosenRow();
}

} // namespace reports
