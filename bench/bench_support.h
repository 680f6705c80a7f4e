#pragma once
// What the benchmarks share: a task run to its end, the event loop driven until something
// holds, one printed line per measure with its goal, and the world of a synchronising
// benchmark (temporary HOME, fake plug-ins, an open store, the fake server on 127.0.0.1
// serving the synchronised kinds).
#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>

namespace bench {

// Runs a task to its end and gives its result (rethrowing its failure).
template <class T>
T run(QCoro::Task<T>&& task) {
    return testsupport::awaitTask(std::move(task));
}

// Empties the store, as a fresh device's would be.
inline void clearStore() {
    run([]() -> QCoro::Task<void> { co_await ObjectBoxStore::clearAndReinit(); }());
}

// Runs the event loop until `done` holds; false after 30 s.
template <class F>
bool spinUntil(F done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 30000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One line: what, the time in ms, whether it met its goal (when it has one) and a detail.
inline void reportTime(const QString& what, qint64 nanos, qint64 goalNanos = 0, const QString& detail = {}) {
    std::printf("%-52s %10.2f ms", qPrintable(what), nanos / 1e6);
    if (goalNanos) std::printf("  (goal under %.0f ms %s)", goalNanos / 1e6, nanos < goalNanos ? "met" : "missed");
    if (!detail.isEmpty()) std::printf("  %s", qPrintable(detail));
    std::printf("\n");
    std::fflush(stdout);
}

// The same with the number of records the measure went over.
inline void report(const QString& what, int records, qint64 nanos, qint64 goalNanos = 0) {
    reportTime(what, nanos, goalNanos, QStringLiteral("(%1 records)").arg(records));
}

// Temporary HOME, fake plug-ins, the store open and the fake server listening with the
// synchronised kinds' routes, the API client pointed at it.
struct SyncWorld {
    testsupport::TestEnvironment env;
    testsupport::FakePluginRegistry plugins;
    testsupport::FakeServer server;
    bool listening = false;

    SyncWorld() {
        run(ObjectBoxStore::init());
        testsupport::FakeSyncRoutes::install(server);
        listening = server.listen();
        if (listening) ApiClient::instance().setBaseUrl(server.baseUrl());
        else std::fprintf(stderr, "fake server did not start\n");
    }
};

} // namespace bench
