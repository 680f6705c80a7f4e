/*
 * Runs LanguageService and languageProvider against a fake HTTP server and checks the fetched
 * list, the stored choice and the provider's loading and failure states. A new ServerFixture is
 * made before each test and each data row, so request counts and replaced routes start afresh. A
 * test that needs another answer adds its route before it starts the fetch. awaitTask turns the
 * asynchronous calls into plain values, or into exceptions the test can catch. The language choice
 * is reached through static functions, so the test that changes it sets it back to "en" at the
 * end.
 */
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "core/api/api_client.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/languages/language_service.h"
#include "support/fake_console_routes.h"
#include "support/fake_server.h"
#include "support/server_fixture.h"
#include "support/test_environment.h"

#include <QtTest>

using testsupport::FakeResponse;
using testsupport::FakeServer;
using Json = nlohmann::ordered_json;

class TestLanguageService : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    // Points into _world and does not own the server, so it is valid only between init and
    // cleanup.
    FakeServer* _server = nullptr;

private slots:
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _server = &_world->server;
    }
    void cleanup() {
        _server = nullptr;
        _world.reset();
    }

    void fetchesTheServersLanguagesInOrder() {
        LanguageService service;
        const auto languages = testsupport::awaitTask(service.fetchLanguages());
        QCOMPARE(languages, (QList<AppLanguage>{{"en", "English"}, {"ml", "Malayalam"}, {"kn", "Kannada"}}));
        QCOMPARE(_server->requestsTo("GET", "/languages").size(), 1);
    }

    // Answers of the wrong shape fail the whole fetch; no partial list is given.
    void fetchOfAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        // An empty list of codes is also a valid result, as the first row shows, so the fails
        // column has to tell success from failure.
        QTest::addColumn<QStringList>("codes");  // expected codes; empty + fails = failure
        QTest::addColumn<bool>("fails");

        QTest::newRow("empty list") << QByteArray(R"({"data": []})") << 200 << QStringList{} << false;
        QTest::newRow("other members ignored")
            << QByteArray(R"({"status": true, "data": [{"code": "kn", "name": "Kannada", "x": 1}]})") << 200
            << QStringList{"kn"} << false;
        // The first element is good and only the second has a wrong kind of code; the fetch must
        // still fail and not return en alone.
        QTest::newRow("a number as code") << QByteArray(R"({"data": [{"code": "en", "name": "English"}, {"code": 2, "name": "Two"}]})")
                                          << 200 << QStringList{} << true;
        QTest::newRow("no data list") << QByteArray(R"({"data": {"code": "en"}})") << 200 << QStringList{} << true;
        QTest::newRow("element not an object") << QByteArray(R"({"data": ["en"]})") << 200 << QStringList{} << true;
        QTest::newRow("server error") << QByteArray(R"({"message": "down"})") << 500 << QStringList{} << true;
    }
    void fetchOfAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QStringList, codes);
        QFETCH(bool, fails);

        // The handler runs later, when the request arrives, so it holds its own copies of the
        // answer and the status.
        _server->addRoute("GET", "/languages", [answer, status](const testsupport::FakeRequest&) {
            return FakeResponse::bytes(answer, status, "application/json");
        });
        LanguageService service;
        try {
            const auto languages = testsupport::awaitTask(service.fetchLanguages());
            QVERIFY2(!fails, "the fetch should have failed");
            QStringList got;
            for (const auto& l : languages) got << l.code;
            QCOMPARE(got, codes);
        } catch (const std::exception&) {
            QVERIFY2(fails, "the fetch should have succeeded");
        }
    }

    void storedChoiceAndCurrentLanguage() {
        // With nothing stored yet, the choice is "en".
        QCOMPARE(testsupport::awaitTask(LanguageService::getLanguage()), QString("en"));

        testsupport::awaitTask(LanguageService::setLanguage("ml"));
        QCOMPARE(LanguageService::currentLanguage(), QString("ml"));
        QCOMPARE(testsupport::awaitTask(LanguageService::getLanguage()), QString("ml"));
        QCOMPARE(state::Preferences::getString("app_language"), std::optional<QString>("ml"));

        // Logout clears every preference: the stored choice is "en" again.
        state::Preferences::clear();
        QCOMPARE(testsupport::awaitTask(LanguageService::getLanguage()), QString("en"));
        // The current language does not belong to the fixture, so it is put back here for the
        // tests that follow.
        testsupport::awaitTask(LanguageService::setLanguage("en"));
    }

    void languageProviderLoadsOnceAndKeepsTheResult() {
        state::ProviderContainer container;
        QObject watcher;
        auto list = container.watch(languageProvider, &watcher);
        QVERIFY(list->state().isLoading());
        // The answer can arrive only while the event loop runs, so the test polls here; just after
        // watch the state must still be loading.
        QTRY_VERIFY(!list->state().isLoading());
        QCOMPARE(list->state().value().size(), 3);

        // A failure stays as the provider's value too.
        state::ProviderContainer other;
        _server->addRoute("GET", "/languages", [](const testsupport::FakeRequest&) {
            return FakeResponse::failure(500, "down");
        });
        auto failed = other.read(languageProvider);
        QTRY_VERIFY(failed->state().hasError());
        // Each container loads for itself: one request from the first and one from the second make
        // 2. A third would mean that a result or a failure had been fetched again.
        QCOMPARE(_server->requestsTo("GET", "/languages").size(), 2);
    }
};

QTEST_MAIN(TestLanguageService)
#include "tst_language_service.moc"
