/*
 * Feeds JSON texts to UserModel::fromJson and checks what comes out: single fields, the same model
 * written back by toJson, and copies changed through copyWith. Two shapes of shop data meet here:
 * a nested "shop" object, which is read, and flat "shop_" keys, which are both read and written.
 * The tests share no state and build their own models, so they need no set order.
 */
#include <QtTest>

#include "features/auth/user_model.h"

using Json = nlohmann::ordered_json;

class TestUserModel : public QObject {
    Q_OBJECT
private slots:
    // One field read from a JSON text; "-" stands for none.
    void readsNumbersTextsAndShopFields_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id as text") << R"({"id":"12"})" << "id" << "12";
        QTest::newRow("id not a number") << R"({"id":"abc"})" << "id" << "0";
        // A real number does not count as an id even when it is whole: 5.0 gives 0, the same
        // result as an absent id or a text that is no number.
        QTest::newRow("id real 5.0") << R"({"id":5.0})" << "id" << "0";
        QTest::newRow("id absent") << R"({})" << "id" << "0";
        QTest::newRow("shop_id as text") << R"({"shop_id":"3"})" << "shopId" << "3";
        QTest::newRow("shop_id empty text") << R"({"shop_id":""})" << "shopId" << "-";
        QTest::newRow("name as number") << R"({"name":5})" << "name" << "5";
        QTest::newRow("name null") << R"({"name":null})" << "name" << "";
        // A nested name that is null falls through to the flat key, so the reader has to look at
        // the value and not just at whether "shop" is there.
        QTest::newRow("nested name null, flat set") << R"({"shop":{"name":null},"shop_name":"Flat"})" << "shopName" << "Flat";
        QTest::newRow("nested name wins") << R"({"shop":{"name":"Nested"},"shop_name":"Flat"})" << "shopName" << "Nested";
        QTest::newRow("shop absent, no flat") << R"({})" << "shopName" << "-";
        QTest::newRow("shop status as text") << R"({"shop":{"status":"1"}})" << "shopStatus" << "1";
        QTest::newRow("permissions mixed") << R"({"permissions":[1,"sales.manage"]})" << "permissions" << "1,sales.manage";
        // A lone text is not turned into a list of one entry; the permissions stay empty. Inside a
        // list, numbers become texts, as 1 does in the row above.
        QTest::newRow("permissions single text") << R"({"permissions":"sales.manage"})" << "permissions" << "";
    }
    void readsNumbersTextsAndShopFields() {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const UserModel u = UserModel::fromJson(Json::parse(json.toStdString()));
        // Turns optionals of different types into text through QVariant. An empty optional becomes
        // "-", which keeps "no value" apart from an empty text.
        auto opt = [](const auto& v) { return v ? QVariant(*v).toString() : QString("-"); };
        QString got;
        // A row that names a new field needs its own branch here; without one, got stays empty.
        if (field == "id") got = QString::number(u.id);
        else if (field == "shopId") got = opt(u.shopId);
        else if (field == "name") got = u.name;
        else if (field == "shopName") got = opt(u.shopName);
        else if (field == "shopStatus") got = opt(u.shopStatus);
        else if (field == "permissions") got = u.permissions.join(',');
        QCOMPARE(got, expected);
    }

    void shopThatIsNoObjectFails() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, UserModel::fromJson(Json::parse(R"({"shop":"x"})")));
        // A null shop is read as no shop, while the text above makes the reader throw.
        QCOMPARE(UserModel::fromJson(Json::parse(R"({"shop":null,"id":1})")).id, 1);
    }

    void nestedFormSurvivesTheFlatRoundTripInKeyOrder() {
        const Json nested = Json::parse(R"({"id":7,"name":"Asha","email":"a@x","role":"shop_admin","shop_id":3,
            "branch_id":null,"shop":{"name":"Corner","phone":"98","email":"s@x","owner":"O","address":"A","status":1},
            "permissions":["sales.manage"]})");
        const UserModel u = UserModel::fromJson(nested);
        const Json flat = u.toJson();
        QStringList keys;
        // ordered_json walks its keys in the order they were written, so this list shows the order
        // toJson chose; plain nlohmann::json would sort them.
        for (auto it = flat.begin(); it != flat.end(); ++it) keys << QString::fromStdString(it.key());
        QCOMPARE(keys, QStringList({"id", "name", "email", "role", "shop_id", "branch_id", "shop_name", "shop_phone",
                                    "shop_email", "shop_owner", "shop_address", "shop_status", "permissions"}));
        // An empty branch is written as an explicit null and keeps its key.
        QVERIFY(flat["branch_id"].is_null());
        QVERIFY(flat["id"].is_number_integer());
        const UserModel back = UserModel::fromJson(flat);
        QCOMPARE(back.toJson(), flat);
        QCOMPARE(back.shopAddress, std::optional<QString>("A"));
        QCOMPARE(u.toString(), QString("UserModel(id: 7, name: Asha, shop: Corner)"));
    }

    void equalityIgnoresNameAndShopButNotKeyOrder() {
        UserModel a;
        a.id = 1;
        a.role = "staff";
        a.permissions = {"a", "b"};
        // copyWith changes the members named in the braces and keeps the rest, so id 1 carries
        // over. Name and shop name take no part in equality; the shop id and the order of the
        // permissions do.
        UserModel b = a.copyWith({.name = QString("Other"), .shopName = std::optional<QString>("Shop")});
        QCOMPARE(b.id, 1);
        QVERIFY(a == b);
        // Equal models must hash alike, or QHash and QSet would miss them.
        QCOMPARE(qHash(a), qHash(b));
        const UserModel c = a.copyWith({.permissions = QStringList{"b", "a"}});
        QVERIFY(a != c);
        const UserModel d = a.copyWith({.shopId = std::optional<qint64>(4)});
        QVERIFY(a != d);
        // An empty optional passed on purpose clears the shop id, here from 4 to none; leaving the
        // member out would keep the 4.
        QCOMPARE(d.copyWith({.shopId = std::optional<qint64>()}).shopId, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestUserModel)
#include "tst_user_model.moc"
