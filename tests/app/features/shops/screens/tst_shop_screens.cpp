// The shop list and form offscreen against the fake server: the form's checks, the bodies as
// sent (the password exactly as checked, none on an edit left empty), a refusal in a red
// snack bar, and the list's status switch with its busy card and failures.
#include <QtTest>

#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "features/shops/screens/shop_form_screen.h"
#include "features/shops/screens/shop_list_screen.h"
#include "features/shops/shop_controller.h"
#include "support/await_task.h"
#include "support/fake_paged_routes.h"
#include "support/server_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using testsupport::awaitTask;
using testsupport::FakeFault;
using testsupport::Json;

namespace {

// Gives an empty string both when there is no snack bar and when there is a hidden one, so a
// comparison with an expected text fails as a normal test failure instead of reading through a
// null pointer.
QString snack(QWidget* w) {
    QLabel* bar = widgets::currentSnackBar(w);
    return bar && bar->isVisible() ? bar->text() : QString();
}

// setText replaces the whole content, so a second call on the same field leaves just the later
// text. The test with the taken e-mail relies on this to overwrite what fillNew entered.
void type(listkit::FormField* field, const QString& text) { field->lineEdit()->setText(text); }

} // namespace

// Each test runs against its own fake server and its own navigator. The tests drive the screens
// through their accessors, await the returned task, and then compare three things: what the screen
// shows, what the server received and what it stored.
class TestShopScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    std::unique_ptr<navigation::Navigator> _nav;

    testsupport::FakeServer& server() { return _world->server; }

    // Without a shop the form creates one, with a shop it edits it. The form is handed to the
    // navigator and the test keeps a plain pointer, which must not be used once cleanup has reset
    // the navigator.
    ShopFormScreen* openForm(std::optional<Shop> shop) {
        auto* form = new ShopFormScreen(shop);
        _nav->push(form);
        return form;
    }
    // The blanks around the shop name and the administrator's e-mail are deliberate: the body is
    // expected to carry both trimmed, while the password goes through untouched. Owner, phone and
    // address stay empty.
    void fillNew(ShopFormScreen* form, const QString& password) {
        type(form->nameField(), " Corner Store ");
        type(form->adminNameField(), "Mani");
        type(form->adminEmailField(), " mani@corner.test ");
        type(form->adminPasswordField(), password);
    }

