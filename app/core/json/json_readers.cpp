/*
 * Turns JSON values into typed fields. Readers given an object and a key fetch the value through
 * member, which folds an absent key and a null into nullptr, so what remains to decide is what a
 * present value of the wrong kind means. Strict readers hand it to fail, which throws
 * JsonFormatError with the key and the kind found; lenient ones turn it into text and parse that,
 * or settle for a default. A holder that is not an object throws in both groups. Whole texts enter
 * through parse and leave through dumpText.
 */
#include "core/json/json_readers.h"

#include "core/format/formats.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

namespace jsonio {

namespace {
// Signed and unsigned integers share one name, as the readers treat them alike, while 5.0 is
// reported as a real number. A null pointer is "nothing", which is also how a null member shows up
// once member has folded it.
const char* kindName(const Json* v) {
    if (!v) return "nothing";
    switch (v->type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a real number";
    default: return "an unknown value";
    }
}
} // namespace

// For a missing "id" read by requireInt the message is: "id": expected an integer, got nothing.
// Being declared noreturn, it lets callers dereference the value right after the check and end a
// function without a return.
void fail(const char* key, const char* expected, const Json* value) {
    throw JsonFormatError(std::string("\"") + key + "\": expected " + expected + ", got " + kindName(value));
}

// The pointer returned points into `obj`, so it holds only while `obj` lives and is not changed.
const Json* member(const Json& obj, const char* key) {
    if (!obj.is_object()) fail(key, "an object holding it", &obj);
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

const Json& requireObject(const Json& value, const char* what) {
    if (!value.is_object()) fail(what, "an object", &value);
    return value;
}

std::optional<qint64> optInt(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) fail(key, "an integer", v);
    return v->get<qint64>();
}

qint64 requireInt(const Json& obj, const char* key) {
    auto v = optInt(obj, key);
    // optInt gives none only for an absent or null member, so this second lookup yields nullptr
    // and the message ends in "got nothing".
    if (!v) fail(key, "an integer", member(obj, key));
    return *v;
}

std::optional<QString> optString(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) fail(key, "a text", v);
    return fromJsonString(*v);
}

QString requireString(const Json& obj, const char* key) {
    auto v = optString(obj, key);
    if (!v) fail(key, "a text", member(obj, key));
    return *v;
}

// Only an absent or null member becomes the empty text; a number or a list under the key still
// throws.
QString stringOrEmpty(const Json& obj, const char* key) { return optString(obj, key).value_or(QString()); }

QString anyText(const Json* value) {
    if (!value || value->is_null()) return QString();
    if (value->is_string()) return fromJsonString(*value);
    return QString::fromStdString(value->dump());
}

QString anyText(const Json& obj, const char* key) { return anyText(member(obj, key)); }

// Texts come without their quotes from anyText, so " 12.5 " gives 12.5, while true becomes the
// text "true", which is no number and gives 0.
double lenientNumber(const Json* value) {
    if (!value || value->is_null()) return 0.0;
    if (value->is_number()) return value->get<double>();
    return formats::readNumberOr(anyText(value), 0.0);
}

double lenientNumber(const Json& obj, const char* key) { return lenientNumber(member(obj, key)); }

// A present text that is no number gives 0, not none: only absence is told apart here.
std::optional<double> optLenientNumber(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    return lenientNumber(v);
}

std::optional<qint64> lenientInt(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_number_float()) return std::nullopt;
    bool ok = false;
    // With base 10 fixed, "010" is 10 and "0x10" gives none; a text beyond the range of qint64
    // gives none too.
    const qint64 n = anyText(value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<qint64> lenientInt(const Json& obj, const char* key) { return lenientInt(member(obj, key)); }

bool trueOrOne(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    // Compared as a double, so both 1 and 1.0 are true, and 2 is false.
    if (v->is_number()) return v->get<double>() == 1.0;
    return false;
}

bool strictBool(const Json& obj, const char* key, bool absent) {
    const Json* v = member(obj, key);
    if (!v) return absent;
    if (!v->is_boolean()) fail(key, "a boolean", v);
    return v->get<bool>();
}

bool boolOrOne(const Json& obj, const char* key, bool absent) {
    const Json* v = member(obj, key);
    if (!v) return absent;
    if (v->is_boolean()) return v->get<bool>();
    // Only integers are looked at here: 1.0 and 2 fall through to fail.
    if (v->is_number_integer() && (v->get<qint64>() == 0 || v->get<qint64>() == 1)) return v->get<qint64>() == 1;
    fail(key, "a boolean or 0/1", v);
}

// Works on the captured groups: for "2025-03-05T14:07:09.1204+05:30" the fraction is cut to 120 ms
// and the offset is 5 × 3600 + 30 × 60 = 19800 seconds. A short fraction is padded on the right,
// so ".5" is 500 ms. A date alone means midnight.
std::optional<qint64> parseIsoMillis(const QString& input) {
    // Groups 1 to 3 are the date, 4 to 7 the time, 8 the Z, 9 to 11 the offset's sign, hours and
    // minutes. Code below reads them by number, so a new group must not shift them. Seconds may be
    // missing, but a fraction needs them; "+05", "+0530" and "+05:30" all match.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})"
        "(?:[Tt ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?)?"
        "\\s*(?:([Zz])|([+-])(\\d{2})(?::?(\\d{2}))?)?$"));
    const auto m = re.match(input.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Fractions beyond milliseconds are dropped, i.e. rounded down.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // The pattern checks only the digit count, so 24:00 and a leap second of 60 are turned away
    // here.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const QTime time(hour, minute, second, ms);
    if (!m.captured(8).isEmpty() || !m.captured(9).isEmpty()) {
        int offset = 0;
        if (!m.captured(9).isEmpty()) {
            offset = m.captured(10).toInt() * 3600 + m.captured(11).toInt() * 60;
            if (m.captured(9) == QLatin1String("-")) offset = -offset;
        }
        // The clock reading is first taken as UTC and the offset then subtracted: 14:00+05:30 is
        // 08:30 UTC.
        const QDateTime utc(date, time, Qt::UTC);
        return utc.toMSecsSinceEpoch() - qint64(offset) * 1000;
    }
    // Without a zone the result depends on the machine's time zone, so one text can give different
    // milliseconds on two machines.
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid()) return std::nullopt;
    return local.toMSecsSinceEpoch();
}

std::optional<qint64> optTime(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_string()) {
        // An unreadable text throws instead of giving none, so none keeps meaning absent or null.
        if (auto ms = parseIsoMillis(fromJsonString(*v))) return ms;
        fail(key, "a date and time text", v);
    }
    fail(key, "milliseconds or a date text", v);
}

qint64 requireTime(const Json& obj, const char* key) {
    auto v = optTime(obj, key);
    if (!v) fail(key, "milliseconds or a date text", member(obj, key));
    return *v;
}

Json parse(const QByteArray& text) {
    try {
        return Json::parse(text.constData(), text.constData() + text.size());
    } catch (const Json::exception& e) {
        // Library exceptions are rethrown as JsonFormatError, so callers need to catch one type
        // only. An empty text ends up here too.
        throw JsonFormatError(std::string("not JSON: ") + e.what());
    }
}

Json parse(const QString& text) { return parse(text.toUtf8()); }

QString dumpText(const Json& value) {
    // Invalid UTF-8 is replaced instead of making dump throw, and text outside ASCII is written
    // unescaped.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace jsonio
