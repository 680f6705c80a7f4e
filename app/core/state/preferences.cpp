#include "core/state/preferences.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QVariant>

#include <cmath>
#include <limits>

namespace state {
namespace {

QSettings& checked(QSettings& s) {
    if (s.status() != QSettings::NoError)
        throw PreferencesError("preferences cannot be read: " + s.fileName().toStdString());
    return s;
}

std::optional<QVariant> read(const QString& key) {
    QSettings s;
    checked(s);
    if (!s.contains(key)) return std::nullopt;
    return s.value(key);
}

void write(const QString& key, const QVariant& value) {
    QSettings s;
    checked(s);
    s.setValue(key, value);
    s.sync();
    if (s.status() != QSettings::NoError)
        throw PreferencesError("preferences cannot be written: " + s.fileName().toStdString());
}

bool isList(const QVariant& v) {
    return v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList;
}

// The program's file format: one JSON object, which keeps texts, numbers, booleans and lists
// apart (an INI file would read every value back as text).
bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty()) return true;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    map = doc.object().toVariantMap();
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    return device.write(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson()) >= 0;
}

} // namespace

std::optional<QString> Preferences::getString(const QString& key) {
    auto v = read(key);
    if (!v || isList(*v) || !v->canConvert<QString>()) return std::nullopt;
    return v->toString();
}

// A whole number of type N: stored as a number (a JSON file gives a real) or as its text.
template <class N>
std::optional<N> readWholeNumber(const QString& key) {
    auto v = read(key);
    if (!v || isList(*v)) return std::nullopt;
    if (v->typeId() == QMetaType::Double) {
        // Converting a real outside N's range is undefined: such a value (a hand-edited or
        // damaged file) counts as absent. 2^63 itself is out of range of qint64.
        const double d = v->toDouble();
        constexpr double low = static_cast<double>(std::numeric_limits<N>::min());
        constexpr double high = -low; // a power of two, just past the largest N
        if (!(d >= low && d < high) || d != std::trunc(d)) return std::nullopt;
        return static_cast<N>(d);
    }
    bool ok = false;
    const qint64 n = v->toString().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<N>::min() || n > std::numeric_limits<N>::max()) return std::nullopt;
    return static_cast<N>(n);
}

std::optional<int> Preferences::getInt(const QString& key) { return readWholeNumber<int>(key); }
std::optional<qint64> Preferences::getInt64(const QString& key) { return readWholeNumber<qint64>(key); }

std::optional<bool> Preferences::getBool(const QString& key) {
    auto v = read(key);
    if (!v) return std::nullopt;
    if (v->typeId() == QMetaType::Bool) return v->toBool();
    const QString text = isList(*v) ? QString() : v->toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<QStringList> Preferences::getStringList(const QString& key) {
    auto v = read(key);
    if (!v) return std::nullopt;
    if (isList(*v)) return v->toStringList();
    if (!v->isValid()) return QStringList{};  // an INI file's empty list
    // An INI file reads a one-element list back as a text.
    if (v->typeId() == QMetaType::QString) return QStringList{v->toString()};
    return std::nullopt;
}

void Preferences::setString(const QString& key, const QString& value) { write(key, value); }
void Preferences::setInt(const QString& key, int value) { write(key, value); }
void Preferences::setInt64(const QString& key, qint64 value) { write(key, QVariant::fromValue<qint64>(value)); }
void Preferences::setBool(const QString& key, bool value) { write(key, value); }
void Preferences::setStringList(const QString& key, const QStringList& value) { write(key, value); }

bool Preferences::containsKey(const QString& key) { return read(key).has_value(); }

void Preferences::remove(const QString& key) {
    QSettings s;
    checked(s);
    s.remove(key);
    s.sync();
}

void Preferences::clear() {
    QSettings s;
    s.clear();
    s.sync();
    if (s.status() == QSettings::AccessError)
        throw PreferencesError("preferences cannot be written: " + s.fileName().toStdString());
}

void Preferences::installProgramFormat() {
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("prefs"), readJson, writeJson);
    QSettings::setDefaultFormat(format);
}

} // namespace state
