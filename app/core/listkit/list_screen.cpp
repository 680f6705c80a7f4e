/*
 * Builds the page once in the constructor and afterwards redraws it from the binding: the list's
 * publications, the progress timer and the end of a refresh all lead to _redraw(). User actions go
 * the other way, through openForm(), refresh(), remove() and the search field to the form factory
 * or the binding. Those that wait are coroutines which may outlast the screen, so they hold a
 * QPointer and check it before they touch a member again. A delete works with the item's key and
 * not its row, because rows can move while the user is being asked.
 */
#include "core/listkit/list_screen.h"

#include "core/listkit/confirm_dialog.h"
#include "core/listkit/item_delegate.h"
#include "core/listkit/item_view.h"
#include "core/listkit/language_menu_button.h"
#include "core/listkit/sync_badge_button.h"
#include "core/listkit/sync_header.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/search_field.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"

#include <objectstore/errors.h>

#include <QAction>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace listkit {

namespace {
// Indexes into _body. They hold only as long as the constructor adds the loading, error and data
// pages in this order.
enum Page { loadingPage = 0, errorPage = 1, dataPage = 2 };

QLabel* centredLabel(QWidget* parent, const QString& name) {
    auto* label = new widgets::TextLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

// The binding factory runs in the initialiser list, before any child widget exists, so it may use
// the screen as a QObject to watch with but not as a finished screen. _descriptor is declared, and
// so initialised, ahead of _binding.
ListScreen::ListScreen(ListDescriptor descriptor, BindingFactory binding, ItemDelegate* card, ItemDelegate* tile,
                       FormFactory form, std::shared_ptr<SelectedLanguage> language, QWidget* parent)
    : QWidget(parent), _descriptor(std::move(descriptor)), _binding(binding(this)), _form(std::move(form)),
      _language(std::move(language)) {
    setObjectName(QStringLiteral("ListScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _bar = new widgets::AppBar(_descriptor.title, this);
    if (_descriptor.showLanguageMenu && _language) {
        _languageButton = new LanguageMenuButton(_language, _bar);
        _bar->addAction(_languageButton);
    }
    _refreshButton = new QToolButton(_bar);
    _refreshButton->setObjectName(QStringLiteral("RefreshButton"));
    _refreshButton->setToolTip(QStringLiteral("Refresh (F5)"));
    _refreshButton->setAccessibleName(QStringLiteral("Refresh"));
    _refreshButton->setAutoRaise(true);
    _refreshButton->setIconSize(QSize(24, 24));
    _refreshButton->setFixedSize(44, 40);
    // The icon is painted in a colour of the current theme, so it has to be made again when a
    // theme is applied. The direct call below gives the first icon, and the button as the
    // connection's context ends the repainting with it.
    const auto paintIcon = [button = _refreshButton] {
        button->setIcon(widgets::materialIcon(QStringLiteral("refresh"), AppTheme::current().appBarForeground));
    };
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, _refreshButton, paintIcon);
    paintIcon();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. refresh() catches failures of the binding itself, since nobody here would receive
    // them.
    connect(_refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    _bar->addAction(_refreshButton);
    // Without synchronisation counters the button is not made and _syncButton stays null, which
    // _redraw() tests for.
    if (_descriptor.showSyncButton && _binding->syncList()) {
        _syncButton = new SyncBadgeButton(_descriptor.syncTooltip, _bar);
        _bar->addAction(_syncButton);
    }
    layout->addWidget(_bar);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 acts only while the focus is in this screen or one of its children, so another screen in
    // the same window can have its own F5 without the two becoming ambiguous.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { refresh(); });

    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(16, 12, 16, 4);
    auto* search = new widgets::SearchField(_descriptor.searchHint, searchRow);
    search->setObjectName(QStringLiteral("SearchField"));
    search->setIconLook(AppTheme::current().onSurfaceVariant, 24);
    search->offerClearing();
    search->setMinimumHeight(40);
    _search = search;
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) { _binding->search(text); });
    searchLayout->addWidget(_search);
    layout->addWidget(searchRow);

    _refreshBar = new QProgressBar(this);
    _refreshBar->setObjectName(QStringLiteral("RefreshIndicator"));
    // Equal minimum and maximum make Qt show a busy bar without a percentage, as the length of a
    // refresh is not known.
    _refreshBar->setRange(0, 0);
    _refreshBar->setTextVisible(false);
    _refreshBar->setMaximumHeight(3);
    _refreshBar->setAccessibleName(QStringLiteral("Refreshing"));
    _refreshBar->hide();
    layout->addWidget(_refreshBar);

    _body = new QStackedWidget(this);
    auto* loading = new QWidget(_body);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new Spinner(36, loading);
    spinner->setAccessibleName(QStringLiteral("Loading"));
    loadingLayout->addStretch();
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    _body->addWidget(loading);

    _error = centredLabel(_body, QStringLiteral("ListError"));
    _error->setText(_descriptor.errorText);
    AppTextStyles::bind(_error, AppTextStyles::Kind::error);
    widgets::markSpoken(_error);
    _body->addWidget(_error);

    auto* data = new QWidget(_body);
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->setSpacing(0);
    // Depends on the counters alone: a list that hides its sync button still gets the header.
    if (_binding->syncList()) {
        _header = new SyncHeader(_descriptor.headerNoun, data);
        _header->setAnimated(_descriptor.animateSyncProgress);
        dataLayout->addWidget(_header);
    }
    _empty = centredLabel(data, QStringLiteral("ListEmpty"));
    _empty->setText(_descriptor.emptyText);
    AppTextStyles::bind(_empty, AppTextStyles::Kind::body);
    // The empty text and the view both have stretch 1, but _redraw() shows just one of them, which
    // then takes all the room below the header.
    dataLayout->addWidget(_empty, 1);
    _view = new ItemView(data);
    _view->setAccessibleName(_descriptor.title);
    _view->setModel(_binding->model());
    _view->setDelegates(card, tile);
    // Room under the last row for the add button, which floats over the list's foot.
    _view->setPadding(QMargins(8, 4, 8, _descriptor.addLabel.isEmpty() ? 4 : 72));
    dataLayout->addWidget(_view, 1);
    _body->addWidget(data);
    layout->addWidget(_body, 1);

    connect(_view, &ItemView::editRequested, this, [this](int row) { openForm(row); });
    connect(_view, &ItemView::deleteRequested, this, [this](int row) { confirmAndDelete(row); });
    connect(_view, &ItemView::nearEnd, this, [this] { _loadMoreFromScroll(); });

    // The button is a child of the screen and in no layout, so _placeAddButton() must position it.
    // An empty label leaves _addButton null.
    if (!_descriptor.addLabel.isEmpty()) {
        _addButton = new QPushButton(_descriptor.addLabel, this);
        _addButton->setObjectName(QStringLiteral("AddButton"));
        _addButton->setAccessibleName(_descriptor.addLabel);
        _addButton->setProperty("primary", true);
        _addButton->setIcon(widgets::materialIcon(_descriptor.addIcon, Qt::white, 20));
        _addButton->setMinimumHeight(48);
        _addButton->setCursor(Qt::PointingHandCursor);
        _addButton->setStyleSheet(QStringLiteral("QPushButton#AddButton { border-radius: 16px; padding: 0 20px; }"));
        connect(_addButton, &QPushButton::clicked, this, [this] { openForm(-1); });
    }

    if (_language) {
        // The binding gets the language before the repaint, so that the items are drawn with the
        // new names.
        connect(_language.get(), &state::StateNotifierBase::stateChanged, this, [this] {
            _binding->setLanguage(_language->state());
            _view->viewport()->update();
        });
        // The connection above reports changes only, so the present choice is handed over here.
        _binding->setLanguage(_language->state());
    }
    _binding->watch(this, [this] { _redraw(); });
    // Ticks five times a second, but only between the start and stop in _redraw(), while a
    // synchronisation runs.
    _progressTimer.setInterval(200);
    connect(&_progressTimer, &QTimer::timeout, this, [this] { _redraw(); });

    // Tab order follows the screen: bar actions, search, items, add.
    QWidget* previous = _search;
    // setTabOrder() links pairs, so the chain is built from front to back: search to view, then
    // view to the add button if there is one.
    setTabOrder(_search, _view);
    previous = _view;
    if (_addButton) setTabOrder(previous, _addButton);
    _redraw();
}

ListScreen::~ListScreen() = default;

QString ListScreen::language() const { return _language ? _language->state() : QStringLiteral("en"); }

// Uses isHidden() rather than isVisible(), because isVisible() is also false while the screen
// itself has not been shown, and the text would then be missed.
QString ListScreen::messageText() const {
    if (_body->currentIndex() == errorPage) return _error->text();
    if (_body->currentIndex() == dataPage && !_empty->isHidden()) return _empty->text();
    return {};
}

bool ListScreen::isShowingSpinner() const { return _body->currentIndex() == loadingPage; }

// Safe to repeat at any time, as it derives the whole look from the binding's present state. The
// body comes first, then the sync parts, which are updated in the loading and error phases too.
void ListScreen::_redraw() {
    switch (_binding->phase()) {
    case ListBinding::Phase::loading: _body->setCurrentIndex(loadingPage); break;
    case ListBinding::Phase::error: {
        // A store found damaged is said under the list's own text, with its folder: the user
        // learns that the records were not lost to a passing fault and where they are kept.
        // Spoken as it comes, not again as the list is drawn again with it.
        const QString reason = _binding->errorMessage();
        widgets::showSpokenPage(_body, _error,
                                objectstore::isDamagedMessage(reason.toStdString())
                                    ? _descriptor.errorText + QLatin1Char('\n') + reason
                                    : _descriptor.errorText);
        break;
    }
    case ListBinding::Phase::data: {
        _body->setCurrentIndex(dataPage);
        // Counts the rows this screen shows, so a search without a match brings up the empty text
        // as well.
        const bool empty = _binding->count() == 0;
        _empty->setVisible(empty);
        _view->setVisible(!empty);
        break;
    }
    }
    const SyncableList* sync = _binding->syncList();
    if (!sync) return;
    // Read once, so that button, header and timer agree within one redraw. The timer is started
    // only when idle, because starting a running QTimer begins its interval anew, and frequent
    // redraws would keep putting off the tick.
    const bool syncing = sync->isSyncing();
    if (_syncButton) {
        // A count that failed puts no number on the button (the console and the dashboard say
        // that it failed).
        _syncButton->setCount(sync->unsyncedCount().value_or(0));
        _syncButton->setSyncing(syncing);
    }
    if (_header) {
        if (syncing) _header->showSyncing(sync->syncCurrent(), sync->syncTotal());
        else _header->showLastSync(sync->lastSyncText());
    }
    // The counters move without a notification while a synchronisation runs.
    if (syncing && !_progressTimer.isActive()) _progressTimer.start();
    else if (!syncing) _progressTimer.stop();
}

// Completes after the form has closed and the refresh that follows it is done. A null factory, a
// null page or no navigator ends it early without a refresh.
QCoro::Task<void> ListScreen::openForm(int row) {
    if (!_form) co_return;
    QPointer<ListScreen> self(this);
    auto* nav = navigation::Navigator::of(this);
    QWidget* page = nullptr;
    try {
        // Making the page reads the item's whole record, which a damaged store refuses: the
        // tap then says why instead of doing nothing.
        page = _form(row);
    } catch (...) {
        const QString reason = state::exceptionMessage(std::current_exception());
        qWarning().noquote() << "Form failed:" << reason;
        widgets::showSnackBar(this, QStringLiteral("Error: ") + reason);
        co_return;
    }
    if (!nav || !page) {
        // The page was made but nobody has taken it over, so it is deleted here; deleting a null
        // page does nothing.
        delete page;
        co_return;
    }
    try {
        QCoro::Task<QVariant> closing = nav->pushForResult(page);
        const QVariant result = co_await std::move(closing);
        Q_UNUSED(result);
    } catch (...) {
        // Only logged: the code goes on to the refresh, as it does after a normal close.
        qWarning().noquote() << "Form failed:" << state::exceptionMessage(std::current_exception());
    }
    // The screen may have been destroyed while the form was open, and refresh() would then run on
    // a dead object.
    if (!self) co_return;
    co_await refresh();
}

QCoro::Task<void> ListScreen::refresh() {
    QPointer<ListScreen> self(this);
    // A list that could not be read and still cannot says so again, drawn again at the end
    // should the binding have nothing new to tell.
    if (_body->currentIndex() == errorPage) widgets::speakAgain(_error);
    // A count and not a flag, because refreshes can overlap. With F5 pressed twice it goes to 2;
    // the first to end leaves 1 and the bar stays, the second leaves 0 and hides it.
    ++_refreshing;
    _refreshBar->show();
    try {
        QCoro::Task<void> refreshing = _binding->refresh();
        co_await std::move(refreshing);
    } catch (...) {
        // The failure stops here so that the count below still goes down; otherwise the bar would
        // stay and isRefreshing() would remain true.
        qWarning().noquote() << "Refresh failed:" << state::exceptionMessage(std::current_exception());
    }
    if (!self) co_return;
    if (--_refreshing == 0) _refreshBar->hide();
    _redraw();
}

void ListScreen::confirmAndDelete(int row) {
    // A row outside the present list is ignored, as the list may have shrunk since the view named
    // it.
    if (row < 0 || row >= _binding->count()) return;
    // Taken before the question is asked, while the row still points to the item the user meant.
    const QString key = _binding->itemKey(row);
    if (_descriptor.deleteTitle.isEmpty()) {
        remove(key);
        return;
    }
    // The answer may come after the screen has gone; the callback then does nothing.
    QPointer<ListScreen> self(this);
    const QString name = _binding->itemName(row, language());
    confirmDelete(this, _descriptor.deleteTitle, name, [self, key] {
        if (self) self->remove(key);
    }, _descriptor.deleteMessage);
}

// The key is passed by value, so the coroutine keeps its own copy across the wait; a reference
// could outlive the caller's string.
QCoro::Task<void> ListScreen::remove(QString key) {
    QPointer<ListScreen> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<QString>> removing = _binding->remove(key);
        // A failure arrives either as a returned text or as an exception. Both end in the one
        // snack bar below, while an empty optional shows nothing.
        failure = co_await std::move(removing);
    } catch (...) {
        failure = state::exceptionMessage(std::current_exception());
    }
    if (!self) co_return;
    if (failure) widgets::showSnackBar(this, QStringLiteral("Delete failed: ") + *failure);
}

void ListScreen::_loadMoreFromScroll() {
    // Started from a scroll, awaited by nobody: a failure is not shown and must not escape.
    const auto run = [](ListBinding* binding) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> more = binding->loadMore();
            co_await std::move(more);
        } catch (...) {
            qWarning().noquote() << "Load more failed:" << state::exceptionMessage(std::current_exception());
        }
    };
    // More is asked for only while the items page is up, not during loading or over an error.
    if (_body->currentIndex() != dataPage) return;
    // The lambda captures nothing and takes the binding as an argument. Captures would live in the
    // closure, which is gone when this method returns, while the coroutine may still be waiting;
    // parameters are kept in its frame.
    QCoro::Task<void> started = run(_binding.get());
    Q_UNUSED(started);
}

