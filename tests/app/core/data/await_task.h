#pragma once
// Runs a task to its end on a nested event loop and gives its result or rethrows its failure.
// (QCoro::waitFor never returns when the awaited task throws.)
#include <QCoroTask>
#include <exception>
#include <optional>

template <class T>
T awaitTask(QCoro::Task<T>&& task) {
    std::exception_ptr failure;
    auto wrapped = [](QCoro::Task<T> inner, std::exception_ptr& error) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(inner);
        } catch (...) {
            error = std::current_exception();
            co_return std::nullopt;
        }
    };
    std::optional<T> result = QCoro::waitFor(wrapped(std::move(task), failure));
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<void>&& task) {
    std::exception_ptr failure;
    auto wrapped = [](QCoro::Task<void> inner, std::exception_ptr& error) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(wrapped(std::move(task), failure));
    if (failure) std::rethrow_exception(failure);
}
