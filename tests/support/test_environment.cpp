#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace testsupport {

TestEnvironment::TestEnvironment() {
    _oldHome = qgetenv("HOME");
    enter();
    clearPreferences();
}

void TestEnvironment::enter() const {
    const QString h = _dir.path();
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (h + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (h + "/.cache").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (h + "/Documents").toUtf8());
    QDir(h).mkpath("Documents");
    if (QCoreApplication::organizationName().isEmpty()) QCoreApplication::setOrganizationName("mondrel-tests");
    if (QCoreApplication::applicationName().isEmpty() ||
        QCoreApplication::applicationName() == QCoreApplication::applicationFilePath().section('/', -1))
        QCoreApplication::setApplicationName("mondrel");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, h + "/.config");
}

TestEnvironment::~TestEnvironment() {
    clearPreferences();
    qputenv("HOME", _oldHome);
}

void TestEnvironment::clearPreferences() {
    QSettings s;
    s.clear();
    s.sync();
}

} // namespace testsupport
