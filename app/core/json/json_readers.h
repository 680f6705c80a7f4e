#pragma once
// Readers shared by every model that travels as JSON. Server objects keep their key order
// (nlohmann::ordered_json), integers stay apart from reals, and each reader either gives a
// value or throws JsonFormatError naming the key, so a model's fromJson reads as a list of
// one call per field.
#include <nlohmann/json.hpp>

#include <QString>
#include <optional>
#include <stdexcept>

namespace jsonio {

using Json = nlohmann::ordered_json;

// A value of the wrong kind or a missing required value.
class JsonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const char* key, const char* expected, const Json* value);

// The member `key` of `obj`, or nullptr when absent or null. `obj` must be an object.
const Json* member(const Json& obj, const char* key);
// `obj` itself must be an object (throws otherwise).
const Json& requireObject(const Json& value, const char* what);

// Integers: only JSON integers (5, not 5.0 and not "5").
std::optional<qint64> optInt(const Json& obj, const char* key);
qint64 requireInt(const Json& obj, const char* key);

// Texts: only JSON strings.
std::optional<QString> optString(const Json& obj, const char* key);
QString requireString(const Json& obj, const char* key);
QString stringOrEmpty(const Json& obj, const char* key);

// Any value as its text form: absent or null gives "", a text itself, a number its decimal
// text (5 -> "5", 5.0 -> "5.0"), a boolean "true"/"false". Never throws.
QString anyText(const Json* value);
QString anyText(const Json& obj, const char* key);

// Lenient numbers: absent or null gives 0, a number its value, anything else is read as text
// and parsed (surrounding blanks allowed); text that is not a finite number ("nan", "inf"
// included) gives 0. Never throws.
double lenientNumber(const Json* value);
double lenientNumber(const Json& obj, const char* key);
// As lenientNumber, but absent or null gives none.
std::optional<double> optLenientNumber(const Json& obj, const char* key);

// Lenient integers: a JSON integer as it is, a real (5.0 too) none, anything else read as
// decimal text (surrounding blanks allowed); absent, null or text that does not parse gives
// none. Never throws.
std::optional<qint64> lenientInt(const Json* value);
std::optional<qint64> lenientInt(const Json& obj, const char* key);

// Flags where true or the number 1 mean true; everything else (the text "1" included) false.
bool trueOrOne(const Json& obj, const char* key);
// Strict booleans: absent or null gives `absent`; anything but a boolean throws.
bool strictBool(const Json& obj, const char* key, bool absent);
// Booleans that also accept the numbers 1 and 0; absent or null gives `absent`.
bool boolOrOne(const Json& obj, const char* key, bool absent);

// Times: a JSON integer is milliseconds since the epoch; a text is an ISO 8601 date and time
// (local time unless it carries a zone) rounded down to milliseconds. Anything else throws.
qint64 requireTime(const Json& obj, const char* key);
std::optional<qint64> optTime(const Json& obj, const char* key);
// Parses an ISO 8601 date (and time) text; none when it does not parse.
std::optional<qint64> parseIsoMillis(const QString& text);

// Conversions between QString and JSON texts.
inline Json toJson(const QString& s) { return Json(s.toStdString()); }
// A text keeps no NUL character (a "\u0000" escape of the server's): the local store keeps none.
inline QString fromJsonString(const Json& s) {
    const std::string& text = s.get_ref<const std::string&>();
    QString out = QString::fromStdString(text);
    if (text.find('\0') != std::string::npos) out.remove(QChar(0));
    return out;
}
template <class T>
Json optToJson(const std::optional<T>& v) {
    if (!v) return Json(nullptr);
    if constexpr (std::is_same_v<T, QString>) return toJson(*v);
    else return Json(*v);
}

// Parses a text body; throws JsonFormatError when it is not JSON.
Json parse(const QByteArray& text);
Json parse(const QString& text);
// Compact JSON text.
QString dumpText(const Json& value);

} // namespace jsonio
