// Products on the real store and the fake server: the repository (conversion with category,
// unit, extra units and names, search, writes), the push body, the pull with nested references
// that are not stored yet, the controller in the console's products slot, and the counter's reads
// (pages by English name and category, a held line's product by reference).
#include <QtTest>

#include "support/await_task.h"
using testsupport::awaitTask;
#include "core/api/api_client.h"
#include "core/state/preferences.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/categories/category_kind.h"
#include "features/products/product_provider.h"
#include "features/products/product_repository_mobile.h"
#include "features/products/product_sync_service_mobile.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "features/units/unit_kind.h"
#include "features/units/unit_repository_mobile.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

using testsupport::FakeRequest;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;
using jsonio::Json;
using saleswidgets::LineItemDialog;

namespace {

UnitEntity storeUnit(const QString& uuid, const QString& name, std::optional<qint64> serverId) {
    UnitEntity u;
    u.uuid = uuid;
    u.name = name;
    u.code = name.left(3).toUpper();
    u.serverId = serverId;
    u.synced = true;
    u.updatedAt = 1;
    UnitKind::put(u);
    return u;
}

CategoryEntity storeCategory(const QString& uuid, const QString& storedNames, std::optional<qint64> serverId) {
    CategoryEntity c;
    c.uuid = uuid;
    c.translationsJson = storedNames;
    c.serverId = serverId;
    c.synced = true;
    c.updatedAt = 1;
    CategoryKind::put(c);
    return c;
}

Product riceProduct(const Unit& base, const Unit& bag, const Category& category) {
    Product p;
    p.uuid = "rice";
    p.sku = "RC-01";
    p.barcode = "890100";
    p.purchasePrice = 40;
    p.salePrice = 50;
    p.taxPercent = 5;
    p.status = true;
    p.translations.insert("ml", "അരി");
    p.translations.insert("en", "Basmati Rice");
    p.unit = base;
    p.category = category;
    ProductMultiUnit m;
    m.unit = bag;
    m.conversionFactor = 25;
    m.salePrice = 1200;
    p.multiUnits.append(m);
    return p;
}

ProductEntity stored(const QString& uuid) { return *ProductKind::findByUuid(uuid); }

// The products the counter reads, oldest first: names in English and other languages, a sku,
// categories known by uuid, by server id only and not on the server yet, one deleted.
void storeCounterProducts() {
    const auto localIdOf = [](const QString& uuid) { return CategoryKind::findByUuid(uuid)->id; };
    storeCategory("c-spices", R"({"en":"Spices"})", 6);
    storeCategory("c-new", R"({"en":"New"})", std::nullopt);
    struct Row {
        const char* uuid;
        const char* names;
        const char* category;
        std::optional<qint64> serverId;
        bool deleted;
    };
    const Row rows[] = {
        {"basmati", R"({"en":"Basmati Rice","ml":"അരി"})", "c-grains", 41, false},
        {"flour", R"({"en":"Rice Flour"})", "c-grains", 42, false},
        {"chilli", R"({"en":"Chilli","ml":"ricepodi"})", "c-spices", 43, false},
        {"cake", R"({"ml":"Rice Cake"})", nullptr, 44, false}, // no English name: the first name stands in
        {"brown", R"({"en":"Brown Rice"})", "c-grains", 45, true},
        {"sugar", R"({"en":"Sugar"})", nullptr, 46, false},
        {"jeera", R"({"en":"Jeera Rice"})", "c-new", std::nullopt, false},
    };
    qint64 at = 100;
    for (const Row& r : rows) {
        ProductEntity e;
        e.uuid = r.uuid;
        e.translationsJson = r.names;
        e.sku = QStringLiteral("RICE-%1").arg(at); // the counter does not search codes
        if (r.category) e.category.setTargetId(static_cast<std::uint64_t>(localIdOf(r.category)));
        e.serverId = r.serverId;
        e.deleted = r.deleted;
        e.synced = true;
        e.updatedAt = at++;
        ProductKind::put(e);
    }
}

// Every page of `pages`, `size` at a time, as the uuids read; each page but the last full.
QStringList readAll(ProductRepository::Pages pages, int size) {
    QStringList read;
    while (!pages.atEnd()) {
        const QList<Product> page = pages.next(size);
        for (const Product& p : page) read << p.uuid;
        if (page.size() < size && !pages.atEnd()) return {"a page came short before the end"};
    }
    return read;
}

} // namespace

