#pragma once
// ListBinding: what the list screen needs of a list's controller, so one screen serves every
// kind. ControllerBinding<Controller> adapts any controller built on data::ListController
// (synchronised lists); a list with another controller (server-paged lists) implements
// ListBinding itself and gives no syncList().
#include "core/listkit/item_list_model.h"
#include "core/state/state_notifier.h"
#include "core/sync/syncable_list.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace listkit {

class ListBinding {
public:
    enum class Phase { loading, error, data };

    virtual ~ListBinding() = default;

    virtual Phase phase() const = 0;
    // What the list's read failed with, in the error phase.
    virtual QString errorMessage() const { return {}; }
    // The items as a model (the list screen's view shows it).
    virtual QAbstractItemModel* model() = 0;
    virtual int count() const = 0;
    // The synchronisation counters of a synchronised list; null for other lists.
    virtual const SyncableList* syncList() const = 0;
    // Calls onChange, with `context` as the connection's context, whenever the list publishes.
    virtual void watch(QObject* context, std::function<void()> onChange) = 0;

    // Filters what this screen shows, and nothing else.
    virtual void search(const QString& text) = 0;
    virtual QCoro::Task<void> refresh() = 0;
    // May fail; the screen catches it.
    virtual QCoro::Task<void> loadMore() = 0;
    // The identity of the item of `row` (its uuid): what a delete asked for is matched by,
    // since the rows may move while the confirmation is open.
    virtual QString itemKey(int row) const = 0;
    // Deletes the item with that key; gives a failure text the screen should show, or none
    // (a failure the list shows itself, as its error state, gives none).
    virtual QCoro::Task<std::optional<QString>> remove(QString key) = 0;
    // The item's name in `language`, for the delete confirmation.
    virtual QString itemName(int row, const QString& language) const = 0;
    // The language the items' names are shown in (screen readers' texts follow it).
    virtual void setLanguage(const QString& code) = 0;
};

// Binds a controller derived from data::ListController (its state an AsyncValue of a
// LocalPage<Model>, with refresh, loadMore and del(uuid)). The controller is shared with every
// other screen that offers its records; the rows shown are the binding's own search of it
// (data::ListSearch), made with the binding and gone with it. `name` gives an item's name in a
// language; `describe`, when given, the text a screen reader reads for it (the name by
// default).
template <class Controller>
class ControllerBinding : public ListBinding {
public:
    using Model = typename Controller::Model;
    using NameOf = std::function<QString(const Model&, const QString& language)>;

    ControllerBinding(std::shared_ptr<Controller> controller, NameOf name, NameOf describe = {})
        : _controller(std::move(controller)), _list(std::make_unique<Search>(_controller)), _name(std::move(name)),
          _describe(describe ? describe : _name), _model([this](const Model& m) { return _describe(m, _language); }) {
        _sync();
    }

    std::shared_ptr<Controller> controller() const { return _controller; }
    ItemListModel<Model>& itemModel() { return _model; }

    Phase phase() const override {
        const auto& s = _list->state();
        if (s.isLoading()) return Phase::loading;
        if (s.hasError()) return Phase::error;
        return Phase::data;
    }
    QString errorMessage() const override {
        const auto& s = _list->state();
        return s.hasError() ? s.errorMessage() : QString();
    }
    QAbstractItemModel* model() override { return &_model; }
    int count() const override { return int(_model.items().size()); }
    const SyncableList* syncList() const override { return _controller.get(); }
    void watch(QObject* context, std::function<void()> onChange) override {
        QObject::connect(_list.get(), &state::StateNotifierBase::stateChanged, context, [this, onChange] {
            try {
                _sync();
                if (onChange) onChange();
            } catch (...) {
                state::logListenerFailure(std::current_exception());
            }
        });
        // While a search shows its own rows, the controller's publications (a synchronisation
        // starting or failing) still change what the screen says of it.
        QObject::connect(_controller.get(), &state::StateNotifierBase::stateChanged, context, [this, onChange] {
            if (!_list->isSearching() || !onChange) return;
            try {
                onChange();
            } catch (...) {
                state::logListenerFailure(std::current_exception());
            }
        });
    }
    void search(const QString& text) override { _list->search(text); }
    QCoro::Task<void> refresh() override { return _controller->refresh(); }
    // A list without further pages (its controller has no loadMore) has nothing to add.
    QCoro::Task<void> loadMore() override {
        if constexpr (requires(Controller& c) { c.loadMore(); }) return _controller->loadMore();
        else return _nothingMore();
    }
    QString itemKey(int row) const override {
        if (row < 0 || row >= _model.items().size()) return {};
        return _model.item(row).uuid;
    }
    QCoro::Task<std::optional<QString>> remove(QString key) override { return _remove(_controller, key); }
    QString itemName(int row, const QString& language) const override {
        if (row < 0 || row >= _model.items().size()) return {};
        return _name(_model.item(row), language);
    }
    void setLanguage(const QString& code) override {
        if (code == _language) return;
        _language = code;
        // Names (and screen readers' texts) change; the rows stay.
        if (!_model.items().isEmpty())
            emit _model.dataChanged(_model.index(0), _model.index(int(_model.items().size()) - 1));
    }

private:
    static QCoro::Task<void> _nothingMore() { co_return; }
    static QCoro::Task<std::optional<QString>> _remove(std::shared_ptr<Controller> controller, QString uuid) {
        using Deleting = decltype(controller->del(uuid));
        Deleting deleting = controller->del(uuid);
        if constexpr (std::is_void_v<typename Deleting::value_type>) {
            co_await std::move(deleting);
            co_return std::nullopt; // a failure shows as the list's error state
        } else {
            co_return co_await std::move(deleting);
        }
    }

    // Shows the published page (an error or loading state keeps the rows of the last one).
    void _sync() {
        const auto& s = _list->state();
        if (s.isData()) _model.setItems(s.value().items);
    }

    using Search = typename Controller::Search;

    std::shared_ptr<Controller> _controller;
    std::unique_ptr<Search> _list; // this screen's search of the controller's list
    NameOf _name;
    NameOf _describe;
    QString _language = QStringLiteral("en");
    ItemListModel<Model> _model;
};

} // namespace listkit
