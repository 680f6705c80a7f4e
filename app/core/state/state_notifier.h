#pragma once
// StateNotifier<S>: the base of every controller. It holds one immutable state value and
// emits stateChanged() after each setState; screens re-read state() and redraw.
//
//   class ThemeController : public state::StateNotifier<ThemeMode> {
//       Q_OBJECT
//   public:
//       ThemeController() : StateNotifier(ThemeMode::system) {}
//       void setTheme(ThemeMode m) { setState(m); }
//   };
//
// setState always notifies, also when the new value equals the old one.
// Controllers are owned by shared_ptr (see provider.h) and never have a QObject parent.
//
// listen(notifier, context, f) calls f(previous, next) after every change while `context`
// lives: for one-shot reactions such as navigating away or showing a snack bar. An exception
// thrown by f is caught and logged, never passed into Qt's signal delivery.
#include <QDebug>
#include <QObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <utility>

namespace state {

class StateNotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~StateNotifierBase() override;

signals:
    void stateChanged();
};

template <class S>
class StateNotifier : public StateNotifierBase {
public:
    using State = S;

    explicit StateNotifier(S initial = S{}) : _state(std::move(initial)) {}

    const S& state() const { return _state; }

protected:
    void setState(S next) {
        _state = std::move(next);
        emit stateChanged();
    }

private:
    S _state;
};

// Logs an exception that a listener let out (defined in state_notifier.cpp).
void logListenerFailure(std::exception_ptr error);

// Calls onChange(previous, next) after every change of `notifier` while `context` lives.
// N is a StateNotifier<S>; onChange takes (const S&, const S&).
template <class N, class F>
QMetaObject::Connection listen(const std::shared_ptr<N>& notifier, QObject* context, F onChange) {
    using S = typename N::State;
    auto last = std::make_shared<S>(notifier->state());
    N* raw = notifier.get();
    return QObject::connect(raw, &StateNotifierBase::stateChanged, context,
                            [raw, last, onChange = std::move(onChange)]() mutable {
                                S previous = std::exchange(*last, raw->state());
                                try {
                                    onChange(previous, *last);
                                } catch (...) {
                                    logListenerFailure(std::current_exception());
                                }
                            });
}

} // namespace state
