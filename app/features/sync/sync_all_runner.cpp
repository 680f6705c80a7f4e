#include "features/sync/sync_all_runner.h"

#include "core/sync/sync_activity.h"
#include "core/sync/sync_registry.h"

#include <cstdio>
#include <exception>

QString SyncAllReport::message() const {
    if (ok()) return QStringLiteral("All data synced successfully");
    QStringList parts;
    if (!failedKinds.isEmpty()) parts << QStringLiteral("Sync failed: ") + failedKinds.join(QStringLiteral(", "));
    parts << waiting;
    return parts.join(QStringLiteral(". "));
}

SyncAllRunner& SyncAllRunner::instance() {
    static SyncAllRunner* runner = new SyncAllRunner;  // lives for the program
    return *runner;
}

namespace {
void logLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
}  // namespace

QCoro::Task<std::optional<SyncAllReport>> SyncAllRunner::runAll(std::vector<std::shared_ptr<SyncableList>> lists,
                                                                 std::vector<SyncKind> kinds) {
    if (_running) {
        logLine(QStringLiteral("SYNC ALL: already running, request ignored"));
        co_return std::nullopt;
    }
    _running = true;
    emit runningChanged(true);
    // The whole run counts as one synchronisation: a logout waits for it (or stops it), and
    // once the session or the store changed no further kind is started.
    const SyncActivity::Run run = SyncActivity::instance().begin();

    SyncAllReport report;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (!run.isCurrent()) {
            logLine(QStringLiteral("SYNC ALL: stopped, the session or the local store changed"));
            for (std::size_t j = i; j < lists.size(); ++j) {
                const SyncKind left = lists[j] ? lists[j]->syncKind()
                                               : (j < kinds.size() ? kinds[j] : kSyncRunOrder[j % kSyncKindCount]);
                if (lists[j]) report.failedKinds.append(syncKindTitle(left));
                else report.unavailableKinds.append(syncKindTitle(left));
            }
            break;
        }
        const std::shared_ptr<SyncableList> list = lists[i];  // held until this kind returns
        if (!list) {
            const SyncKind kind = i < kinds.size() ? kinds[i] : kSyncRunOrder[i % kSyncKindCount];
            report.unavailableKinds.append(syncKindTitle(kind));
            continue;
        }
        const SyncKind kind = list->syncKind();
        SyncOutcome outcome;
        try {
            outcome = co_await list->syncOnly();
        } catch (const std::exception& e) {
            outcome = SyncOutcome{};
            outcome.kind = kind;
            outcome.errors.append(QString::fromUtf8(e.what()));
        } catch (...) {
            outcome = SyncOutcome{};
            outcome.kind = kind;
            outcome.errors.append(QStringLiteral("unknown error"));
        }
        // A kind already being synchronised elsewhere (its list's own sync button) is left
        // to that run; it reports its own result.
        if (!outcome.ranClean() && !outcome.alreadyRunning) {
            report.failedKinds.append(syncKindTitle(kind));
            logLine(QStringLiteral("❌ SYNC %1 FAILED: %2")
                        .arg(syncKindTitle(kind), outcome.errors.join(QStringLiteral("; "))));
        }
        if (!outcome.waiting.empty()) report.waiting.append(outcome.waitingText());
        report.outcomes.push_back(std::move(outcome));
    }

    _running = false;
    emit runningChanged(false);
    logLine(report.ok() ? QStringLiteral("✅ SYNC ALL DONE") : QStringLiteral("❌ ") + report.message());
    co_return report;
}

QCoro::Task<std::optional<SyncAllReport>> SyncAllRunner::runAllRegistered() {
    // Named values only: GCC 12 may destroy a temporary handed to a coroutine twice.
    std::vector<SyncKind> kinds(kSyncRunOrder.begin(), kSyncRunOrder.end());
    auto lists = SyncRegistry::instance().obtainAll();
    co_return co_await runAll(std::move(lists), std::move(kinds));
}
