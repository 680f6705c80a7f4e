#pragma once
// Preferences: the program's small key-value store of texts, integers, booleans and text
// lists ("theme_mode", "device_id", "app_language", "<kind>_last_sync", held bills, ...).
//
// Every call opens a default-constructed QSettings, so the store follows the identity and
// format set once at start-up (Preferences::installProgramFormat) and tests redirect it with
// testsupport::TestEnvironment. Use these functions rather than QSettings directly so that
// every part of the program reads and writes the same way.
//
// Getters give std::nullopt when the key is absent or holds a value of another kind (a list
// where a text is expected; a text that is no integer or boolean). Every call throws
// PreferencesError when the store cannot be read or written; callers that must not fail
// (such as a write that is started and not observed) catch it.
//
// The program's preferences live in "<config>/mondrel/mondrel.prefs" (JSON), apart from
// "mondrel.conf", which holds settings that clear() must not remove (the server address).
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace state {

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Preferences {
public:
    static std::optional<QString> getString(const QString& key);
    static std::optional<int> getInt(const QString& key);
    // 64-bit integers, such as times in milliseconds since the epoch ("<kind>_last_sync").
    static std::optional<qint64> getInt64(const QString& key);
    static std::optional<bool> getBool(const QString& key);
    static std::optional<QStringList> getStringList(const QString& key);

    static void setString(const QString& key, const QString& value);
    static void setInt(const QString& key, int value);
    static void setInt64(const QString& key, qint64 value);
    static void setBool(const QString& key, bool value);
    static void setStringList(const QString& key, const QStringList& value);

    static bool containsKey(const QString& key);
    static void remove(const QString& key);
    // Removes every key (logout).
    static void clear();

    // Start-up only: makes the program's preference file format the default of QSettings.
    static void installProgramFormat();
};

} // namespace state
