#pragma once
// Runs a task to its end in a nested event loop and gives its result, rethrowing its failure
// (QCoro::waitFor of this QCoro version never returns when the task throws).
#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace testsupport {

template <class T>
T awaitTask(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<T>, int, std::optional<T>> result{};
    auto runner = [&](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) co_await std::move(t);
            else result.emplace(co_await std::move(t));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner(std::move(task));
    if (!done) loop.exec();
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

} // namespace testsupport
