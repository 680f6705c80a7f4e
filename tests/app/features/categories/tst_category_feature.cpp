// Categories on the shared layer and kit: search over every name, push and pull against the
// fake server, the console's slot, and the category form and list.
#include <QtTest>

#include "support/await_task.h"
#include "core/api/api_client.h"
#include "core/listkit/form_shell.h"
#include "core/listkit/form_field.h"
#include "core/listkit/language_tabs.h"
#include "core/listkit/sync_header.h"
#include "core/navigation/navigator.h"
#include "core/widgets/app_bar.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/categories/category_provider.h"
#include "features/categories/category_sync_service_mobile.h"
#include "features/categories/screens/category_form_screen.h"
#include "features/categories/screens/category_list_screen.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

#include <QCheckBox>
#include <QLineEdit>

using testsupport::awaitTask;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;
using jsonio::Json;

namespace {
// Builds a category without going through JSON. The names are keyed by language code, and the
// status is active unless a test says otherwise.
Category category(const QString& uuid, jsonio::Translations names, bool status = true) {
    Category c;
    c.uuid = uuid;
    c.status = status;
    c.translations = std::move(names);
    return c;
}
} // namespace

class TestCategoryFeature : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<FakeServer> _server;
    // Read from the root container in init(), anew for each test, because the container is cleared
    // between tests.
    std::shared_ptr<CategoryRepository> _repository;

    // Gives the names in the order the repository lists them, so comparing the result also checks
    // the sorting. A category found by its Malayalam name still shows up under its English one.
    QStringList names(const QString& search) {
        QStringList out;
        for (const Category& c : awaitTask(_repository->loadCategories(search)).items) out << c.name();
        return out;
    }

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    void init() {
        // The container goes first, so that no provider from an earlier test is kept across the
        // new store. The repository is read last, once the store is empty and ApiClient points at
        // the new server.
        state::ProviderContainer::root().clear();
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<FakeServer>();
        // The sync routes are installed before listen(), so they are there from the first request
        // on.
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        _repository = state::ProviderContainer::root().read(categoryRepositoryProvider);
    }
    void cleanup() {
        // Providers are dropped while the server still exists; the server goes after them.
        state::ProviderContainer::root().clear();
        _server.reset();
    }

    void searchLooksInEveryName_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // The order is newest first: Tea is created last and so is listed first.
        QTest::newRow("blank lists all") << "  " << QStringList{"Tea", "Green tea", "Spices"};
        QTest::newRow("any case") << "TEA" << QStringList{"Tea", "Green tea"};
        // The blank must match too: it is found before "tea" in "Green tea", while "Tea" alone has
        // nothing in front of it.
        QTest::newRow("leading blank kept") << " tea" << QStringList{"Green tea"};
        QTest::newRow("another language") << "മസാല" << QStringList{"Spices"};
        // This is the end of "Spices" followed by the first letter of its Malayalam name. It would
        // match if the names were joined without a break before searching.
        QTest::newRow("never across two names") << "spicesമ" << QStringList{};
    }
    void searchLooksInEveryName() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        _repository->createLocal(category("c1", {{"en", "Spices"}, {"ml", "മസാല"}}));
        // The short waits let the clock move on between the writes; with equal times the
        // newest-first order would not be certain.
        QTest::qWait(2);
        _repository->createLocal(category("c2", {{"en", "Green tea"}}));
        QTest::qWait(2);
        _repository->createLocal(category("c3", {{"en", "Tea"}}));
        QCOMPARE(names(search), found);
    }

    void pushesNamesAndPullsNewOnes() {
        _repository->createLocal(category("c1", {{"en", "Tea"}, {"ml", "ചായ"}}));
        // Placed on the server alone, so it can reach the local list only through the pull.
        FakeSyncRoutes::put(*_server, "categories", Json::parse(
            R"({"uuid": "c9", "updated_at": 5, "status": 1, "translations": {"en": {"name": "Rice"}}})"));
        CategorySyncServiceImpl sync(std::make_shared<CategoryService>());
        const data::SyncProgress none;
        // One sync does both directions: c1 goes up and c9 comes down, so two categories are
        // listed afterwards and none is left unsynced.
        QVERIFY(awaitTask(sync.sync(none)).ok());
        const Json pushed = FakeSyncRoutes::find(*_server, "categories", "c1");
        // On the wire each language holds an object with a "name" key, not the bare text.
        QCOMPARE(QString::fromStdString(pushed["translations"]["ml"]["name"].get<std::string>()), QString("ചായ"));
        QCOMPARE(names(QString()).size(), 2);
        QCOMPARE(_repository->getUnsyncedCount(), 0);
        // The console and the dashboard reach the controller through the slot.
        auto list = SyncRegistry::instance().obtain(SyncKind::categories);
        QVERIFY(list);
        QCOMPARE(list->unsyncedCount(), 0);
    }

    void deleteOfAnUnknownCategoryReportsNothing() {
        auto controller = state::ProviderContainer::root().read(categoryProvider);
        _repository->createLocal(category("c1", {{"en", "Tea"}}));
        // The result is empty both for an unknown uuid and for a deletion that worked, so it
        // cannot tell the two apart. The emptied list below shows that c1 is gone.
        QVERIFY(!awaitTask(controller->del("nobody")));
        QVERIFY(!awaitTask(controller->del("c1")));
        QVERIFY(names(QString()).isEmpty());
    }

    void formAddsActiveAndEditsStatus() {
        navigation::Navigator nav({});
        // A bare page lies under the form so that saving has something to return to: the depth
        // goes from 2 back to 1.
        nav.push(new QWidget);
        auto* form = new CategoryFormScreen;
        nav.push(form);
        // The form loads in the background, and the wait keeps the event loop running. Its fields
        // are used only once loading has ended.
        QTRY_VERIFY(!form->shell()->isLoading());
        QVERIFY(!form->activeSwitch()); // only when editing
        QCOMPARE(form->shell()->appBar()->title(), QString("Add Category"));
        form->names()->field("en")->lineEdit()->setText(" Tea ");
        awaitTask(form->save());
        QCOMPARE(nav.depth(), 1);
        // The form has been popped by now, so the result is read from the repository and not from
        // the form.
        const QList<Category> all = awaitTask(_repository->loadCategories(QString())).items;
        QCOMPARE(all.size(), 1);
        QVERIFY(all[0].status);
        QCOMPARE(all[0].translations, (jsonio::Translations{{"en", "Tea"}}));

        Category inactive = all[0];
        inactive.status = false;
        // The stored category is made inactive as well, so the model handed to the edit form
        // agrees with the store.
        _repository->updateLocal(inactive);
        auto* edit = new CategoryFormScreen(inactive);
        nav.push(edit);
        QTRY_VERIFY(!edit->shell()->isLoading());
        // The switch is null on a form for a new category, so the pointer is tested before its
        // state. Unchecked shows that it took the status from the model.
        QVERIFY(edit->activeSwitch() && !edit->activeSwitch()->isChecked());
        QCOMPARE(edit->shell()->appBar()->title(), QString("Edit Category"));
    }

    void listTexts() {
        navigation::Navigator nav({});
        auto* screen = new CategoryListScreen;
        nav.push(screen);
        // The list loads in the background, hence the retrying compare. init() emptied the store
        // and the preferences and this test runs no sync, which gives both the empty message and
        // "Never synced".
        QTRY_COMPARE(screen->messageText(), QString("No categories found"));
        QCOMPARE(screen->syncHeader()->text(), QString("Last sync: Never synced"));
        QCOMPARE(screen->searchField()->placeholderText(), QString("Search category"));
    }
};

QTEST_MAIN(TestCategoryFeature)
#include "tst_category_feature.moc"
