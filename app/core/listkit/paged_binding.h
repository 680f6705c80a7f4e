/*
 * Copies the controller's rows into an item model that the binding owns. Search, refresh and
 * loadMore go straight to the controller; what they change comes back through its stateChanged
 * signal, which `watch` turns into a `_sync` of the model and then a call to the screen. Until
 * `watch` is called, the model keeps the rows read at construction.
 */
#pragma once
// PagedBinding: binds a server-paged list (a controller derived from data::PagedController)
// to the list screen. Items are keyed by what `key` gives (the server's id as text); `remove`
// runs the kind's delete of one item, and its failure comes up in a snack bar while the list
// stays as it was. The list shows a spinner cell after its items while the server reports
// more pages (the model's spinner row).
#include "core/listkit/list_binding.h"
#include "core/state/async_value.h"

#include <QPointer>

namespace listkit {

template <class Controller, class Model>
class PagedBinding : public ListBinding {
public:
    using NameOf = std::function<QString(const Model&, const QString& language)>;
    using KeyOf = std::function<QString(const Model&)>;
    using Remove = std::function<QCoro::Task<void>(std::shared_ptr<Controller>, Model)>;

    // `_name` is declared before `_describe`, so the fallback copies a `_name` already filled;
    // keep that field order.
    PagedBinding(std::shared_ptr<Controller> controller, KeyOf key, NameOf name, NameOf describe = {},
                 Remove remove = {})
        : _controller(std::move(controller)), _key(std::move(key)), _name(std::move(name)),
          _describe(describe ? describe : _name), _remove(std::move(remove)),
          _model([this](const Model& m) { return _describe(m, _language); }) {
        _sync();
    }

    std::shared_ptr<Controller> controller() const { return _controller; }
    ItemListModel<Model>& itemModel() { return _model; }

    Phase phase() const override {
        const auto& s = _controller->state();
        // Tested first, so a state that is loading and also holds an error counts as loading.
        if (s.isLoading()) return Phase::loading;
        if (s.hasError()) return Phase::error;
        return Phase::data;
    }
    QString errorMessage() const override {
        const auto& s = _controller->state();
        return s.hasError() ? s.errorMessage() : QString();
    }
    QAbstractItemModel* model() override { return &_model; }
    int count() const override { return int(_model.items().size()); }
    const SyncableList* syncList() const override { return nullptr; }
    void watch(QObject* context, std::function<void()> onChange) override {
        // The connection ends with `context` or the controller, not with this binding, which the
        // lambda reaches through `this`; the binding has to outlive one of them.
        QObject::connect(_controller.get(), &state::StateNotifierBase::stateChanged, context,
                         [this, onChange = std::move(onChange)] {
                             try {
                                 // Rows first, so that `onChange` finds the model up to date.
                                 _sync();
                                 if (onChange) onChange();
                             } catch (...) {
                                 state::logListenerFailure(std::current_exception());
                             }
                         });
    }
    void search(const QString& text) override { _controller->search(text); }
    QCoro::Task<void> refresh() override { return _controller->load(true); }
    QCoro::Task<void> loadMore() override { return _controller->loadMore(); }
    QString itemKey(int row) const override {
        // With 20 items, rows 0 to 19 have keys; the spinner's row 20 gives an empty one.
        if (row < 0 || row >= _model.items().size()) return {};
        return _key(_model.item(row));
    }
    QCoro::Task<std::optional<QString>> remove(QString key) override {
        // A copy, so the delete does not depend on the row staying in the model. Among duplicate
        // keys the last match is taken.
        std::optional<Model> item;
        for (const Model& m : _model.items())
            if (_key(m) == key) item = m;
        return _run(_controller, _remove, item);
    }
    QString itemName(int row, const QString& language) const override {
        if (row < 0 || row >= _model.items().size()) return {};
        return _name(_model.item(row), language);
    }
    void setLanguage(const QString& code) override {
        if (code == _language) return;
        _language = code;
        // The rows stay and views are told to read them again; with no items the last index would
        // be row -1.
        if (!_model.items().isEmpty())
            emit _model.dataChanged(_model.index(0), _model.index(int(_model.items().size()) - 1));
    }

private:
    // Static, with its arguments by value: the coroutine's frame owns the controller, callback and
    // item, so it can finish after the binding is gone. An unknown key or an empty callback gives
    // nullopt, as a finished delete does.
    static QCoro::Task<std::optional<QString>> _run(std::shared_ptr<Controller> controller, Remove remove,
                                                    std::optional<Model> item) {
        if (!item || !remove) co_return std::nullopt;
        try {
            QCoro::Task<void> removing = remove(controller, *item);
            co_await std::move(removing);
        } catch (...) {
            co_return state::exceptionMessage(std::current_exception());
        }
        co_return std::nullopt;
    }

    void _sync() {
        const auto& s = _controller->state();
        // While loading or after an error the model keeps its previous rows.
        if (s.isData()) _model.setItems(s.value().items, s.value().hasMorePages());
    }

    std::shared_ptr<Controller> _controller;
    KeyOf _key;
    NameOf _name;
    NameOf _describe;
    Remove _remove;
    QString _language = QStringLiteral("en");
    ItemListModel<Model> _model;
};

} // namespace listkit
