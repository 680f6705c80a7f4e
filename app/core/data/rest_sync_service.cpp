#include "core/data/rest_sync_service.h"

#include "core/state/async_value.h"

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

ChangedAnswer ChangedAnswer::locate(QByteArray raw) {
    ChangedAnswer answer;
    const char* const text = raw.constData();
    JsonScan scan(text, text + raw.size());
    if (scan.done()) throw std::runtime_error("The server sent an empty answer");
    if (scan.peek('[')) throw std::runtime_error("The server's answer is not a JSON object");
    if (!scan.take('{')) JsonScan::unreadable();
    bool listed = false;
    if (!scan.take('}')) {
        do {
            const std::string_view key = scan.string();
            if (!scan.take(':')) JsonScan::unreadable();
            if (key != "data") {
                scan.value();
                continue;
            }
            // The last "data" counts, as when the answer is read whole.
            answer.records.clear();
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
                    answer.records.emplace_back(begin - text, scan.at() - text);
                } while (scan.take(','));
                if (!scan.take(']')) scan.done() ? JsonScan::cutOff() : JsonScan::unreadable();
            }
        } while (scan.take(','));
        if (!scan.take('}')) scan.done() ? JsonScan::cutOff() : JsonScan::unreadable();
    }
    if (!scan.done()) JsonScan::unreadable();
    if (!listed) jsonio::fail("data", "a list", nullptr);
    answer.raw = std::move(raw);
    return answer;
}

} // namespace data
