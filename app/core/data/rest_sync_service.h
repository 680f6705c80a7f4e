#pragma once
// The three REST calls every synchronised kind makes, over the one ApiClient:
//   upsert        POST   "/<kind>-upsert"        body: the push body; answer "data": one record
//   deleteByUuid  DELETE "/<kind>-uuid/<uuid>"   body: {"updated_at", "device_id"}
//   fetchChanged  GET    "/<kind>-changed"       query "since"; answer "data": a list of records
// Model is the kind's feature model with a static fromJson(const Json&).
#include "core/api/api_client.h"
#include "core/data/sync_kind_spec.h"
#include "core/json/json_readers.h"

#include <QFile>
#include <QStringList>
#include <QUrlQuery>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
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

// A changes answer as it came, with where each record of its "data" list lies in it: the
// records are decoded a part at a time (decodePart), so that a large answer never stands in
// memory as a whole JSON tree nor as a whole list of models. A fetched answer is written to a
// spill file beside the store as it arrives and read back through a mapping whose pages are
// let go behind the reading (release), so that not even its text stands whole in memory.
class ChangedAnswer {
public:
    ChangedAnswer() = default;
    ChangedAnswer(ChangedAnswer&&) noexcept;
    ChangedAnswer& operator=(ChangedAnswer&&) noexcept;
    ~ChangedAnswer();

    // Finds the records of the answer `raw`, or of the answer written to `spill`; throws with a
    // plain message when the answer is not an object holding a "data" list, or ends before it
    // is complete.
    static ChangedAnswer locate(QByteArray raw);
    static ChangedAnswer locate(std::shared_ptr<QFile> spill);
    // A new spill file, open for writing, in the folder beside the store (removed with the
    // answer); throws when none can be made.
    static std::shared_ptr<QFile> makeSpill();

    std::size_t size() const { return _records.size(); }
    // The text of record i.
    std::string_view record(std::size_t i) const {
        const auto [begin, end] = _records[i];
        return std::string_view(_text + begin, static_cast<std::size_t>(end - begin));
    }
    // The text before record i's end is read no more: its pages leave memory (a spilled answer).
    void release(std::size_t i);

private:
    void _releaseBefore(qsizetype offset);

    QByteArray _raw;
    std::shared_ptr<QFile> _spill;
    const char* _text = nullptr;
    qsizetype _length = 0;
    qsizetype _released = 0; // the spilled text before this has left memory
    std::vector<std::pair<qsizetype, qsizetype>> _records; // begin and end of each element
};

// The changes of the kind at `path` since `since`, spilled and located but not decoded.
QCoro::Task<ChangedAnswer> fetchChangedAnswerAt(QString path, qint64 since);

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

    // The changes since `since`, located but not decoded.
    QCoro::Task<ChangedAnswer> fetchChangedAnswer(qint64 since) {
        const QString path = _spec.changedPath(); // named: see ListController::syncOnly
        co_return co_await fetchChangedAnswerAt(path, since);
    }

    // The records [from, from + count) of an answer, decoded; their text is then let go.
    static ChangedBatch<Model> decodePart(ChangedAnswer& answer, std::size_t from, std::size_t count) {
        ChangedBatch<Model> batch;
        from = std::min(from, answer.size());
        const std::size_t to = from + std::min(count, answer.size() - from);
        batch.items.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) {
            try {
                const std::string_view text = answer.record(i);
                const jsonio::Json element = jsonio::Json::parse(text.begin(), text.end(), nullptr, false);
                if (element.is_discarded()) throw std::runtime_error("a record of the answer is not JSON");
                Model model = Model::fromJson(element);
                (void)jsonio::requireTime(element, "updated_at");
                batch.items.push_back(std::move(model));
            } catch (...) {
                batch.failures << currentErrorText();
            }
        }
        if (to > from) answer.release(to - 1);
        return batch;
    }

    // The changes since `since`, all decoded.
    QCoro::Task<ChangedBatch<Model>> fetchChanged(qint64 since) {
        ChangedAnswer answer = co_await fetchChangedAnswer(since);
        co_return decodePart(answer, 0, answer.size());
    }

private:
    SyncKindSpec _spec;
};

} // namespace data
