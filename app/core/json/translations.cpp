#include "core/json/translations.h"

namespace jsonio {

Translations::Translations(std::initializer_list<QPair<QString, QString>> names) {
    for (const auto& [code, name] : names) insert(code, name);
}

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

QString Translations::getName(const QString& code) const {
    if (auto n = value(code)) return *n;
    if (auto n = value(QStringLiteral("en"))) return *n;
    if (!_names.isEmpty()) return _names.first().second;
    return QString();
}

Json Translations::toNamesObject() const {
    Json out = Json::object();
    for (const auto& [code, name] : _names) out[code.toStdString()] = Json{{"name", name.toStdString()}};
    return out;
}

QString Translations::toStoredText() const {
    Json out = Json::object();
    for (const auto& [code, name] : _names) out[code.toStdString()] = name.toStdString();
    return dumpText(out);
}

Translations Translations::fromStoredText(const QString& text) {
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
