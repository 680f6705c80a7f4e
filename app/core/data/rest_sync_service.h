#pragma once
// The three REST calls every synchronised kind makes, over the one ApiClient:
//   upsert        POST   "/<kind>-upsert"        body: the push body; answer "data": one record
//   deleteByUuid  DELETE "/<kind>-uuid/<uuid>"   body: {"updated_at", "device_id"}
//   fetchChanged  GET    "/<kind>-changed"       query "since"; answer "data": a list of records
// Model is the kind's feature model with a static fromJson(const Json&).
#include "core/api/api_client.h"
#include "core/data/sync_kind_spec.h"
#include "core/json/json_readers.h"

#include <QStringList>
#include <QUrlQuery>
#include <qcoro/qcorotask.h>

#include <exception>
#include <vector>

namespace data {

// The payload under "data" of a server answer, which must be of the expected kind.
const jsonio::Json& answerData(const jsonio::Json& answer, bool wantList);
// The text of the exception in flight (call inside a catch block).
QString currentErrorText();

// The decoded records of a changes answer. An element that does not decode is left out and
// its error text recorded, so one bad record does not hold back the others. So is one whose
// "updated_at" is no time (milliseconds or a date text): a kind's reader may stand the time of
// reading in for it, but the pull compares and keeps the server's times only.
template <class Model>
struct ChangedBatch {
    std::vector<Model> items;
    QStringList failures;
};

template <class Model>
class RestSyncService {
public:
    explicit RestSyncService(SyncKindSpec spec) : _spec(std::move(spec)) {}
    virtual ~RestSyncService() = default;

    const SyncKindSpec& spec() const { return _spec; }

    QCoro::Task<Model> upsert(jsonio::Json body) {
        const QString path = _spec.upsertPath(); // named: see ListController::syncOnly
        const jsonio::Json answer = co_await ApiClient::instance().post(path, std::move(body));
        co_return Model::fromJson(answerData(answer, false));
    }

    QCoro::Task<void> deleteByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        jsonio::Json body = jsonio::Json::object();
        body["updated_at"] = updatedAt;
        body["device_id"] = deviceId.toStdString();
        const QString path = _spec.uuidPath(uuid);
        co_await ApiClient::instance().del(path, std::move(body));
    }

    QCoro::Task<ChangedBatch<Model>> fetchChanged(qint64 since) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("since"), QString::number(since));
        const QString path = _spec.changedPath();
        const jsonio::Json answer = co_await ApiClient::instance().get(path, query);
        ChangedBatch<Model> batch;
        const jsonio::Json& list = answerData(answer, true);
        batch.items.reserve(list.size());
        for (const auto& element : list) {
            try {
                Model model = Model::fromJson(element);
                (void)jsonio::requireTime(element, "updated_at");
                batch.items.push_back(std::move(model));
            } catch (...) {
                batch.failures << currentErrorText();
            }
        }
        co_return batch;
    }

private:
    SyncKindSpec _spec;
};

} // namespace data
