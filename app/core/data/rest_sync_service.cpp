#include "core/data/rest_sync_service.h"

#include "core/objectbox/object_box_store.h"
#include "core/state/async_value.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace data {

const jsonio::Json& answerData(const jsonio::Json& answer, bool wantList) {
    if (!answer.is_object()) jsonio::fail("data", "an answer object", &answer);
    const jsonio::Json* payload = jsonio::member(answer, "data");
    if (wantList && (!payload || !payload->is_array())) jsonio::fail("data", "a list", payload);
    if (!wantList && (!payload || !payload->is_object())) jsonio::fail("data", "an object", payload);
    return *payload;
}

QString currentErrorText() { return state::exceptionMessage(std::current_exception()); }

namespace {

// A walk over JSON text that finds where values begin and end without building them.
class JsonScan {
public:
    JsonScan(const char* begin, const char* end) : _p(begin), _end(end) {}

    const char* at() const { return _p; }
    bool done() {
        skipBlanks();
        return _p == _end;
    }
    // The next character after blanks, which is passed when it is `c`.
    bool take(char c) {
        skipBlanks();
        if (_p == _end || *_p != c) return false;
        ++_p;
        return true;
    }
    bool peek(char c) {
        skipBlanks();
        return _p != _end && *_p == c;
    }
    void skipBlanks() {
        while (_p != _end && isBlank(*_p)) ++_p;
    }
    // Passes a string and gives its text between the quotes as it stands (escapes kept).
    std::string_view string() {
        if (!take('"')) unreadable();
        const char* begin = _p;
        while (_p < _end && *_p != '"') _p += *_p == '\\' ? 2 : 1;
        if (_p >= _end) cutOff();
        return std::string_view(begin, static_cast<std::size_t>(_p++ - begin));
    }
    // Passes one value of any kind.
    void value() {
        skipBlanks();
        if (_p == _end) cutOff();
        if (*_p == '"') {
            string();
            return;
        }
        if (*_p != '{' && *_p != '[') {
            const char* begin = _p;
            while (_p != _end && !isEnd(*_p)) ++_p;
            if (_p == begin) unreadable();
            return;
        }
        int depth = 0;
        while (_p != _end) {
            const char c = *_p;
            if (c == '"') {
                string();
                continue;
            }
            ++_p;
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return;
        }
        cutOff();
    }
    [[noreturn]] static void cutOff() { throw std::runtime_error("The server's answer ends before it is complete"); }
    [[noreturn]] static void unreadable() { throw std::runtime_error("The server's answer is not JSON"); }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isEnd(char c) { return isBlank(c) || c == ',' || c == ']' || c == '}'; }

    const char* _p;
    const char* _end;
};

} // namespace

ChangedAnswer::ChangedAnswer(ChangedAnswer&&) noexcept = default;
ChangedAnswer& ChangedAnswer::operator=(ChangedAnswer&&) noexcept = default;
ChangedAnswer::~ChangedAnswer() = default; // the spill file is unmapped and removed with its QTemporaryFile

namespace {

// The spilled text read before is let go in steps of this many bytes.
constexpr qsizetype kReleaseStep = 8 * 1024 * 1024;

// Finds the records of `text` into `records`; `passed(offset)` is told, every so often, that
// the text before `offset` will not be read again by the scan.
template <class Passed>
void locateRecords(const char* text, qsizetype length, std::vector<std::pair<qsizetype, qsizetype>>& records,
                   Passed passed) {
    JsonScan scan(text, text + length);
    if (scan.done()) throw std::runtime_error("The server sent an empty answer");
    if (scan.peek('[')) throw std::runtime_error("The server's answer is not a JSON object");
    if (!scan.take('{')) JsonScan::unreadable();
    bool listed = false;
    qsizetype passedAt = 0;
    if (!scan.take('}')) {
        do {
            const std::string_view key = scan.string();
            if (!scan.take(':')) JsonScan::unreadable();
            if (key != "data") {
                scan.value();
                continue;
            }
            // The last "data" counts, as when the answer is read whole.
            records.clear();
            listed = scan.take('[');
            if (!listed) {
                const char* begin = scan.at();
                scan.value();
                const jsonio::Json payload = jsonio::Json::parse(begin, scan.at(), nullptr, false);
                jsonio::fail("data", "a list", payload.is_null() ? nullptr : &payload);
            }
            if (!scan.take(']')) {
                do {
                    scan.skipBlanks();
                    const char* begin = scan.at();
                    scan.value();
                    records.emplace_back(begin - text, scan.at() - text);
                    if (scan.at() - text - passedAt >= kReleaseStep) passed(passedAt = scan.at() - text);
                } while (scan.take(','));
                if (!scan.take(']')) scan.done() ? JsonScan::cutOff() : JsonScan::unreadable();
            }
        } while (scan.take(','));
        if (!scan.take('}')) scan.done() ? JsonScan::cutOff() : JsonScan::unreadable();
    }
    if (!scan.done()) JsonScan::unreadable();
    if (!listed) jsonio::fail("data", "a list", nullptr);
}

} // namespace

