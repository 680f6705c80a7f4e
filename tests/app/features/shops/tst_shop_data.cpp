// Shop data: the strict shop reader, the "/shops" requests and bodies, and the shop list's
// changes against the fake server (a new shop's administrator can sign in, a taken e-mail
// is refused, a failed change reloads nothing).
#include <QtTest>

#include "features/shops/shop_controller.h"
#include "support/await_task.h"
#include "support/fake_paged_routes.h"
#include "support/server_fixture.h"

using testsupport::awaitTask;
using testsupport::FakeFault;
using testsupport::Json;

namespace {

// Leaves the shop's e-mail, phone and address unset, which a body shows as null. The password is
// optional: an absent one and an empty one are different values here, and the body test checks
// both.
ShopDetails details(const QString& name, const QString& adminEmail, std::optional<QString> password) {
    ShopDetails d;
    d.name = name;
    d.ownerName = QStringLiteral("Owner");
    d.adminName = QStringLiteral("Admin of ") + name;
    d.adminEmail = adminEmail;
    d.adminPassword = password;
    return d;
}

// Keeps the order of the list, so a comparison also checks where a shop stands and not just that
// it is there.
QStringList names(const ShopController& c) {
    QStringList out;
    for (const Shop& s : c.state().value().items) out << s.name;
    return out;
}

} // namespace

// The tests work at three depths: the JSON readers and body builders on their own, the service
// against the fake server, and the controller on top of both. The server's request log tells
// whether a change was followed by a reload.
class TestShopData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    testsupport::FakeServer& server() { return _world->server; }

    // The controller asks for its first page by itself, and this helper waits up to five seconds
    // for it. A failed load also ends the waiting, so a test can look at the error. A timeout just
    // warns, and the checks of the calling test then fail.
    std::shared_ptr<ShopController> makeController() {
        auto c = std::make_shared<ShopController>(std::make_shared<ShopRepository>(std::make_shared<ShopService>()));
        if (!QTest::qWaitFor([&] { return !c->state().isLoading(); }, 5000)) qWarning("the first page did not come");
        return c;
    }
    // Numbering starts at 2 because the server already has one shop: a count of 11 gives "Shop 2"
    // to "Shop 12", with administrators a0 to a10. The shops are created through a service of
    // their own, so no controller reloads meanwhile.
    void addShops(int count) {
        ShopService service;
        for (int i = 0; i < count; ++i) {
            const QString n = QStringLiteral("Shop %1").arg(i + 2);
            awaitTask(service.createShop(details(n, QStringLiteral("a%1@x.test").arg(i), "secret1"), ShopImports{}));
        }
    }

