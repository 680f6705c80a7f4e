// The device id: made once as a UUID v4, kept in "device_id", used as stored, and
// "unknown-device" before the start-up has loaded it.
#include "core/device/device_info.h"
#include "core/state/preferences.h"
#include "support/test_environment.h"

#include <QRegularExpression>
#include <QTest>

// The loaded id is static state, so the tests stay apart because init() drops it before each of
// them and because each builds its own TestEnvironment before it touches the preferences.
class TestDeviceInfo : public QObject {
    Q_OBJECT
    static bool isUuidV4(const QString& id) {
        // Only lower-case hex passes, with the version digit 4 opening the third group and the
        // variant digit 8, 9, a or b opening the fourth.
        static const QRegularExpression form(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        return form.match(id).hasMatch();
    }

private slots:
    void init() { DeviceInfo::resetForTesting(); }

    void unknownBeforeInit() {
        testsupport::TestEnvironment env;
        QVERIFY(!DeviceInfo::deviceId());
        QCOMPARE(DeviceInfo::deviceIdOrUnknown(), QStringLiteral("unknown-device"));
    }

    void madeOnceAndKept() {
        testsupport::TestEnvironment env;
        QCoro::waitFor(DeviceInfo::init());
        const QString first = DeviceInfo::deviceIdOrUnknown();
        QVERIFY2(isUuidV4(first), qPrintable(first));
        // init() has to write the new id as well as load it, or the restart below would make
        // another one.
        QCOMPARE(state::Preferences::getString("device_id"), std::optional<QString>(first));
        // The next start reads the same id.
        DeviceInfo::resetForTesting();
        QCoro::waitFor(DeviceInfo::init());
        QCOMPARE(DeviceInfo::deviceId(), std::optional<QString>(first));
        // Logout clears the preferences: the next start makes a different id.
        state::Preferences::clear();
        // Storage and loaded copy are both emptied by now, so init() has nothing left to reuse.
        DeviceInfo::resetForTesting();
        QCoro::waitFor(DeviceInfo::init());
        QVERIFY(isUuidV4(*DeviceInfo::deviceId()));
        QVERIFY(*DeviceInfo::deviceId() != first);
    }

    void storedValues_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("empty text is replaced") << "" << false;
        QTest::newRow("any other text is used") << "not-a-uuid" << true;
        // This text fails isUuidV4(), which accepts lower case only, so the row shows that a
        // stored id is neither checked against that form nor rewritten.
        QTest::newRow("upper-case uuid is used") << "B1C0412F-D63D-40BA-9A62-1020C5ABED19" << true;
    }
    void storedValues() {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        testsupport::TestEnvironment env;
        state::Preferences::setString("device_id", stored);
        QCoro::waitFor(DeviceInfo::init());
        const QString id = *DeviceInfo::deviceId();
        if (kept) {
            QCOMPARE(id, stored);
        } else {
            QVERIFY(isUuidV4(id));
            // The replacement must reach the storage too, or the next start would find the empty
            // text again.
            QCOMPARE(*state::Preferences::getString("device_id"), id);
        }
    }
};

QTEST_MAIN(TestDeviceInfo)
#include "tst_device_info.moc"
