#pragma once
// The list controller every synchronised kind repeats. It publishes the kind's whole list as
// an AsyncValue of the kind's page (loading, data, or error), keeps the paging flags, the
// progress of a running synchronisation, the unsynced count and the time of the last clean
// synchronisation, and offers the console's SyncableList contract.
//
// One controller per kind serves every screen that offers the kind's records (pickers,
// drop-downs, the counter's guards), so it never filters: a search belongs to the screen that
// shows it, as a ListSearch over the controller (below), and goes with that screen.
//
// The list is read only while a screen shows it (setWatched, told by the provider container
// when the first watcher comes and the last one goes): a new controller counts its unsynced
// records in the store and reads no record, so the console, the dashboard and a
// synchronisation obtain every kind's controller at the cost of a count. While nobody
// watches, the state is loading and every reload only recounts; the rows of the last list are
// let go a turn of the event loop after the last watcher went.
//
//   load(reset)   reads the whole list, and every screen's search reads its own again; the
//                 previous page stays visible until the new one is published (no loading
//                 state). A long list publishes its first page at once and the whole list
//                 when read (see _reload); a search's keys are read once the whole list is
//                 shown, and the unsynced count only after a write (or a count that failed).
//   loadMore()    local lists are one page, so after a completed load it does nothing.
//   createLocal / updateLocal  write through the repository and recount; the caller refreshes.
//   del(uuid)     soft-deletes, recounts and reloads; gives none, or why the record was not deleted.
//   syncOnly()    push then pull through the synchronisation service; the last-sync time is
//                 renewed and stored only for a clean run; the list is reloaded afterwards.
//                 Returns the outcome; never throws a synchronisation failure.
//
// A count that could not be made (the store not open, a read that met damage) is none, never
// 0, wherever it is made: the reason is logged, and a write or a list read beside it still
// succeeds (the record was written; the list was read).
//
// Traits supplies: Model, Repository (loadPage, createLocal, updateLocal, deleteLocal giving
// bool, getUnsyncedCount), SyncService (sync(SyncProgress) -> Task<SyncOutcome>), and
// static SyncKind kind().
//
// ListSearch<Traits>: one screen's search of the list (a list screen's field, a picker's).
//   search(text)  keeps the text as typed; a blank text shows the controller's own list (no
//                 second read), any other is read in steps as the controller reads its list,
//                 and read again whenever the controller reads its list again (a write, a
//                 refresh, a deletion, a synchronisation).
//   query()       the text as typed.
#include "core/data/device_stamp.h"
#include "core/data/let_go.h"
#include "core/data/local_page.h"
#include "core/data/sync_engine.h"
#include "core/state/preferences.h"
#include "core/state/async_value.h"
#include "core/state/state_notifier.h"
#include "core/sync/syncable_list.h"

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace data {

template <class Traits>
class ListSearch;

// What the controller and a screen's search share: the published list, and its reading in
// steps for a search text.
template <class Traits>
class ListReader : public state::StateNotifier<state::AsyncValue<LocalPage<typename Traits::Model>>> {
public:
    using Model = typename Traits::Model;
    using Page = LocalPage<Model>;
    using Value = state::AsyncValue<Page>;
    using Repository = typename Traits::Repository;

protected:
    explicit ListReader(std::shared_ptr<Repository> repository) : _repository(std::move(repository)) {}

    // Called once the first page of a read is read, before anything is published (the
    // controller counts its unsynced records there).
    virtual void _listed(Repository&) {}

    // A read in steps still running stops at its next step.
    void _stopReading() { ++_loadGeneration; }

    // Reads the list for `query` and publishes it; gives the error text when the read failed
    // (the error state is published then).
    //
    // A repository that lists ids (LocalRepository) is read in steps: the ids of the whole
    // list first (no record read), then the first page's records, published at once, then the
    // rest a chunk per turn of the event loop, and the whole list published once complete. A
    // newer read (a keystroke in the search, a refresh) ends an older one between two chunks;
    // another store opened meanwhile starts the read again.
    QCoro::Task<std::optional<QString>> _read(QString query) {
        QPointer<QObject> self(this);
        auto repository = _repository;
        const std::uint64_t generation = ++_loadGeneration;
        try {
            if constexpr (requires { repository->listedIds(query); }) {
                for (;;) {
                    const std::uint64_t store = repository->storeGeneration();
                    const std::vector<std::uint64_t> ids = repository->listedIds(query);
                    // The linked records the rows name, read once for the whole list.
                    typename Repository::RowMemo memo;
                    QList<Model> items;
                    repository->appendRows(items, ids, 0, kFirstPage, memo);
                    _listed(*repository);
                    bool restarted = false;
                    if (ids.size() > kFirstPage) {
                        _publish(Value::data(Page{items, 1, 1}));
                        // Room for the whole list at once: growing it step by step moved every
                        // row read so far at each step (most of the time of reading a long list).
                        items.reserve(static_cast<qsizetype>(ids.size()));
                        for (std::size_t from = kFirstPage; from < ids.size();) {
                            const NextTurn next;
                            co_await next;
                            if (!self || generation != _loadGeneration || repository->storeGeneration() != store) {
                                // The rows read so far may be most of a long list.
                                letGoInSteps(std::move(items));
                                if (!self || generation != _loadGeneration) co_return std::nullopt;
                                restarted = true;
                                break;
                            }
                            // A turn of the event loop reads for what is left of its few
                            // milliseconds (shared with the lists being let go), so that a
                            // keystroke or a scroll waits no longer than that for its frame.
                            do {
                                repository->appendRows(items, ids, from, kChunk, memo);
                                from += kChunk;
                            } while (from < ids.size() && turnHasTime());
                        }
                    }
                    if (restarted) continue;
                    _publish(Value::data(Page{std::move(items), 1, 1}));
                    // The whole list is shown: the search keys are read now, not at the first
                    // keystroke.
                    if (query.trimmed().isEmpty()) repository->prepareSearch();
                    co_return std::nullopt;
                }
            }
            Page page = co_await repository->loadPage(query);
            // A newer read publishes its own list; an older answer never replaces it.
            if (!self || generation != _loadGeneration) co_return std::nullopt;
            _listed(*repository);
            _publish(Value::data(std::move(page)));
            co_return std::nullopt;
        } catch (...) {
            const QString error = currentErrorText();
            if (self) _publish(Value::fromException(std::current_exception()));
            co_return error;
        }
    }

    // Publishes `next`. The rows shown until now are let go in steps (letGoInSteps), by
    // whoever holds them last: this list, the controller's, or the list model showing them.
    void _publish(Value next) {
        QList<Model> shown;
        if (const Page* page = this->state().valueOrNull()) shown = page->items;
        this->setState(std::move(next));
        letGoInSteps(std::move(shown));
    }

    std::shared_ptr<Repository> _repository;

private:
    // The first page of a list read in steps, and the records read at a time after it.
    static constexpr std::size_t kFirstPage = 100;
    static constexpr std::size_t kChunk = 50;

    std::uint64_t _loadGeneration = 0; // moves at every read; an older read stops
};

template <class Traits>
class ListController : public ListReader<Traits>, public SyncableList {
public:
    using Reader = ListReader<Traits>;
    using Model = typename Reader::Model;
    using Page = typename Reader::Page;
    using Value = typename Reader::Value;
    using Repository = typename Reader::Repository;
    using SyncService = typename Traits::SyncService;
    // A screen's own search of this list.
    using Search = ListSearch<Traits>;

    ListController(std::shared_ptr<Repository> repository, std::shared_ptr<SyncService> syncService)
        : Reader(std::move(repository)), _syncService(std::move(syncService)) {
        _loadLastSync();
        _recount();
    }

    // Whether a screen shows the list: the first watcher starts reading it, and a turn after
    // the last one went its rows are let go (the call then comes from that watcher's
    // destruction, when nothing may be published).
    void setWatched(bool watched) {
        if (watched == _watched) return;
        _watched = watched;
        if (watched) {
            QCoro::Task<void> first = load();
            Q_UNUSED(first);
            return;
        }
        QTimer::singleShot(0, this, [this] {
            if (_watched) return;
            this->_stopReading(); // a read in steps stops
            if (_isSyncing) return;
            // The rows are let go in steps, and what a long list freed goes back to the system
            // then, so that a list once looked at does not stay in the memory of the program.
            this->_publish(Value::loading());
        });
    }
    bool isWatched() const { return _watched; }

    // Fields read from outside (list screen, console, dashboard).
    int page() const { return _page; }
    bool hasMore() const { return _hasMore; }
    bool isLoadingMore() const { return _isLoadingMore; }
    std::optional<qint64> lastSync() const { return _lastSync; }

    QCoro::Task<void> load(bool reset = false) {
        if (reset) {
            _page = 1;
            _hasMore = true;
        }
        co_await _reload();
    }

    QCoro::Task<void> loadMore() {
        if (!_hasMore || _isLoadingMore) co_return;
        QPointer<QObject> self(this);
        auto repository = this->_repository;
        _isLoadingMore = true;
        ++_page;
        Page more;
        try {
            const QString everything;
            more = co_await repository->loadPage(everything);
        } catch (...) {
            if (self) _isLoadingMore = false;
            throw;
        }
        if (!self) co_return;
        if (const Page* current = this->state().valueOrNull(); current && this->state().isData()) {
            QList<Model> items = current->items;
            items.append(more.items);
            this->_publish(Value::data(current->copyWith(std::move(items))));
        }
        _hasMore = false;
        _isLoadingMore = false;
    }

    QCoro::Task<void> refresh() { co_await load(true); }

    // The whole record with that uuid, read from the store (a row of the list holds only
    // what its card shows); none when it is gone.
    std::optional<Model> record(const QString& uuid) const { return this->_repository->modelOf(uuid); }

    void createLocal(const Model& model) {
        this->_repository->createLocal(model);
        _recount();
    }

    void updateLocal(const Model& model) {
        this->_repository->updateLocal(model);
        _recount();
    }

    // Gives none when the record was marked deleted (the list is then reloaded); else why it was
    // not (the store's error, as a damaged store's message naming its folder, or no record with
    // that uuid): the list stays as it is and the failure is logged, and the screen says why.
    QCoro::Task<std::optional<QString>> del(const QString& uuid) {
        const QString copy = uuid; // see syncOnly: coroutines take named values only
        return _del(copy);
    }

protected:
    // The kind's repository, for the operations a kind's controller adds (numbering).
    Repository& repository() const { return *this->_repository; }

private:
    friend class ListSearch<Traits>;

    QCoro::Task<std::optional<QString>> _del(QString uuid) {
        QPointer<QObject> self(this);
        auto repository = this->_repository;
        bool deleted = false;
        std::optional<QString> error;
        try {
            deleted = repository->deleteLocal(uuid);
            if (!deleted) logSyncLine(QStringLiteral("❌ Delete failed: no record ") + uuid);
        } catch (...) {
            error = currentErrorText();
            logSyncLine(QStringLiteral("❌ Delete failed: ") + *error);
        }
        // Counted again whatever came of it: a store that refused the delete may not count either.
        if (self) _recount();
        if (error) co_return error;
        if (deleted && self) co_await load(true);
        if (!deleted) co_return QStringLiteral("the record is no longer stored");
        co_return std::nullopt;
    }

public:
    // SyncableList
    SyncKind syncKind() const override { return Traits::kind(); }
    bool isSyncing() const override { return _isSyncing; }
    int syncCurrent() const override { return _syncCurrent; }
    int syncTotal() const override { return _syncTotal; }
    std::optional<int> unsyncedCount() const override { return _unsyncedCount; }
    QString lastSyncText() const override { return formatLastSyncText(_lastSync); }
    QMetaObject::Connection onStateChanged(QObject* context, std::function<void()> onChange) override {
        return QObject::connect(this, &state::StateNotifierBase::stateChanged, context, [onChange] {
            try {
                onChange();
            } catch (...) {
                state::logListenerFailure(std::current_exception());
            }
        });
    }

    QCoro::Task<SyncOutcome> syncOnly() override {
        const SyncKind kind = Traits::kind();
        if (_isSyncing) co_return SyncOutcome::running(kind);
        QPointer<QObject> self(this);
        auto syncService = _syncService;
        _isSyncing = true;
        _syncCurrent = 0;
        _syncTotal = 0;
        // Loading, with the list as it stands: a screen that only reads it stays usable while
        // the pull waits on the network.
        this->_publish(Value::loading().withPrevious(this->state()));

        SyncOutcome outcome;
        outcome.kind = kind;
        try {
            // A named callback: a temporary handed straight to a coroutine is destroyed twice
            // by this compiler (GCC 12), so coroutines only ever take named values here.
            const SyncProgress progress = [self, this](int done, int total) {
                if (!self) return;
                _syncCurrent = done;
                _syncTotal = total;
            };
            outcome = co_await syncService->sync(progress);
            outcome.kind = kind;
        } catch (...) {
            // The store could not be reached: nothing was synchronised.
            outcome.errors << currentErrorText();
            if (self) {
                this->_publish(Value::fromException(std::current_exception()));
                _isSyncing = false;
            }
            co_return outcome;
        }
        if (!self) co_return outcome;
        if (outcome.ok()) {
            const qint64 now = nowMillis();
            try {
                state::Preferences::setInt64(lastSyncKey(kind), now);
                _lastSync = now;
            } catch (...) {
                outcome.errors << currentErrorText();
            }
        }
        const std::optional<QString> reloadError = co_await _reload();
        if (reloadError) outcome.errors << *reloadError;
        if (self) _isSyncing = false;
        co_return outcome;
    }

private:
    // Reads the whole list and publishes it; gives the error text when the read failed (the
    // error state is published then). The screens' searches read theirs again too. While no
    // screen shows the list, only the count is made.
    QCoro::Task<std::optional<QString>> _reload() {
        // A search's read may publish at once, and a screen redrawn then may close another.
        const std::vector<QPointer<Search>> following(_searches.begin(), _searches.end());
        for (const QPointer<Search>& search : following)
            if (search) search->_follow();
        _hasMore = false;
        if (!_watched) {
            // No screen shows the list: the count is all anyone reads.
            this->_stopReading();
            _recount();
            this->_publish(Value::loading());
            co_return std::nullopt;
        }
        const QString everything;
        co_return co_await this->_read(everything);
    }

    // The list's first page is read: counted again only when the store was written since (a
    // read for another reason changes no count).
    void _listed(Repository& repository) override {
        if constexpr (requires { repository.writeMark(); }) {
            if (const auto mark = repository.writeMark(); mark != _countedAt) {
                _unsyncedCount = _countIn(repository);
                // A count that failed is tried again at the next read.
                if (_unsyncedCount) _countedAt = mark;
            }
        } else {
            _unsyncedCount = _countIn(repository);
        }
    }

    // Counts the unsynced records in the store (no record is read).
    void _recount() { _unsyncedCount = _countIn(*this->_repository); }

    // The unsynced records in the store; none when they could not be counted (the store not
    // open, a read that met damage), with the reason logged: a failed count is never taken for
    // nothing to send.
    static std::optional<int> _countIn(Repository& repository) {
        try {
            return repository.getUnsyncedCount();
        } catch (...) {
            logSyncLine(QStringLiteral("❌ Count failed (") + syncKindTitle(Traits::kind()) + QStringLiteral("): ") +
                        currentErrorText());
            return std::nullopt;
        }
    }

    void _loadLastSync() {
        try {
            _lastSync = state::Preferences::getInt64(lastSyncKey(Traits::kind()));
        } catch (...) {
            _lastSync.reset();
        }
    }

    std::shared_ptr<SyncService> _syncService;
    std::vector<Search*> _searches; // the screens' searches of this list, which follow its reads
    std::pair<std::uint64_t, std::uint64_t> _countedAt{~0ULL, ~0ULL}; // the store's write mark at the last count
    int _page = 1;
    bool _hasMore = true;
    bool _isLoadingMore = false;
    bool _isSyncing = false;
    bool _watched = false; // a screen shows the list
    int _syncCurrent = 0;
    int _syncTotal = 0;
    std::optional<qint64> _lastSync;
    std::optional<int> _unsyncedCount = 0; // none: the last count failed
};

// One screen's search of a kind's list. The kind's controller is shared by every screen that
// offers its records, so a search typed in a list screen or a picker is kept here, by that
// screen, and goes with it: every other screen goes on seeing the whole list.
//
// Without a search (a blank text) it shows the controller's list as published, with no read
// of its own. With one, it reads the matching records in steps, as the controller reads its
// list, and again whenever the controller reads its list again (after a write, a refresh, a
// deletion, a synchronisation); a publication of the controller's meanwhile (the loading
// state of a synchronisation) leaves the search's rows as they are. Unlike a controller, a
// search belongs to one screen: held by it, or its child.
template <class Traits>
class ListSearch : public ListReader<Traits> {
public:
    using Controller = ListController<Traits>;
    using Value = typename ListReader<Traits>::Value;

    explicit ListSearch(std::shared_ptr<Controller> list)
        : ListReader<Traits>(list->_repository), _list(std::move(list)) {
        _list->_searches.push_back(this);
        QObject::connect(_list.get(), &state::StateNotifierBase::stateChanged, this, [this] {
            if (!isSearching()) this->_publish(_list->state());
        });
        this->_publish(_list->state());
    }
    ~ListSearch() override { std::erase(_list->_searches, this); }

    const std::shared_ptr<Controller>& list() const { return _list; }
    QString query() const { return _query; }
    // Whether the text filters (a blank one shows the whole list).
    bool isSearching() const { return !_query.trimmed().isEmpty(); }

    void search(const QString& text) {
        _query = text;
        if (!isSearching()) {
            this->_stopReading();
            this->_publish(_list->state());
            return;
        }
        _readAgain();
    }

private:
    friend class ListController<Traits>;

    // The controller reads its list again: so does a search.
    void _follow() {
        if (isSearching()) _readAgain();
    }

    void _readAgain() {
        const QString query = _query;
        QCoro::Task<std::optional<QString>> reading = this->_read(query);
        Q_UNUSED(reading);
    }

    std::shared_ptr<Controller> _list;
    QString _query;
};

} // namespace data