private slots:
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _world->signInAs(testsupport::fakepaged::kSuperEmail);
    }
    // No provider container to clear here: the tests build their controllers by hand and let them
    // go at the end of each function.
    void cleanup() { _world.reset(); }

    // In the rows that fail, the columns after "fails" are placeholders and are not compared. The
    // others show that just the number 1 and true mean active, while text, 0, null and a missing
    // key all read as inactive.
    void readsShops_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("adminEmail");

        QTest::newRow("full") << QByteArray(R"({"id": 1, "name": "A", "status": 1, "created_at": "2024-01-01 10:00:00",
            "admin_user": {"name": "N", "email": "n@x"}})") << false << true << "A" << "n@x";
        QTest::newRow("status true") << QByteArray(R"({"name": "A", "status": true})") << false << true << "A" << "";
        QTest::newRow("status as text") << QByteArray(R"({"name": "A", "status": "1"})") << false << false << "A" << "";
        QTest::newRow("status 0") << QByteArray(R"({"name": "A", "status": 0})") << false << false << "A" << "";
        QTest::newRow("status null, name null, admin null")
            << QByteArray(R"({"name": null, "status": null, "admin_user": null})") << false << false << "" << "";
        QTest::newRow("no status") << QByteArray(R"({"name": "A"})") << false << false << "A" << "";
        // A date of the right type that does not parse is tolerated, but a date of the wrong type
        // in the next row rejects the whole shop. The type is strict, the content is not.
        QTest::newRow("a date that does not parse") << QByteArray(R"({"name": "A", "updated_at": "soon"})") << false
                                                    << false << "A" << "";
        QTest::newRow("date as a number") << QByteArray(R"({"name": "A", "created_at": 5})") << true << false << "" << "";
        QTest::newRow("name as a number") << QByteArray(R"({"name": 5})") << true << false << "" << "";
        QTest::newRow("admin as a list") << QByteArray(R"({"name": "A", "admin_user": []})") << true << false << "" << "";
        QTest::newRow("id as text") << QByteArray(R"({"id": "1", "name": "A"})") << true << false << "" << "";
    }
    void readsShops() {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        if (fails) {
            // The exception type is part of the check: a wrongly typed field has to surface as a
            // JSON format error and not as a half-filled shop.
            QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError, Shop::fromJson(jsonio::parse(json)));
            return;
        }
        const Shop s = Shop::fromJson(jsonio::parse(json));
        QTEST(s.status, "status");
        QTEST(s.name, "name");
        // value_or turns an absent administrator e-mail into an empty string, so the table can
        // express "none" in a plain text column.
        QTEST(s.adminEmail.value_or(QString()), "adminEmail");
    }

    // The page reader is as strict as the shop reader: "1" as text is no page number, and a list
    // element that is not an object is refused. The valid page is the empty case, where page 1 of
    // 1 has nothing to follow.
    void pageNumbersMustBeIntegers() {
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError,
                                 PaginatedShops::fromJson(jsonio::parse(QByteArray(R"({"data": [], "current_page": "1", "last_page": 1})"))));
        QVERIFY_THROWS_EXCEPTION(jsonio::JsonFormatError,
                                 PaginatedShops::fromJson(jsonio::parse(QByteArray(R"({"data": [1], "current_page": 1, "last_page": 1})"))));
        const PaginatedShops p = PaginatedShops::fromJson(jsonio::parse(QByteArray(R"({"data": [], "current_page": 1, "last_page": 1, "total": 0})")));
        QVERIFY(!p.hasMorePages());
    }

    void bodiesKeepTheirKeysInOrder() {
        ShopDetails d = details("A", "a@x", QStringLiteral("  pass  "));
        d.ownerName.reset();
        // Comparing the dumped text pins the order of the keys as well as their values. The three
        // import flags are units, categories and products in that order, so {true, false, true}
        // leaves out the categories.
        QCOMPARE(ShopService::createBody(d, ShopImports{true, false, true}).dump(),
                 std::string(R"({"name":"A","owner_name":null,"email":null,"phone":null,"address":null,)"
                             R"("admin_name":"Admin of A","admin_email":"a@x","admin_password":"  pass  ",)"
                             R"("import_units":true,"import_categories":false,"import_products":true})"));
        // The body of an update has the same keys in the same order but no import flags, which
        // belong to creating a shop.
        QCOMPARE(ShopService::updateBody(d).dump(),
                 std::string(R"({"name":"A","owner_name":null,"email":null,"phone":null,"address":null,)"
                             R"("admin_name":"Admin of A","admin_email":"a@x","admin_password":"  pass  "})"));
        // An empty password and an absent one must both leave the key out. If an empty one were
        // sent, an edit that did not touch the password would ask the server to change it.
        d.adminPassword = QString();
        QVERIFY(!ShopService::updateBody(d).contains("admin_password"));
        d.adminPassword.reset();
        QVERIFY(!ShopService::updateBody(d).contains("admin_password"));
    }

    // Only a truly empty search is left out. Two blanks are still a search and reach the server as
    // typed.
    void searchIsSentUntrimmedAndOnlyWhenGiven_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << "" << "page=1";
        QTest::newRow("blanks") << "  " << "page=1&search=  ";
        QTest::newRow("word") << " Demo" << "page=1&search= Demo";
    }
    void searchIsSentUntrimmedAndOnlyWhenGiven() {
        QFETCH(QString, search);
        awaitTask(ShopService().fetchShops(1, search));
        // Fully decoded, so that blanks compare as blanks and not as their percent codes.
        QTEST(server().requestsTo("GET", "/shops").last().query.toString(QUrl::FullyDecoded), "query");
    }

    void aNewShopsAdministratorCanSignIn() {
        auto c = makeController();
        QCOMPARE(names(*c), QStringList({"Demo Traders"}));
        // createShop completes after the list has been loaded again, so the new shop can be
        // checked without polling.
        awaitTask(c->createShop(details("Corner Store", "corner@x.test", "corner-1"), ShopImports{}));
        QCOMPARE(names(*c), QStringList({"Demo Traders", "Corner Store"}));
        const Json login = Json{{"email", "corner@x.test"}, {"password", "corner-1"}};
        const Json answer = awaitTask(ApiClient::instance().post("/login", login));
        QCOMPARE(answer["status"], true);
        QCOMPARE(answer["data"]["user"]["shop"]["name"], "Corner Store");

        // A taken administrator e-mail is refused with the server's reason; nothing reloads.
        const int loads = server().requestsTo("GET", "/shops").size();
        try {
            // The e-mail differs from the existing one in upper case alone, so the server's
            // comparison has to ignore case for this to be refused.
            awaitTask(c->createShop(details("Twin", "CORNER@x.test", "corner-2"), ShopImports{}));
            // QFAIL records the failure and returns from the function without throwing, so the
            // handler below does not swallow it.
            QFAIL("a taken e-mail must be refused");
        } catch (const ApiException& e) {
            QCOMPARE(e.statusCode, 422);
            QCOMPARE(e.message, QString("The admin email has already been taken."));
        }
        QCOMPARE(server().requestsTo("GET", "/shops").size(), loads);
    }

    void changesReachTheServerAndReloadPageOne() {
        // Eleven added shops and the existing one make 12, which is one full page of 10 and a
        // second page of 2. loadMore brings in that second page, so a later fall back to 10 items
        // proves a reload from page one.
        addShops(11);
        auto c = makeController();
        awaitTask(c->loadMore());
        QCOMPARE(c->state().value().items.size(), 12);
        // Index 1 is the first added shop, "Shop 2", whose administrator is a0. Its place on page
        // one keeps it visible after each reload.
        const qint64 id = c->state().value().items.at(1).id.value();

        awaitTask(c->toggleStatus(id));
        // The request carries no body: the new status is not sent, and the server turns the
        // current one around.
        QCOMPARE(server().requestsTo("PATCH", QString("/shops/%1/status").arg(id)).last().body, QByteArray());
        QCOMPARE(c->state().value().items.size(), 10);
        QCOMPARE(c->page(), 1);
        QVERIFY(!c->state().value().items.at(1).status);

        // The e-mail stays the same and the empty password is left out of the body, so the
        // administrator must still have the password given by addShops.
        awaitTask(c->updateShopWithAdmin(id, details("Renamed", "a0@x.test", QString())));
        QCOMPARE(c->state().value().items.at(1).name, QString("Renamed"));
        QVERIFY(!server().requestsTo("PUT", QString("/shops/%1").arg(id)).last().json().contains("admin_password"));
        QCOMPARE(server().userByEmail("a0@x.test")->password, QString("secret1"));

        awaitTask(c->del(id));
        QVERIFY(!names(*c).contains("Renamed"));
        // Deleting the shop also has to leave its administrator inactive, which is read from the
        // server because the list can no longer show it.
        QVERIFY(!testsupport::fakepaged::isActive(server(), server().userByEmail("a0@x.test")->id));
    }

    // The two failures differ: the deletion meets a fault set for any shop, while 999 is an id
    // that no shop has and fails without a fault. One list request in total is the first load, so
    // neither failure reloaded.
    void aFailedChangeIsPassedOnAndTheListStays() {
        auto c = makeController();
        server().setFault("DELETE", "/shops/*", FakeFault{500});
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(c->del(1)));
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(c->toggleStatus(999)));
        QCOMPARE(names(*c), QStringList({"Demo Traders"}));
        QCOMPARE(server().requestsTo("GET", "/shops").size(), 1);
    }

    void onlyThePlatformAdministratorListsShops() {
        // Signing in again replaces the user set by init, before the controller exists, so its
        // very first load is the one refused. The refusal must end up in the state, as nobody
        // awaits that load.
        _world->signInAs("admin@demo.test");
        auto c = makeController();
        QVERIFY(c->state().hasError());
        QVERIFY(c->state().errorMessage().contains("403"));
    }
};

QTEST_MAIN(TestShopData)
#include "tst_shop_data.moc"
