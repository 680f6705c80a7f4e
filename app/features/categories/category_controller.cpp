/*
 * Runs the store's delete inside a catch-all, so a throw ends the coroutine with its text before
 * the reload, while success goes on to refresh().
 */
#include "features/categories/category_controller.h"

#include <cstdio>

QCoro::Task<std::optional<QString>> CategoryController::_delKeepingList(QString uuid) {
    QPointer<QObject> self(this);
    auto repository = _categories;
    try {
        repository->deleteLocal(uuid);
    } catch (...) {
        const QString error = data::currentErrorText();
        std::printf("Delete error: %s\n", qUtf8Printable(error));
        std::fflush(stdout);
        co_return error;
    }
    co_await refresh();
    co_return std::nullopt;
}
