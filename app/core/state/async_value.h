#pragma once
// AsyncValue<T>: the value of an asynchronous operation as a screen sees it.
//
//   loading  - the operation runs (isLoading());
//   data     - it finished with a value (hasValue(), value());
//   error    - it failed (hasError(), errorMessage(), stackTrace()).
//
// Controllers publish an AsyncValue in their state and screens draw one of the three cases.
// A loading or failed value may carry the last data (withPrevious) so that a list stays on
// screen while it refreshes. `guard` runs a coroutine and turns its outcome into a value:
//
//   setState(state::AsyncValue<PaginatedProducts>::loading());
//   auto next = co_await state::AsyncValue<PaginatedProducts>::guard(
//       [repo] { return repo->loadProducts(); });
//   if (!self) co_return;   // the controller may be gone by now
//   setState(std::move(next));
//
// Note for tests: QCoro::waitFor never returns when the awaited task throws; wait for a task
// that catches (as guard does) instead.
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace state {

// The message of the exception in flight (call inside a catch block) or of `error`.
QString exceptionMessage(std::exception_ptr error);

template <class T>
class AsyncValue {
public:
    // A default-made value is loading.
    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) {
        AsyncValue v;
        v._kind = Kind::Data;
        v._value = std::move(value);
        return v;
    }
    static AsyncValue error(QString message, QString stackTrace = {}) {
        AsyncValue v;
        v._kind = Kind::Error;
        v._message = std::move(message);
        v._stackTrace = std::move(stackTrace);
        return v;
    }
    // The error value of an exception (for use in a catch block: fromException(std::current_exception())).
    static AsyncValue fromException(std::exception_ptr error, QString stackTrace = {}) {
        return AsyncValue::error(exceptionMessage(error), std::move(stackTrace));
    }

    // Awaits `run()` (a callable returning QCoro::Task<T>) and gives data or the error it threw.
    template <class F>
    static QCoro::Task<AsyncValue> guard(F run) {
        try {
            T result = co_await run();
            co_return AsyncValue::data(std::move(result));
        } catch (...) {
            co_return AsyncValue::fromException(std::current_exception());
        }
    }

    bool isLoading() const { return _kind == Kind::Loading; }
    bool hasError() const { return _kind == Kind::Error; }
    bool isData() const { return _kind == Kind::Data; }
    // True when a value is present: data, or a loading/error value that kept the last data.
    bool hasValue() const { return _value.has_value(); }

    // The value; throws std::logic_error when there is none.
    const T& value() const {
        if (!_value) throw std::logic_error("AsyncValue has no value");
        return *_value;
    }
    // The value, or null when there is none.
    const T* valueOrNull() const { return _value ? &*_value : nullptr; }

    QString errorMessage() const { return _message; }
    QString stackTrace() const { return _stackTrace; }

    // This loading or error value, carrying the value of `previous` when it has one.
    AsyncValue withPrevious(const AsyncValue& previous) const {
        AsyncValue v = *this;
        if (v._kind != Kind::Data && previous._value) v._value = previous._value;
        return v;
    }

private:
    enum class Kind { Loading, Data, Error };
    Kind _kind = Kind::Loading;
    std::optional<T> _value;
    QString _message;
    QString _stackTrace;
};

} // namespace state