private slots:
    // Signing in comes before any screen exists, because the screens send their requests as that
    // user. The navigator must be shown, since a child widget counts as visible only when its
    // ancestors are, and snack() tests visibility. The blank page gives a form that closes after
    // saving something to return to.
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _world->signInAs(testsupport::fakepaged::kSuperEmail);
        _nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        _nav->resize(1280, 720);
        _nav->show();
        _nav->push(new QWidget, "/dashboard");
    }
    // The order matters: the screens go first, while the providers they use still exist, then the
    // providers, and the server they talk to last.
    void cleanup() {
        _nav.reset();
        state::ProviderContainer::root().clear();
        _world.reset();
    }

    // "m@c" passes, so an "@" is enough for this check. Six blanks as a password give "Required"
    // and not a pass on length: emptiness is judged on the trimmed text.
    void checksTheFieldsWhenSaving_data() {
        QTest::addColumn<QString>("adminEmail");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("no @") << "mani.corner" << "secret" << "Invalid email" << "";
        QTest::newRow("five characters") << "m@c" << "12345" << "" << "Min 6 characters";
        QTest::newRow("blanks") << "   " << "      " << "Required" << "Required";
    }
    // Both name fields are left untouched, so they must report "Required" in every row, and save()
    // has to finish without an exception although nothing was sent.
    void checksTheFieldsWhenSaving() {
        QFETCH(QString, adminEmail);
        QFETCH(QString, password);
        auto* form = openForm(std::nullopt);
        type(form->adminEmailField(), adminEmail);
        type(form->adminPasswordField(), password);
        awaitTask(form->save());
        QCOMPARE(form->nameField()->error(), QString("Required"));
        QCOMPARE(form->adminNameField()->error(), QString("Required"));
        QTEST(form->adminEmailField()->error(), "emailError");
        QTEST(form->adminPasswordField()->error(), "passwordError");
        QVERIFY(server().requestsTo("POST", "/shops").isEmpty());
    }

    void aNewShopIsSentAsCheckedAndItsAdministratorCanSignIn() {
        auto* form = openForm(std::nullopt);
        fillNew(form, "  corner"); // six characters with the blanks: sent with them
        // The shop's own e-mail is optional and goes out as typed, unlike the administrator's,
        // which needs an "@".
        type(form->emailField(), "no-at-sign-is-fine");
        form->importProducts()->setChecked(false);
        awaitTask(form->save());
        const Json sent = server().requestsTo("POST", "/shops").last().json();
        QCOMPARE(sent["name"], "Corner Store");
        // An optional field left empty is sent as a JSON null, not as an empty string.
        QCOMPARE(sent["owner_name"], nullptr);
        QCOMPARE(sent["email"], "no-at-sign-is-fine");
        QCOMPARE(sent["address"], nullptr);
        QCOMPARE(sent["admin_email"], "mani@corner.test");
        QCOMPARE(sent["admin_password"], "  corner");
        QCOMPARE(sent["import_products"], false);
        QVERIFY(_nav->currentPage() != form);
        // Signing in with the leading blanks shows that the server stored them as well. Had the
        // form trimmed the password, this login would be refused.
        const Json login = awaitTask(ApiClient::instance().post(
            "/login", Json{{"email", "mani@corner.test"}, {"password", "  corner"}}));
        QCOMPARE(login["status"], true);
    }

    void aTakenEmailIsShownAndTheInputStays() {
        auto* form = openForm(std::nullopt);
        fillNew(form, "secret-1");
        type(form->adminEmailField(), "admin@demo.test");
        awaitTask(form->save());
        QCOMPARE(snack(form), QString("The admin email has already been taken."));
        QCOMPARE(widgets::currentSnackBar(form)->property("error").toBool(), true);
        QCOMPARE(form->adminPasswordField()->lineEdit()->text(), QString("secret-1"));
        QCOMPARE(_nav->currentPage(), form);
        // The saving state has to end on the refusal too, not just on success, so that the user
        // can correct the e-mail and save again.
        QVERIFY(!form->shell()->isSaving());
    }

    void anEditWithoutAPasswordKeepsIt() {
        const Json first = testsupport::fakepaged::shops(server()).at(0);
        const Shop shop = Shop::fromJson(first);
        auto* form = openForm(shop);
        QCOMPARE(form->nameField()->lineEdit()->text(), QString("Demo Traders"));
        QCOMPARE(form->adminEmailField()->lineEdit()->text(), QString("admin@demo.test"));
        awaitTask(form->save());
        const Json sent = server().requestsTo("PUT", "/shops/1").last().json();
        // The password field of an edit starts empty, and an empty one drops the key from the
        // body. The stored password is compared below to show that it was left alone.
        QVERIFY(!sent.contains("admin_password"));
        QVERIFY(!sent.contains("import_units"));
        QCOMPARE(server().userByEmail("admin@demo.test")->password, QString("admin-pass-1"));

        // Leaving the password empty is allowed on an edit, but once something is typed the
        // minimum length applies as for a new shop: "abc" has three characters and is stopped.
        auto* again = openForm(shop);
        type(again->adminPasswordField(), "abc");
        awaitTask(again->save());
        QCOMPARE(again->adminPasswordField()->error(), QString("Min 6 characters"));
    }

    void theSwitchChangesTheStatusAndAFailureIsShown() {
        auto* list = new ShopListScreen;
        _nav->push(list, "/shops");
        QTRY_VERIFY_WITH_TIMEOUT(!list->isShowingSpinner(), 5000);
        // The delay keeps the request open long enough to see the busy card, and one use limits it
        // to the first switch.
        FakeFault slow;
        slow.delayMs = 200;
        slow.times = 1;
        server().setFault("PATCH", "/shops/1/status", slow);
        // A QCoro task starts running when it is called, so the card is already busy before
        // anything is awaited. toggleStatus takes the row, here 0, while isBusy takes the shop's
        // id, here 1.
        QCoro::Task<void> switching = list->toggleStatus(0);
        QVERIFY(list->isBusy(1));
        awaitTask(std::move(switching));
        QVERIFY(!list->isBusy(1));
        QCOMPARE(testsupport::fakepaged::shops(server()).at(0)["status"], 0);
        // Polled, so that the check also holds if the reloaded list arrives a little after the
        // task has ended.
        QTRY_VERIFY(!list->controller()->state().value().items.at(0).status);

        server().setFault("PATCH", "/shops/1/status", FakeFault{500});
        // The failure must not escape from the task: it ends in the snack bar, the busy mark is
        // lifted and the row stays in the list.
        awaitTask(list->toggleStatus(0));
        QVERIFY(snack(list).startsWith("Status change failed: "));
        QVERIFY(!list->isBusy(1));
        QCOMPARE(list->binding().count(), 1);
    }
};

// QTEST_MAIN supplies main() with the application object. The moc output is included below it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestShopScreens)
#include "tst_shop_screens.moc"
