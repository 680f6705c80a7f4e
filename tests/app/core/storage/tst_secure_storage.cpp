/*
 * Checks the secure store through a fake plugin: a user and a token are saved, read back and
 * cleared, and damaged text and a failing store are tried too. Tests use the SecureStorage calls
 * or put text straight into the fake's values, and awaitTask runs a call to its end so that its
 * result or exception can be compared. Console output is captured because failures to load or save
 * a user are reported there and not thrown.
 */
#include <QtTest>

#include "support/await_task.h"
#include "core/storage/secure_storage.h"
#include "features/auth/user_model.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <iostream>
#include <sstream>

using testsupport::awaitTask;

namespace {

// Captures what the code under test writes to standard output.
class CapturedOutput {
public:
    // rdbuf installs the new buffer and returns the old one. _buffer must stay declared before
    // _old, because members are built in that order and this initialiser already uses it.
    CapturedOutput() : _old(std::cout.rdbuf(_buffer.rdbuf())) {}
    // Runs before _buffer is destroyed, so std::cout is not left pointing at a dead buffer.
    ~CapturedOutput() { std::cout.rdbuf(_old); }
    QString text() const { return QString::fromStdString(_buffer.str()); }

private:
    std::stringstream _buffer;
    std::streambuf* _old;
};

} // namespace

class TestSecureStorage : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    // Empty text counts as no user and stays silent. The last two rows are valid JSON of the wrong
    // shape, so parsing alone does not catch them.
    void storedUserThatCannotBeReadIsNone_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("logsError");
        QTest::newRow("empty text") << "" << false;
        QTest::newRow("invalid JSON") << "{not json" << true;
        QTest::newRow("JSON array") << "[1,2]" << true;
        QTest::newRow("shop not an object") << R"({"id":1,"shop":"x"})" << true;
    }
    void storedUserThatCannotBeReadIsNone() {
        QFETCH(QString, stored);
        QFETCH(bool, logsError);
        testsupport::FakePluginRegistry plugins;
        plugins.secureStorage().values().insert("user", stored);
        CapturedOutput out;
        QCOMPARE(awaitTask(SecureStorage::getUser<UserModel>()), std::nullopt);
        QCOMPARE(out.text().contains("❌ ERROR LOADING USER: "), logsError);
        QCOMPARE(plugins.secureStorage().values().value("user"), stored); // not deleted
    }

    void savedUserReadsBackWithoutLoggingItsContent() {
        testsupport::FakePluginRegistry plugins;
        UserModel user;
        user.id = 7;
        user.name = "Asha Rao";
        user.email = "asha@example.test";
        user.permissions = {"sales.manage"};
        CapturedOutput out;
        awaitTask(SecureStorage::saveUser(user));
        awaitTask(SecureStorage::saveToken("7|secret-token"));
        const std::optional<UserModel> back = awaitTask(SecureStorage::getUser<UserModel>());
        QVERIFY(back);
        QCOMPARE(back->toJson(), user.toJson());
        QCOMPARE(awaitTask(SecureStorage::getToken()), std::optional<QString>("7|secret-token"));
        // Shows that the capture works, so the absence checks below cannot pass on empty output.
        QVERIFY(out.text().contains("🔥 SAVING USER JSON: "));
        QVERIFY(!out.text().contains("asha@example.test"));
        QVERIFY(!out.text().contains("Asha Rao"));
        QVERIFY(!out.text().contains("secret-token"));

        // An unrelated key shows that clear() empties the whole store, not just the user and the
        // token.
        plugins.secureStorage().values().insert("other", "x");
        awaitTask(SecureStorage::clear());
        QCOMPARE(awaitTask(SecureStorage::getToken()), std::nullopt);
        QCOMPARE(awaitTask(SecureStorage::getUser<UserModel>()), std::nullopt);
        QVERIFY(plugins.secureStorage().values().isEmpty());
    }

    void storeFailuresReachCallersExceptForTheUser() {
        testsupport::FakePluginRegistry plugins;
        plugins.secureStorage().setFailure(QString("keyring locked"));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(SecureStorage::saveToken("t")));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(SecureStorage::getToken()));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(SecureStorage::clear()));
        CapturedOutput out;
        // An exception here would fail the test, so the bare call checks that saveUser keeps the
        // store's failure to itself.
        awaitTask(SecureStorage::saveUser(UserModel{}));
        QCOMPARE(awaitTask(SecureStorage::getUser<UserModel>()), std::nullopt);
        QVERIFY(out.text().contains("❌ ERROR SAVING USER: "));
        QVERIFY(out.text().contains("❌ ERROR LOADING USER: "));
    }
};

QTEST_GUILESS_MAIN(TestSecureStorage)
#include "tst_secure_storage.moc"