ChangedAnswer ChangedAnswer::locate(QByteArray raw) {
    ChangedAnswer answer;
    answer._raw = std::move(raw);
    answer._text = answer._raw.constData();
    answer._length = answer._raw.size();
    locateRecords(answer._text, answer._length, answer._records, [](qsizetype) {});
    return answer;
}

ChangedAnswer ChangedAnswer::locate(std::shared_ptr<QFile> spill) {
    ChangedAnswer answer;
    if (!spill->flush()) throw std::runtime_error("The server's answer could not be kept: " + spill->errorString().toStdString());
    answer._length = spill->size();
    static const char nothing = 0;
    answer._text = &nothing;
    if (answer._length > 0) {
        const uchar* mapped = spill->map(0, answer._length, QFileDevice::MapPrivateOption);
        if (!mapped) throw std::runtime_error("The server's answer could not be read back: " + spill->errorString().toStdString());
        answer._text = reinterpret_cast<const char*>(mapped);
    }
    answer._spill = std::move(spill);
    locateRecords(answer._text, answer._length, answer._records,
                  [&answer](qsizetype offset) { answer._releaseBefore(offset); });
    // What the scan read leaves memory; the parts are read back as they are decoded.
    answer._released = 0;
    answer._releaseBefore(answer._length);
    answer._released = 0;
    return answer;
}

std::shared_ptr<QFile> ChangedAnswer::makeSpill() {
    // Beside the store, on the disk that holds the user's data (a temporary folder may be
    // memory-backed), and never within the store's own folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    // Named so that one left by a run that ended while writing it is found and removed when the
    // next run opens the store.
    auto spill = std::make_shared<QTemporaryFile>(QDir(folder).filePath(QString::fromLatin1(ObjectBoxStore::kSpillFileTemplate)));
    if (!spill->open())
        throw std::runtime_error("The server's answer could not be kept: " + spill->errorString().toStdString());
    return spill;
}

void ChangedAnswer::release(std::size_t i) {
    if (i < _records.size()) _releaseBefore(_records[i].second);
}

void ChangedAnswer::_releaseBefore(qsizetype offset) {
#ifdef Q_OS_UNIX
    if (!_spill || _length == 0) return;
    static const qsizetype page = sysconf(_SC_PAGESIZE);
    const qsizetype end = std::min(offset, _length) / page * page;
    if (end <= _released) return;
    // The mapping starts at a page; its pages before `end` are dropped from memory and read
    // again from the file should they be touched.
    madvise(const_cast<char*>(_text) + _released, static_cast<std::size_t>(end - _released), MADV_DONTNEED);
    _released = end;
#else
    (void)offset;
#endif
}

QCoro::Task<ChangedAnswer> fetchChangedAnswerAt(QString path, qint64 since) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("since"), QString::number(since));
    std::shared_ptr<QFile> spill = ChangedAnswer::makeSpill();
    std::shared_ptr<QIODevice> sink = spill; // named: a coroutine takes named values only
    co_await ApiClient::instance().getInto(path, query, sink);
    co_return ChangedAnswer::locate(std::move(spill));
}

} // namespace data
