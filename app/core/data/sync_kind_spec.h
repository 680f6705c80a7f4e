#pragma once
// The texts that tell one synchronised kind from another: its REST paths, the names it keeps
// and the name in its log lines. Everything else of the push-then-pull pattern is shared.
#include <QString>

namespace data {

struct SyncKindSpec {
    QString pathName; // "products", "sale-returns": REST paths "/<pathName>-upsert" ...
    QString keyName;  // "products", "sale_returns": "<keyName>_pull_since", "<keyName>_last_sync"
    QString logName;  // "Product": log lines "Product PUSH error: ..."
    // Whether a failed push's console line starts with the log name. The parties' lines are
    // the error text alone; their pull lines and every outcome text still name the kind.
    bool namePushLines = true;

    QString upsertPath() const { return QLatin1Char('/') + pathName + QLatin1String("-upsert"); }
    QString changedPath() const { return QLatin1Char('/') + pathName + QLatin1String("-changed"); }
    // "/<pathName>-uuid/" followed by the UUID, percent-encoded as one path segment.
    QString uuidPath(const QString& uuid) const;
    // The name of where the next pull starts, kept in the local store (pull_mark.h).
    QString pullSinceKey() const { return keyName + QLatin1String("_pull_since"); }
    QString pushErrorPrefix() const { return logName + QLatin1String(" PUSH error: "); }
    QString pullErrorPrefix() const { return logName + QLatin1String(" PULL error: "); }
    // The console line of a failed push.
    QString pushLogLine(const QString& error) const { return namePushLines ? pushErrorPrefix() + error : error; }
};

} // namespace data
