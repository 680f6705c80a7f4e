#pragma once
// The list controller every synchronised kind repeats. It publishes the list as an
// AsyncValue of the kind's page (loading, data, or error), keeps the search text, the paging
// flags, the progress of a running synchronisation, the unsynced count and the time of the
// last clean synchronisation, and offers the console's SyncableList contract.
//
// The list is read only while a screen shows it (setWatched, told by the provider container
// when the first watcher comes and the last one goes): a new controller counts its unsynced
// records in the store and reads no record, so the console, the dashboard and a
// synchronisation obtain every kind's controller at the cost of a count. While nobody
// watches, the state is loading and every reload only recounts; the rows of the last list are
// let go a turn of the event loop after the last watcher went.
//
//   load(reset)   reads the list for the current search; the previous page stays visible
//                 until the new one is published (no loading state). A long list publishes
//                 its first page at once and the whole list when read (see _reload); a
//                 search's keys are read once the whole list without a search is shown, and
//                 the unsynced count only after a write (or a count that failed).
//   loadMore()    local lists are one page, so after a completed load it does nothing.
//   search(text)  keeps the text as typed and reloads.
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

namespace data {

template <class Traits>
class ListController : public state::StateNotifier<state::AsyncValue<LocalPage<typename Traits::Model>>>,
                       public SyncableList {
public:
    using Model = typename Traits::Model;
    using Page = LocalPage<Model>;
    using Value = state::AsyncValue<Page>;
    using Repository = typename Traits::Repository;
    using SyncService = typename Traits::SyncService;

    ListController(std::shared_ptr<Repository> repository, std::shared_ptr<SyncService> syncService)
        : _repository(std::move(repository)), _syncService(std::move(syncService)) {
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
            ++_loadGeneration; // a read in steps stops
            if (_isSyncing) return;
            // The rows are let go in steps, and what a long list freed goes back to the system
            // then, so that a list once looked at does not stay in the memory of the program.
            _publish(Value::loading());
        });
    }
    bool isWatched() const { return _watched; }

    // Fields read from outside (list screen, console, dashboard).
    int page() const { return _page; }
    QString query() const { return _query; }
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
        auto repository = _repository;
        _isLoadingMore = true;
        ++_page;
        Page more;
        try {
            more = co_await repository->loadPage(_query);
        } catch (...) {
            if (self) _isLoadingMore = false;
            throw;
        }
        if (!self) co_return;
        if (const Page* current = this->state().valueOrNull(); current && this->state().isData()) {
            QList<Model> items = current->items;
            items.append(more.items);
            _publish(Value::data(current->copyWith(std::move(items))));
        }
        _hasMore = false;
        _isLoadingMore = false;
    }

    QCoro::Task<void> refresh() { co_await load(true); }

    void search(const QString& text) {
        _query = text;
        QCoro::Task<void> started = load(true);
        Q_UNUSED(started);
    }

    // The whole record with that uuid, read from the store (a row of the list holds only
    // what its card shows); none when it is gone.
    std::optional<Model> record(const QString& uuid) const { return _repository->modelOf(uuid); }

    void createLocal(const Model& model) {
        _repository->createLocal(model);
        _recount();
    }

    void updateLocal(const Model& model) {
        _repository->updateLocal(model);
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
    Repository& repository() const { return *_repository; }

private:
    QCoro::Task<std::optional<QString>> _del(QString uuid) {
        QPointer<QObject> self(this);
        auto repository = _repository;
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
        _publish(Value::loading().withPrevious(this->state()));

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
                _publish(Value::fromException(std::current_exception()));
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
    // Reads the list and publishes it; gives the error text when the read failed (the error
    // state is published then).
    //
    // A repository that lists ids (LocalRepository) is read in steps: the ids of the whole
    // list first (no record read), then the first page's records, published at once, then the
    // rest a chunk per turn of the event loop, and the whole list published once complete. A
    // newer load (a keystroke in the search, a refresh) ends an older one between two chunks;
    // another store opened meanwhile starts the read again.
    QCoro::Task<std::optional<QString>> _reload() {
        QPointer<QObject> self(this);
        auto repository = _repository;
        const QString query = _query;
        const std::uint64_t generation = ++_loadGeneration;
        if (!_watched) {
            // No screen shows the list: the count is all anyone reads.
            _recount();
            _hasMore = false;
            _publish(Value::loading());
            co_return std::nullopt;
        }
        try {
            if constexpr (requires { repository->listedIds(query); }) {
                for (;;) {
                    const std::uint64_t store = repository->storeGeneration();
                    const std::vector<std::uint64_t> ids = repository->listedIds(query);
                    // The linked records the rows name, read once for the whole list.
                    typename Repository::RowMemo memo;
                    QList<Model> items;
                    repository->appendRows(items, ids, 0, kFirstPage, memo);
                    // Counted again only when the store was written since (a keystroke in the
                    // search changes no count).
                    if (const auto mark = repository->writeMark(); mark != _countedAt) {
                        _unsyncedCount = _countIn(*repository);
                        // A count that failed is tried again at the next read.
                        if (_unsyncedCount) _countedAt = mark;
                    }
                    _hasMore = false;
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
            const std::optional<int> unsynced = _countIn(*repository);
            if (!self) co_return std::nullopt;
            _unsyncedCount = unsynced;
            _publish(Value::data(std::move(page)));
            _hasMore = false;
            co_return std::nullopt;
        } catch (...) {
            const QString error = currentErrorText();
            if (self) _publish(Value::fromException(std::current_exception()));
            co_return error;
        }
    }

    // Publishes `next`. The rows shown until now are let go in steps (letGoInSteps), by
    // whoever holds them last: this controller, or the list model showing them.
    void _publish(Value next) {
        QList<Model> shown;
        if (const Page* page = this->state().valueOrNull()) shown = page->items;
        this->setState(std::move(next));
        letGoInSteps(std::move(shown));
    }

    // Counts the unsynced records in the store (no record is read).
    void _recount() { _unsyncedCount = _countIn(*_repository); }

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

    // The first page of a list read in steps, and the records read at a time after it.
    static constexpr std::size_t kFirstPage = 100;
    static constexpr std::size_t kChunk = 50;

    std::shared_ptr<Repository> _repository;
    std::shared_ptr<SyncService> _syncService;
    std::uint64_t _loadGeneration = 0; // moves at every load; an older load stops
    std::pair<std::uint64_t, std::uint64_t> _countedAt{~0ULL, ~0ULL}; // the store's write mark at the last count
    int _page = 1;
    QString _query;
    bool _hasMore = true;
    bool _isLoadingMore = false;
    bool _isSyncing = false;
    bool _watched = false; // a screen shows the list
    int _syncCurrent = 0;
    int _syncTotal = 0;
    std::optional<qint64> _lastSync;
    std::optional<int> _unsyncedCount = 0; // none: the last count failed
};

} // namespace data
