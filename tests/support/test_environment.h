#pragma once
// Every test runs in a temporary HOME: the XDG folders, the store, backups and settings
// land there and vanish with it. Create one TestEnvironment before touching any folder.
#include <QTemporaryDir>
#include <QString>
#include <memory>

namespace testsupport {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    QString home() const { return _dir.path(); }
    // Points the folders and settings at this home again (a test that plays two computers
    // moves between two homes); the preferences kept there stay.
    void enter() const;
    // Clears all preferences (QSettings) of the test scope.
    static void clearPreferences();

private:
    QTemporaryDir _dir;
    QByteArray _oldHome;
};

} // namespace testsupport
