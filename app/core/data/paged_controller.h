#pragma once
// The list controller of every kind that lives on the server alone and is paged there
// (stock, shops, users). It publishes the list as an AsyncValue of the kind's page (loading,
// data, or an error) and keeps the number of the last page requested, the search text and
// the paging flags. A kind derives from it and supplies the request of one page; its change
// operations (create, update, delete...) run through reloadAfter.
//
//   load(reset)     reads page `page()` (page 1 after a reset) for the current search and
//                   replaces the list with it; the shown list stays until the answer arrives
//                   (no loading state). A failure becomes the error state; it never throws.
//   loadMore()      appends the next page; does nothing without more pages, while one runs or
//                   while the newest load has not answered. On failure the page number steps
//                   back (the next call asks for the same page) and the failure is thrown.
//   search(text)    keeps the text as typed and starts load(reset) without waiting.
//   requestMore()   loadMore started without waiting, its failure only logged (scrolling).
//   reloadAfter(c)  awaits the change c; when it succeeds, awaits load(reset). A failure of
//                   the change is thrown and nothing reloads.
//
// Answers arrive out of order when requests overlap (a slow earlier search, a refresh during
// a search). Every load takes a new generation number; only the answer of the newest load
// is shown, and a loadMore answer is dropped when a load started after it. So the list always
// ends as the newest request left it.
//
// A kind may hold requests back until it knows enough to make them (the stock of a branch
// before the branch is known): canRequest() false makes load and loadMore do nothing, and the
// state stays loading until a load is started once it is true.
//
//   class ShopController : public data::PagedController<PaginatedShops> {
//   public:
//       explicit ShopController(std::shared_ptr<ShopRepository> r) : _repository(std::move(r)) { startLoad(); }
//   protected:
//       QCoro::Task<PaginatedShops> fetchPage(int page, QString query) override {
//           return _repository->loadShops(page, query);
//       }
//   };
#include "core/state/async_value.h"
#include "core/state/state_notifier.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <iostream>
#include <optional>

namespace data {

template <class Page>
class PagedController : public state::StateNotifier<state::AsyncValue<Page>> {
public:
    using Value = state::AsyncValue<Page>;

    int page() const { return _page; }
    QString query() const { return _query; }
    bool hasMore() const { return _hasMore; }
    bool isLoadingMore() const { return _isLoadingMore; }

    QCoro::Task<void> load(bool reset = false) {
        if (reset) {
            _page = 1;
            _hasMore = true;
        }
        if (!canRequest()) co_return;
        const quint64 generation = ++_generation;
        const int page = _page;
        const QString query = _query;
        QPointer<QObject> self(this);
        std::optional<Value> next;
        try {
            QCoro::Task<Page> request = fetchPage(page, query);
            Page received = co_await std::move(request);
            next = Value::data(std::move(received));
        } catch (...) {
            next = Value::fromException(std::current_exception());
        }
        if (!self || generation != _generation) co_return; // a newer load owns the list
        _settledGeneration = generation;
        if (next->isData()) _hasMore = next->value().hasMorePages();
        this->setState(std::move(*next));
    }

    QCoro::Task<void> loadMore() {
        if (!_hasMore || _isLoadingMore || !canRequest() || _settledGeneration != _generation) co_return;
        const quint64 generation = _generation;
        const int previous = _page;
        const int page = previous + 1;
        const QString query = _query;
        QPointer<QObject> self(this);
        _isLoadingMore = true;
        _page = page;
        std::optional<Page> received;
        try {
            QCoro::Task<Page> request = fetchPage(page, query);
            received = co_await std::move(request);
        } catch (...) {
            if (!self) co_return;
            _isLoadingMore = false;
            if (generation != _generation) co_return; // the list was reloaded meanwhile
            _page = previous;
            throw;
        }
        if (!self) co_return;
        _isLoadingMore = false;
        if (generation != _generation) co_return;
        _hasMore = received->hasMorePages();
        if (this->state().isData()) {
            auto items = this->state().value().items;
            items.append(received->items);
            this->setState(Value::data(received->copyWith({std::move(items), std::nullopt, std::nullopt})));
        }
    }

    void search(const QString& text) {
        _query = text;
        startLoad(true);
    }

    void requestMore() {
        QCoro::Task<void> started = _loadMoreQuietly();
        Q_UNUSED(started);
    }

protected:
    PagedController() = default;

    // The request of one page; a failure is thrown through the task.
    virtual QCoro::Task<Page> fetchPage(int page, QString query) = 0;
    // False while the kind cannot make its request yet.
    virtual bool canRequest() const { return true; }

    // load(reset) started without waiting (load never throws).
    void startLoad(bool reset = false) {
        QCoro::Task<void> started = load(reset);
        Q_UNUSED(started);
    }

    QCoro::Task<void> reloadAfter(QCoro::Task<void> change) {
        QPointer<QObject> self(this);
        co_await std::move(change);
        if (!self) co_return;
        co_await load(true);
    }

private:
    QCoro::Task<void> _loadMoreQuietly() {
        try {
            co_await loadMore();
        } catch (...) {
            std::cout << "❌ LOAD MORE ERROR: " << state::exceptionMessage(std::current_exception()).toStdString()
                      << std::endl;
        }
    }

    int _page = 1;
    QString _query;
    bool _hasMore = true;
    bool _isLoadingMore = false;
    quint64 _generation = 0;        // of the newest load started
    quint64 _settledGeneration = 0; // of the newest load answered
};

} // namespace data
