#pragma once
// Readers shared by the document models (sales, sale returns, estimates and the purchase
// documents): the tolerant time readers, the aliased amounts and the nested party objects.
#include "core/json/json_readers.h"

#include <QDateTime>
#include <optional>

namespace docjson {

// A document date: null or absent gives now (local); otherwise the value's text form read as
// an ISO 8601 date or date and time ("T" or a blank between), UTC when it carries "Z" or an
// offset, else local; a text that is no date gives now.
QDateTime parseDate(const jsonio::Json* value);
// "updated_at": null or absent gives now; an integer is milliseconds as it is; anything else
// is read from its text form as a date; what is no date gives now and a log line.
qint64 parseUpdatedAt(const jsonio::Json* value);

// The amount under `key`, or under `alias` when `key` is absent or null: the first key wins
// whenever it holds a value, even 0. Read leniently (text that is no number gives 0).
double aliasedNumber(const jsonio::Json& obj, const char* key, const char* alias);
// The text under `key`, or under `alias` when `key` is absent or null; text or null only.
std::optional<QString> aliasedText(const jsonio::Json& obj, const char* key, const char* alias);

// A nested object decoded by M::fromJson; none when absent or null; anything but an object
// fails.
template <class M>
std::optional<M> nested(const jsonio::Json& obj, const char* key) {
    const jsonio::Json* v = jsonio::member(obj, key);
    if (!v) return std::nullopt;
    return M::fromJson(jsonio::requireObject(*v, key));
}

// The elements of the list under "items", each an object decoded by M::fromJson; absent,
// null or not a list gives none.
template <class M, class List>
List items(const jsonio::Json& obj) {
    List lines;
    const jsonio::Json* v = jsonio::member(obj, "items");
    if (!v || !v->is_array()) return lines;
    for (const jsonio::Json& element : *v) lines.append(M::fromJson(jsonio::requireObject(element, "items")));
    return lines;
}

// The server id of an optional nested model, as JSON (null without model or id).
template <class M>
jsonio::Json idOf(const std::optional<M>& m) {
    return m && m->id ? jsonio::Json(*m->id) : jsonio::Json(nullptr);
}

} // namespace docjson
