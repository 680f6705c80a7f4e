/*
 * Keeps names by language code in a list whose order is the order of first insertion, and converts
 * it to and from JSON. Reading stored text first tries plainStoredNames, a scanner for the compact
 * flat form that toStoredText writes; whatever it declines goes to the full parser. Both ways must
 * give the same names for a text the scanner accepts. Codes stay unique: insert replaces the name
 * of a known code, and the scanner merges repeats itself, since its result is appended without
 * insert.
 */
#include "core/json/translations.h"

#include <algorithm>

namespace jsonio {

namespace {

// The text between two quotes from `at` (just past the opening one) to the closing one, when
// it holds no escape, control character or surrogate: as JSON it then reads as itself.
std::optional<QStringView> plainString(QStringView text, qsizetype& at) {
    // On success `at` ends just past the closing quote: in {"en":"Tea"} a start at 2 gives en and
    // leaves `at` at 5, on the colon.
    const qsizetype start = at;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == QLatin1Char('"')) return text.sliced(start, at++ - start);
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.isSurrogate()) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

Translations::Translations(std::initializer_list<QPair<QString, QString>> names) {
    for (const auto& [code, name] : names) insert(code, name);
}

// A known code keeps its place: en Tea, hi Chai, then en Coffee leaves en Coffee first and hi Chai
// second.
void Translations::insert(const QString& code, const QString& name) {
    for (auto& entry : _names) {
        if (entry.first == code) {
            entry.second = name;
            return;
        }
    }
    _names.append({code, name});
}

std::optional<QString> Translations::value(const QString& code) const {
    for (const auto& entry : _names)
        if (entry.first == code) return entry.second;
    return std::nullopt;
}

// Falls back from the asked code to "en", then to the first name held, then to an empty text. An
// empty name still counts as found and stops the search.
QString Translations::getName(const QString& code) const {
    if (auto n = value(code)) return *n;
    if (auto n = value(QStringLiteral("en"))) return *n;
    if (!_names.isEmpty()) return _names.first().second;
    return QString();
}

Json Translations::toNamesObject() const {
    Json out = Json::object();
    // The inner braces hold one pair starting with a text, which the library builds as an object:
    // {"en":{"name":"Tea"}}.
    for (const auto& [code, name] : _names) out[code.toStdString()] = Json{{"name", name.toStdString()}};
    return out;
}

QString Translations::toStoredText() const {
    Json out = Json::object();
    for (const auto& [code, name] : _names) out[code.toStdString()] = name.toStdString();
    return dumpText(out);
}

// None means "leave it to the parser", not that the text is bad; {} gives an empty list instead.
// The views point into `text`, which must outlive them.
std::optional<Translations::NameViews> Translations::plainStoredNames(QStringView text) {
    // Read without a JSON parser: a product list's search reads one per product.
    if (text.size() < 2 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}')) return std::nullopt;
    NameViews names;
    qsizetype at = 1;
    if (text.size() == 2) return names;
    for (;;) {
        // The index is within the text: the first round has more than two characters, and later
        // rounds follow the check after the comma.
        if (text[at++] != QLatin1Char('"')) return std::nullopt;
        const std::optional<QStringView> code = plainString(text, at);
        // The bound covers both the colon and the quote after it. A blank after the colon, as in
        // {"en": "Tea"}, is declined here.
        if (!code || at + 1 >= text.size() || text[at] != QLatin1Char(':') || text[at + 1] != QLatin1Char('"'))
            return std::nullopt;
        at += 2;
        const std::optional<QStringView> name = plainString(text, at);
        if (!name || at >= text.size()) return std::nullopt;
        // A repeated code keeps its place and takes the later name, as the JSON reading does.
        const auto same = std::find_if(names.begin(), names.end(), [&](const auto& entry) { return entry.first == *code; });
        if (same != names.end()) same->second = *name;
        else names.append({*code, *name});
        const QChar next = text[at++];
        // The closing brace must be the last character, so a brace met earlier declines the text.
        if (next == QLatin1Char('}')) return at == text.size() ? std::optional<NameViews>(std::move(names)) : std::nullopt;
        if (next != QLatin1Char(',') || at >= text.size()) return std::nullopt;
    }
}

Translations Translations::fromStoredText(const QString& text) {
    if (const std::optional<NameViews> plain = plainStoredNames(text)) {
        Translations names;
        names._names.reserve(plain->size());
        for (const auto& [code, name] : *plain) names._names.append({code.toString(), name.toString()});
        return names;
    }
    // A text that is not JSON, or is JSON but no object, gives no names instead of throwing.
    Translations names;
    Json doc;
    try {
        doc = parse(text);
    } catch (const JsonFormatError&) {
        return names;
    }
    if (!doc.is_object()) return names;
    for (const auto& [code, value] : doc.items()) {
        const QString lang = QString::fromStdString(code);
        // The nested form of toNamesObject is read as well as the flat one. A missing or null name
        // skips its code only, while a name of another kind ends the reading and keeps the names
        // gathered so far.
        if (value.is_object()) {
            auto it = value.find("name");
            if (it == value.end() || it->is_null()) continue;
            if (!it->is_string()) break;
            names.insert(lang, fromJsonString(*it));
        } else if (value.is_string()) {
            names.insert(lang, fromJsonString(value));
        }
    }
    return names;
}

// An element without a language or a name is skipped, but one that is no object, or holds either
// as something other than a text, throws. For a repeated language the later name wins.
Translations Translations::fromLangList(const Json& list) {
    Translations names;
    for (const auto& element : list) {
        requireObject(element, "translations");
        const Json* lang = member(element, "lang");
        const Json* name = member(element, "name");
        if (!lang || !name) continue;
        names.insert(requireString(element, "lang"), requireString(element, "name"));
    }
    return names;
}

} // namespace jsonio