class TestProductData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<FakeServer> _server;
    ProductRepository _repository;
    Unit _kg, _bag;
    Category _grains;

    SyncOutcome sync() {
        ProductSyncServiceImpl service(std::make_shared<ProductService>());
        const data::SyncProgress none;
        return awaitTask(service.sync(none));
    }
    QStringList names(const PaginatedProducts& page) {
        QStringList out;
        for (const Product& p : page.items) out << p.name();
        return out;
    }

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    void init() {
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<FakeServer>();
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        ApiClient::instance().setTimeout(std::chrono::milliseconds(3000));
        _kg = UnitKind::toModel(storeUnit("u-kg", "Kilogram", 9));
        _bag = UnitKind::toModel(storeUnit("u-bag", "Bag", 10));
        _grains = CategoryKind::toModel(storeCategory("c-grains", R"({"en":"Grains"})", 5));
    }
    void cleanup() { _server.reset(); }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void createdProductReadsBackWithItsLinks() {
        _repository.createLocal(riceProduct(_kg, _bag, _grains));
        const PaginatedProducts page = awaitTask(_repository.loadProducts(QString()));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.page, 1);
        QCOMPARE(page.lastPage, 1);
        const Product& p = page.items.first();
        QVERIFY(!p.id);
        QCOMPARE(p.getName("kn"), QString("Basmati Rice"));
        QCOMPARE(p.translations.entries().first().first, QString("ml"));
        QCOMPARE(p.unitId, 9);
        QCOMPARE(p.unit->name, QString("Kilogram"));
        QCOMPARE(p.categoryId, 5);
        QCOMPARE(p.category->name(), QString("Grains"));
        QCOMPARE(p.multiUnits.size(), 1);
        QCOMPARE(p.multiUnits[0].unitId, 10);
        QCOMPARE(p.multiUnits[0].salePrice, 1200.0);
        QVERIFY(!p.multiUnits[0].purchasePrice);
        QCOMPARE(p.deviceId, QString("unknown-device"));
        QCOMPARE(_repository.getUnsyncedCount(), 1);
    }

    void searchMatchesNamesSkuAndBarcode_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("blank") << "   " << QStringList{"Basmati Rice", "Sugar", "Rice Flour"};
        QTest::newRow("english name, case ignored") << "RICE" << QStringList{"Basmati Rice", "Rice Flour"};
        QTest::newRow("leading blank: a word after another") << " rice" << QStringList{"Basmati Rice"};
        QTest::newRow("malayalam name") << "അരി" << QStringList{"Basmati Rice"};
        QTest::newRow("sku") << "rc-0" << QStringList{"Basmati Rice"};
        QTest::newRow("barcode") << "4455" << QStringList{"Sugar"};
        QTest::newRow("nothing") << "salt" << QStringList{};
        QTest::newRow("a language code") << "ml" << QStringList{};
    }
    void searchMatchesNamesSkuAndBarcode() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        Product flour;
        flour.translations.insert("en", "Rice Flour");
        _repository.createLocal(flour);
        QTest::qWait(2); // distinct update times: newest first
        Product sugar;
        sugar.translations.insert("en", "Sugar");
        sugar.barcode = "11445566";
        _repository.createLocal(sugar);
        QTest::qWait(2);
        _repository.createLocal(riceProduct(_kg, _bag, _grains));
        QCOMPARE(names(awaitTask(_repository.loadProducts(search))), found);
    }

    void searchSeesEveryWriteAfterIt() {
        _repository.createLocal(riceProduct(_kg, _bag, _grains));
        QCOMPARE(awaitTask(_repository.loadProducts("basmati")).items.size(), 1);
        Product renamed = riceProduct(_kg, _bag, _grains);
        renamed.translations = jsonio::Translations{{"en", "Jasmine Rice"}};
        _repository.updateLocal(renamed);
        QCOMPARE(awaitTask(_repository.loadProducts("basmati")).items.size(), 0);
        QCOMPARE(awaitTask(_repository.loadProducts("jasmine")).items.size(), 1);
        // A pulled product is found too.
        FakeSyncRoutes::put(*_server, "products", Json::parse(
            R"({"uuid": "tea", "updated_at": 10, "translations": {"en": {"name": "Jasmine Tea"}}})"));
        QVERIFY(sync().ok());
        QCOMPARE(names(awaitTask(_repository.loadProducts("jasmine"))), QStringList({"Jasmine Rice", "Jasmine Tea"}));
        _repository.deleteLocal("tea");
        QCOMPARE(awaitTask(_repository.loadProducts("jasmine")).items.size(), 1);
        // A cleared store is not searched with the old keys.
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        QCOMPARE(awaitTask(_repository.loadProducts("jasmine")).items.size(), 0);
    }

    // A restored store often lands at the old one's address with as many records: its search
    // must not answer from the keys of the store it replaced.
    void searchAfterARestoreFindsTheRestoredNames() {
        Product tea;
        tea.uuid = "tea";
        tea.translations.insert("en", "Alpha Tea");
        _repository.createLocal(tea);
        const std::optional<QString> backup = awaitTask(ObjectBoxStore::backup(70)).folder;
        QVERIFY(backup.has_value());
        tea.translations = jsonio::Translations{{"en", "Beta Tea"}};
        _repository.updateLocal(tea);
        QCOMPARE(names(awaitTask(_repository.loadProducts("beta"))), QStringList{"Beta Tea"});
        QVERIFY(awaitTask(ObjectBoxStore::restore(*backup)));
        QCOMPARE(names(awaitTask(_repository.loadProducts("alpha"))), QStringList{"Alpha Tea"});
        QCOMPARE(names(awaitTask(_repository.loadProducts("beta"))), QStringList{});
        // A product written again moves to the front of what a search finds.
        Product green;
        green.uuid = "green";
        green.translations.insert("en", "Green Tea");
        QTest::qWait(2);
        _repository.createLocal(green);
        QCOMPARE(names(awaitTask(_repository.loadProducts("tea"))), QStringList({"Green Tea", "Alpha Tea"}));
        QTest::qWait(2);
        tea.translations = jsonio::Translations{{"en", "Alpha Tea"}};
        _repository.updateLocal(tea);
        QCOMPARE(names(awaitTask(_repository.loadProducts("tea"))), QStringList({"Alpha Tea", "Green Tea"}));
    }

    void updateKeepsServerIdAndReplacesExtraUnits() {
        _repository.createLocal(riceProduct(_kg, _bag, _grains));
        ProductEntity e = stored("rice");
        e.serverId = 31;
        e.synced = true;
        ProductKind::put(e);
        Product changed = riceProduct(_kg, _bag, _grains);
        changed.category.reset();
        changed.multiUnits.clear();
        ProductMultiUnit kgUnit;
        kgUnit.unit = _kg;
        kgUnit.conversionFactor = 1;
        ProductMultiUnit unknownUnit; // neither its uuid nor its server id is stored
        unknownUnit.unit = Unit{std::nullopt, "u-nowhere"};
        changed.multiUnits << kgUnit << unknownUnit;
        _repository.updateLocal(changed);
        const Product p = awaitTask(_repository.loadProducts(QString())).items.first();
        QCOMPARE(p.id, 31);
        QVERIFY(!p.category);
        QCOMPARE(p.multiUnits.size(), 2);
        QCOMPARE(p.multiUnits[0].unitId, 9);
        QCOMPARE(p.multiUnits[1].unitId, 0);
        QVERIFY(!stored("rice").synced);

        _repository.deleteLocal("rice");
        QVERIFY(awaitTask(_repository.loadProducts(QString())).items.isEmpty());
        QVERIFY(stored("rice").deleted);
        QCOMPARE(_repository.getUnsyncedCount(), 1);
        _repository.updateLocal(Product{std::nullopt, "not-stored"});
        _repository.deleteLocal("not-stored");
    }

    void undecodableStoredNamesDoNotBreakTheList() {
        _repository.createLocal(riceProduct(_kg, _bag, _grains));
        ProductEntity e = stored("rice");
        e.translationsJson = R"({"en":"Basmati Rice","ml":{"name":7},"kn":"K"})";
        ProductKind::put(e);
        CategoryEntity c = *CategoryKind::findByUuid("c-grains");
        c.translationsJson = "not json";
        CategoryKind::put(c);
        const PaginatedProducts page = awaitTask(_repository.loadProducts("basmati"));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items.first().translations.size(), 1);
        QVERIFY(page.items.first().category->translations.isEmpty());
    }

    void pushSendsTheStoredRecordWithServerIds() {
        _repository.createLocal(riceProduct(_kg, _bag, _grains));
        const SyncOutcome outcome = sync();
        QVERIFY2(outcome.ok(), qPrintable(outcome.errors.join('\n')));
        const Json body = _server->requestsTo("POST", "/products-upsert").first().json();
        QStringList keys;
        for (const auto& [k, v] : body.items()) keys << QString::fromStdString(k);
        QCOMPARE(keys, QStringList({"id", "uuid", "shop_id", "sku", "barcode", "purchase_price", "sale_price",
                                    "tax_percent", "status", "category_id", "unit_id", "multi_units", "translations",
                                    "updated_at", "deleted", "device_id"}));
        QCOMPARE(body["category_id"], 5);
        QCOMPARE(body["unit_id"], 9);
        QCOMPARE(body["multi_units"].dump(),
                 std::string(R"([{"unit_id":10,"conversion_factor":25.0,"sale_price":1200.0,"purchase_price":null}])"));
        QCOMPARE(body["translations"].dump(), std::string(R"({"ml":{"name":"അരി"},"en":{"name":"Basmati Rice"}})"));
        const ProductEntity e = stored("rice");
        QVERIFY(e.synced);
        QCOMPARE(e.serverId, FakeSyncRoutes::find(*_server, "products", "rice")["id"].get<qint64>());
        QCOMPARE(e.multiUnits.size(), std::size_t(1)); // the put kept its extra unit
        QCOMPARE(_repository.getUnsyncedCount(), 0);

        // Soft delete goes to the server by UUID.
        _repository.deleteLocal("rice");
        QVERIFY(sync().ok());
        QCOMPARE(_server->requestsTo("DELETE", "/products-uuid/rice").size(), 1);
        QCOMPARE(FakeSyncRoutes::find(*_server, "products", "rice")["deleted"], true);
        QVERIFY(stored("rice").synced && stored("rice").deleted);
    }

    void pulledProductKeepsReferencesNotYetStored() {
        // A product whose unit and category this device has not pulled yet.
        FakeSyncRoutes::put(*_server, "products", Json::parse(R"({
            "id": 70, "uuid": "oil", "sku": "OIL", "sale_price": "180.5", "status": 1,
            "category_id": 44, "category": {"id": 44, "uuid": "c-oils", "updated_at": 5, "translations": {"en": {"name": "Oils"}}},
            "unit_id": 45, "unit": {"id": 45, "uuid": "u-litre", "name": "Litre", "updated_at": 5},
            "multi_units": [{"unit_id": 46, "unit": {"id": 46, "uuid": "u-can", "name": "Can", "updated_at": 5}, "conversion_factor": 15},
                            {"unit_id": 10, "conversion_factor": 50}],
            "translations": [{"lang": "en", "name": "Sunflower Oil"}, {"lang": "kn", "name": "Enne"}],
            "updated_at": 1000, "device_id": "tablet"})"));
        QVERIFY(sync().ok());
        Product oil = awaitTask(_repository.loadProducts("sunflower")).items.first();
        QCOMPARE(oil.id, 70);
        QCOMPARE(oil.salePrice, 180.5);
        QCOMPARE(oil.deviceId, QString("tablet"));
        QCOMPARE(oil.unitId, 45);
        QCOMPARE(oil.categoryId, 44);
        QCOMPARE(oil.category->name(), QString("Oils"));
        QCOMPARE(oil.multiUnits.size(), 2);
        QCOMPARE(oil.multiUnits[0].unitId, 46);
        QCOMPARE(oil.multiUnits[1].unitId, 10); // known by its flat server id
        QVERIFY(UnitKind::findByUuid("u-litre")->synced);
        QCOMPARE(_repository.getUnsyncedCount(), 0);

        // Edited here, the product goes back with its references, never null.
        oil.salePrice = 175;
        _repository.updateLocal(oil);
        QVERIFY(sync().ok());
        const Json body = _server->requestsTo("POST", "/products-upsert").last().json();
        QCOMPARE(body["unit_id"], 45);
        QCOMPARE(body["category_id"], 44);
        QCOMPARE(body["multi_units"][0]["unit_id"], 46);
        QCOMPARE(body["sale_price"], 175.0);

        // A newer server copy without nested records keeps the links; its extra units are rebuilt.
        FakeSyncRoutes::put(*_server, "products", Json::parse(R"({"uuid": "oil", "sale_price": 170, "updated_at": 99999999999999,
            "translations": {"en": {"name": "Sunflower Oil"}}, "multi_units": []})"));
        QVERIFY(sync().ok());
        const Product again = awaitTask(_repository.loadProducts("oil")).items.first();
        QCOMPARE(again.salePrice, 170.0);
        QCOMPARE(again.unitId, 45);
        QCOMPARE(again.categoryId, 44);
        QVERIFY(again.multiUnits.isEmpty());
        QCOMPARE(again.deviceId, QString("server"));
    }

    // A list longer than its first page shows that page at once, then the whole list, newest
    // first and without deleted records; a search typed meanwhile is what stays.
    void longListShowsItsFirstPageThenTheWhole() {
        std::vector<ProductEntity> batch;
        for (int i = 0; i < 250; ++i) {
            ProductEntity e;
            e.uuid = QStringLiteral("p-%1").arg(i);
            e.translationsJson = QStringLiteral(R"({"en":"Item %1"})").arg(i);
            e.updatedAt = 1000 + i / 2; // pairs share a time: the newer id comes first
            e.deleted = i % 50 == 7;
            batch.push_back(std::move(e));
        }
        ProductKind::putMany(batch);
        QStringList expected;
        for (int i = 249; i >= 0; --i)
            if (i % 50 != 7) expected << QStringLiteral("Item %1").arg(i);

        const auto namesOf = [](const auto& list) {
            QStringList out;
            for (const Product& p : list.state().value().items) out << p.name();
            return out;
        };
        QObject watcher;
        auto controller = state::ProviderContainer::root().watch(productProvider, &watcher);
        QVERIFY(controller->state().isData());
        QCOMPARE(namesOf(*controller), expected.mid(0, 100));
        awaitTask(controller->refresh());
        QCOMPARE(namesOf(*controller), expected);

        // A screen's search reads its hits in the same steps; one typed meanwhile is what stays.
        ProductController::Search search(controller);
        search.search(QStringLiteral("item")); // the first page at once, the rest on its way
        QCOMPARE(namesOf(search).size(), 100);
        search.search(QStringLiteral("item 1"));
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(); // the 0 ms steps
        QCOMPARE(namesOf(search), expected.filter(QRegularExpression(QStringLiteral("^Item 1"))));
        QCOMPARE(namesOf(*controller), expected); // the shared list is never narrowed
    }

    // The keys of a large store are read in parts, on several threads: a search still finds
    // every live match, newest first, ties newest id first, as the store orders them.
    void searchOfALargeStoreKeepsTheStoreOrder() {
        std::vector<ProductEntity> batch;
        for (int i = 0; i < 16000; ++i) {
            ProductEntity e;
            e.uuid = QStringLiteral("many-%1").arg(i);
            e.translationsJson = QStringLiteral(R"({"en":"Thing %1"})").arg(i);
            e.sku = QStringLiteral("S%1").arg(i % 7);
            e.updatedAt = 5000 + (i * 7919) % 4000; // out of id order, with many ties
            e.deleted = i % 13 == 0;
            batch.push_back(std::move(e));
        }
        ProductKind::putMany(batch);
        QStringList expected;
        for (const ProductEntity& e : ProductKind::liveNewestFirst())
            if (e.sku == QStringLiteral("S3")) expected << e.uuid;
        QVERIFY(expected.size() > 2000);
        QStringList found;
        for (const Product& p : awaitTask(_repository.loadProducts("s3")).items) found << p.uuid;
        QCOMPARE(found, expected);
    }

    // The counter's grid and the line dialog read the live products newest first a page at a
    // time: by name in a language (the English name when the product has none in it; case
    // ignored; other names and codes are not searched) and by category, read through the
    // store's index of the link.
    void counterPages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("categoryUuid"); // "": all; "server:N": known by server id only
        QTest::addColumn<QStringList>("read");
        const QStringList all{"jeera", "sugar", "cake", "chilli", "flour", "basmati"};
        QTest::newRow("all") << "" << "en" << "" << all;
        QTest::newRow("english name, case ignored") << "RICE" << "en" << "" << QStringList{"jeera", "cake", "flour", "basmati"};
        QTest::newRow("another language's name is not searched") << "അരി" << "en" << "" << QStringList{};
        QTest::newRow("a blank is text") << " " << "en" << "" << QStringList{"jeera", "cake", "flour", "basmati"};
        QTest::newRow("nothing") << "salt" << "en" << "" << QStringList{};
        QTest::newRow("category") << "" << "en" << "c-grains" << QStringList{"flour", "basmati"};
        QTest::newRow("category and text") << "basm" << "en" << "c-grains" << QStringList{"basmati"};
        QTest::newRow("category known by server id") << "" << "en" << "server:6" << QStringList{"chilli"};
        QTest::newRow("category not on the server yet") << "" << "en" << "c-new" << QStringList{"jeera"};
        QTest::newRow("category not stored") << "" << "en" << "c-gone" << QStringList{};
        QTest::newRow("name in the language") << "അരി" << "ml" << "" << QStringList{"basmati"};
        QTest::newRow("the language's name before the English one") << "rice" << "ml" << "" << QStringList{"jeera", "cake", "chilli", "flour"};
        QTest::newRow("all in a language") << "" << "ml" << "" << all;
        QTest::newRow("one letter") << "i" << "en" << "" << QStringList{"jeera", "cake", "chilli", "flour", "basmati"};
        QTest::newRow("one letter in a language") << "i" << "ml" << "" << QStringList{"jeera", "cake", "chilli", "flour"};
        QTest::newRow("a language none has: the English name") << "rice" << "kn" << "" << QStringList{"jeera", "cake", "flour", "basmati"};
        QTest::newRow("codes are not searched") << "rice-1" << "en" << "" << QStringList{};
        QTest::newRow("category, nothing") << "sugar" << "en" << "c-grains" << QStringList{};
    }
    void counterPages() {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, categoryUuid);
        QFETCH(QStringList, read);
        storeCounterProducts();
        std::optional<Category> category;
        if (categoryUuid.startsWith("server:")) category = Category{categoryUuid.mid(7).toLongLong()};
        else if (!categoryUuid.isEmpty()) category = Category{std::nullopt, categoryUuid};
        for (int size : {1, 2, 4, 100}) QCOMPARE(readAll(_repository.pagesOf(text, category, language), size), read);
        // The products come whole: a cart line takes their units.
        if (!read.isEmpty()) QCOMPARE(_repository.pagesOf(text, category, language).next(1).first(), *_repository.liveModelOf(std::nullopt, read.first()));
    }

    // The list of every product is taken once for a search's keystrokes: a write since shows
    // in the next list, whichever way it came.
    void counterPagesFollowWrites() {
        storeCounterProducts();
        QCOMPARE(readAll(_repository.pagesOf("", std::nullopt), 10).size(), 6);
        QVERIFY(_repository.deleteLocal("cake"));
        QCOMPARE(readAll(_repository.pagesOf("", std::nullopt), 10).size(), 5);
        ProductEntity pulled;
        pulled.uuid = "pulled";
        pulled.translationsJson = R"({"en":"Pulled Rice"})";
        pulled.updatedAt = 500;
        ProductKind::put(pulled);
        QCOMPARE(readAll(_repository.pagesOf("rice", std::nullopt), 10), (QStringList{"pulled", "jeera", "flour", "basmati"}));
    }

    // A search answers from what is stored at each keystroke: a product written, renamed,
    // deleted or pulled between two keystrokes, or a store restored, is found or not accordingly.
    void counterSearchFollowsWritesBetweenKeystrokes_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("first"); // "ric" before the write
        QTest::addColumn<QStringList>("then");  // "rice" after it
        const QStringList all{"jeera", "cake", "flour", "basmati"};
        QTest::newRow("created") << "create" << all << QStringList{"new", "jeera", "cake", "flour", "basmati"};
        QTest::newRow("renamed to match") << "rename sugar" << all << QStringList{"sugar", "jeera", "cake", "flour", "basmati"};
        QTest::newRow("renamed away") << "rename jeera" << all << QStringList{"cake", "flour", "basmati"};
        QTest::newRow("deleted") << "delete" << all << QStringList{"jeera", "flour", "basmati"};
        QTest::newRow("pulled") << "pull" << all << QStringList{"pulled", "jeera", "cake", "basmati"};
        QTest::newRow("restored") << "restore" << QStringList{"cake", "flour", "basmati"} << all;
    }
    void counterSearchFollowsWritesBetweenKeystrokes() {
        QFETCH(QString, write);
        QFETCH(QStringList, first);
        QFETCH(QStringList, then);
        storeCounterProducts();
        std::optional<QString> backup;
        if (write == "restore") {
            backup = awaitTask(ObjectBoxStore::backup(70)).folder;
            QVERIFY(backup);
            QVERIFY(_repository.deleteLocal("jeera"));
        }
        const auto rename = [this](const QString& uuid, const QString& name) {
            Product p = *_repository.liveModelOf(std::nullopt, uuid);
            p.translations.insert("en", name);
            _repository.updateLocal(p);
        };
        QCOMPARE(readAll(_repository.pagesOf("ric", std::nullopt), 10), first);
        if (write == "create") {
            Product p;
            p.uuid = "new";
            p.translations.insert("en", "New Rice");
            _repository.createLocal(p);
        } else if (write == "rename sugar") {
            rename("sugar", "Sugar Rice");
        } else if (write == "rename jeera") {
            rename("jeera", "Jeera");
        } else if (write == "delete") {
            QVERIFY(_repository.deleteLocal("cake"));
        } else if (write == "pull") {
            FakeSyncRoutes::put(*_server, "products", Json::parse(
                R"({"uuid": "pulled", "updated_at": 500, "translations": {"en": {"name": "Pulled Rice"}}})"));
            FakeSyncRoutes::put(*_server, "products", Json::parse(
                R"({"uuid": "flour", "id": 42, "updated_at": 600, "translations": {"en": {"name": "Wheat Flour"}}})"));
            QVERIFY(sync().ok());
        } else if (write == "restore") {
            QVERIFY(awaitTask(ObjectBoxStore::restore(*backup)));
        }
        QCOMPARE(readAll(_repository.pagesOf("rice", std::nullopt), 10), then);
    }

    // A name the stored text escapes is found as it reads, and a text only the escapes or the
    // language keys hold finds nothing.
    void counterPagesReadEscapedNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("an escaped quote") << "tea \"gold" << "en" << QStringList{"gold"};
        QTest::newRow("a name written as escapes") << "ചായ" << "ml" << QStringList{"gold"};
        QTest::newRow("the escape itself") << "u0022" << "en" << QStringList{};
        QTest::newRow("a language key") << "ml" << "en" << QStringList{};
        QTest::newRow("a name in another language") << "plain" << "ml" << QStringList{};
        QTest::newRow("a name holding control characters") << "leaf" << "en" << QStringList{"odd"};
    }
    void counterPagesReadEscapedNames() {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QStringList, read);
        for (const auto& [uuid, names] : {std::pair{"gold", R"({"en":"Tea \u0022Gold\u0022","ml":"\u0d1a\u0d3e\u0d2f"})"},
                                          std::pair{"plain", R"({"ml":"x","en":"Plain Tea"})"},
                                          std::pair{"odd", R"({"en":"Tea\u001e\u001fLeaf"})"}}) {
            ProductEntity e;
            e.uuid = uuid;
            e.translationsJson = names;
            e.synced = true;
            ProductKind::put(e);
        }
        QCOMPARE(readAll(_repository.pagesOf(text, std::nullopt, language), 5), read);
    }

    // A product deleted after the list was taken is left out and the page is still full; the
    // pages know the list is outdated.
    void counterPagesLeaveOutWhatIsDeletedMeanwhile() {
        storeCounterProducts();
        ProductRepository::Pages pages = _repository.pagesOf("rice", std::nullopt);
        QVERIFY(!pages.outdated());
        QVERIFY(_repository.deleteLocal("cake"));
        QVERIFY(pages.outdated());
        QCOMPARE(readAll(std::move(pages), 2), (QStringList{"jeera", "flour", "basmati"}));
    }

    // A held line's product read from the store: by uuid, else by server id; never deleted.
    void liveModelOfAReference_data() {
        QTest::addColumn<std::optional<qint64>>("serverId");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("found");
        QTest::newRow("uuid") << std::optional<qint64>() << "flour" << "flour";
        QTest::newRow("uuid before server id") << std::optional<qint64>(41) << "flour" << "flour";
        QTest::newRow("server id") << std::optional<qint64>(46) << "" << "sugar";
        QTest::newRow("unknown uuid, then server id") << std::optional<qint64>(46) << "gone" << "sugar";
        QTest::newRow("no server id yet") << std::optional<qint64>() << "jeera" << "jeera";
        QTest::newRow("deleted") << std::optional<qint64>(45) << "brown" << "";
        QTest::newRow("neither") << std::optional<qint64>() << "" << "";
    }
    void liveModelOfAReference() {
        QFETCH(std::optional<qint64>, serverId);
        QFETCH(QString, uuid);
        QFETCH(QString, found);
        storeCounterProducts();
        const std::optional<Product> p = _repository.liveModelOf(serverId, uuid);
        QCOMPARE(p ? p->uuid : QString(), found);
    }

    // A unit made here and not sent yet (no server id) made a product's base unit: the sale's
    // line dialog, reading the product from the store, offers it and adds a line in it.
    void lineDialogOffersABaseUnitNotSentYet() {
        Unit kg;
        kg.uuid = "u-local-kg";
        kg.code = "KG";
        kg.name = "Kilogram";
        UnitRepository units;
        units.createLocal(kg);
        Product rice;
        rice.uuid = "rice-here";
        rice.salePrice = 12.35;
        rice.translations.insert("en", "Rice");
        _repository.createLocal(rice);
        rice.unit = UnitKind::toModel(*UnitKind::findByUuid("u-local-kg"));
        _repository.updateLocal(rice);

        const LineItemDialog::ProductSearch search = LineItemDialog::storeSearch("en");
        const QList<Product> found = search("Rice")(20);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().unit->name, QString("Kilogram"));
        LineItemDialog dialog(search, "en");
        dialog.chooseProduct(found.first());
        dialog.submit();
        // The line keeps the unit's uuid, and is pushed on the server id the unit has then.
        QVERIFY2(dialog.line(), qPrintable(dialog.searchError()->text()));
        QCOMPARE(dialog.line()->unitName, std::optional<QString>("Kilogram"));
        QCOMPARE(dialog.line()->unitUuid, std::optional<QString>("u-local-kg"));
        QVERIFY(!dialog.line()->unitId);
    }

    void controllerFillsTheProductsSlot() {
        _repository.createLocal(riceProduct(_kg, _bag, _grains));
        std::shared_ptr<SyncableList> slot = SyncRegistry::instance().obtain(SyncKind::products);
        QVERIFY(slot);
        QCOMPARE(slot->syncKind(), SyncKind::products);
        QCOMPARE(slot->unsyncedCount(), 1);
        QCOMPARE(slot->lastSyncText(), QString("Never synced"));
        QObject watcher;
        auto controller = state::ProviderContainer::root().watch(productProvider, &watcher);
        QCOMPARE(static_cast<SyncableList*>(controller.get()), slot.get()); // one controller for both
        const SyncOutcome outcome = awaitTask(slot->syncOnly());
        QVERIFY(outcome.ok());
        QCOMPARE(slot->unsyncedCount(), 0);
        QVERIFY(state::Preferences::getInt64("products_last_sync"));
        QCOMPARE(controller->state().value().items.first().id, stored("rice").serverId);
    }
};

QTEST_MAIN(TestProductData)
#include "tst_product_data.moc"