void ListScreen::_placeAddButton() {
    if (!_addButton) return;
    _addButton->adjustSize();
    // At least 140 wide, always 48 high, 20 from the right and bottom edges. In an 800 by 600
    // screen with a hint of 120 the button is 140 wide at x 640, y 532. The 68 pixels it takes up
    // from the bottom fit the 72 of padding under the last row, so a change here needs one there.
    const QSize size(qMax(_addButton->sizeHint().width(), 140), 48);
    _addButton->setGeometry(width() - size.width() - 20, height() - size.height() - 20, size.width(), size.height());
    // Keeps the button above its sibling widgets, which cover the same area.
    _addButton->raise();
}

void ListScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeAddButton();
}

void ListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _placeAddButton();
    // A screen gets a show event each time it reappears. The flag is set before the reads begin,
    // so a failed read is not tried again on the next show.
    if (_languageRead) return;
    _languageRead = true;
    // Once per screen, after it is first shown: the stored document language becomes the
    // list's choice, and the language menu asks the server for the languages.
    if (_languageButton) {
        QCoro::Task<void> asking = _languageButton->reload();
        Q_UNUSED(asking);
    }
    if (_language) {
        // Captures nothing for the same reason as the lambda in _loadMoreFromScroll(). The shared
        // pointer keeps the choice alive during the wait, and the QPointer tells whether the
        // screen still exists.
        const auto read = [](QPointer<ListScreen> screen, std::shared_ptr<SelectedLanguage> choice) -> QCoro::Task<void> {
            try {
                const QString stored = co_await LanguageService::getLanguage();
                // Setting the choice reaches the names through the stateChanged connection made in
                // the constructor. If the screen has gone, the choice is left untouched.
                if (screen) choice->set(stored);
            } catch (...) {
                qWarning().noquote() << "Language read failed:" << state::exceptionMessage(std::current_exception());
            }
        };
        QCoro::Task<void> reading = read(QPointer<ListScreen>(this), _language);
        Q_UNUSED(reading);
    }
}

} // namespace listkit
