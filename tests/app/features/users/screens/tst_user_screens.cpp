/*
 * Drives the user form and list as a person would and judges them by what the fields show and by
 * the requests the fake server recorded. Each test gets its own server, signed in as the shop
 * administrator, and a visible navigator with a dashboard page at the bottom. Screens are pushed
 * onto that navigator, changed through their fields, and saved by awaiting save(), after which
 * errors and requests can be read at once. Teardown runs the other way: screens first, then
 * providers, then the server they talk to.
 */
#include <QApplication>
// The user list and form offscreen against the fake server: the checks under the fields, the
// locked shop administrator, the branch rule, Enter moving through the fields, the body as
// sent, and failures shown in snack bars.
#include <QtTest>

#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar.h"
#include "features/branches/branch_kind.h"
#include "features/users/screens/user_form_screen.h"
#include "features/users/screens/user_list_screen.h"
#include "features/users/user_controller.h"
#include "app/features/form_test_support.h"
#include "support/await_task.h"
#include "support/fake_paged_routes.h"
#include "support/server_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::awaitTask;
using testsupport::FakeFault;
using testsupport::Json;

namespace {

// Gives empty text both when there is no bar and when it is hidden, so a message that is no longer
// on show cannot satisfy a check.
QString snack(QWidget* w) {
    QLabel* bar = widgets::currentSnackBar(w);
    return bar && bar->isVisible() ? bar->text() : QString();
}

// Sets the whole text in one go, replacing what was there. No key events are sent, so the field
// needs neither focus nor an active window.
void type(listkit::FormField* field, const QString& text) { field->lineEdit()->setText(text); }

} // namespace

class TestUserScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    // Declared after _world, so it is destroyed before the server even if cleanup() did not do it.
    std::unique_ptr<navigation::Navigator> _nav;

    testsupport::FakeServer& server() { return _world->server; }

    // Waits up to five seconds for the spinner to go. On a timeout it only warns and still returns
    // the list, so the caller's own checks are what fail.
    UserListScreen* openList() {
        auto* list = new UserListScreen;
        _nav->push(list, "/shop/users");
        if (!QTest::qWaitFor([&] { return !list->isShowingSpinner(); }, 5000)) qWarning("the list did not load");
        return list;
    }
    // No user opens the form for adding, a user opens it for editing that one. It does not wait
    // for the branches to load; a test that depends on them has to wait itself.
    UserFormScreen* openForm(std::optional<User> user) {
        auto* form = new UserFormScreen(user);
        _nav->push(form);
        return form;
    }

private slots:
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _world->signInAs("admin@demo.test");
        _nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        _nav->resize(1280, 720);
        // Without a shown window isVisible() would be false for every snack bar, and snack() would
        // return nothing.
        _nav->show();
        _nav->push(new QWidget, "/dashboard");
    }
    void cleanup() {
        _nav.reset();
        state::ProviderContainer::root().clear();
        _world.reset();
    }

    // Saves twice: first with nothing but blanks in the password, then with values that are
    // present but wrong. Both must stop at the checks, so no POST may have reached the server at
    // the end.
    void addingChecksEveryFieldAndTheBranch() {
        auto* form = openForm(std::nullopt);
        QCOMPARE(form->roleBox()->currentData().toString(), QString("staff"));
        QVERIFY(form->activeSwitch()->isChecked());
        // The two choices are equally tall.
        QCOMPARE(form->branchBox()->minimumHeight(), form->roleBox()->minimumHeight());
        // Six blanks are long enough for the minimum of six characters, yet must be reported as
        // missing, not accepted.
        type(form->passwordField(), "      ");
        awaitTask(form->save());
        QCOMPARE(form->nameField()->error(), QString("Required"));
        QCOMPARE(form->emailField()->error(), QString("Required"));
        QCOMPARE(form->passwordField()->error(), QString("Required"));
        QCOMPARE(form->branchField()->error(), QString("Select branch"));
        type(form->emailField(), "no-at-sign");
        // Five characters, one short of the minimum, so the message changes from "Required" to the
        // one about length.
        type(form->passwordField(), "12345");
        awaitTask(form->save());
        QCOMPARE(form->emailField()->error(), QString("Invalid email"));
        QCOMPARE(form->passwordField()->error(), QString("Min 6 characters"));
        QVERIFY(server().requestsTo("POST", "/users").isEmpty());
    }

    void enterMovesThroughTheFieldsAndSavesFromThePassword() {
        auto* form = openForm(std::nullopt);
        // Focus moves only inside the active window.
        form->window()->show();
        QApplication::setActiveWindow(form->window());
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        form->nameField()->lineEdit()->setFocus();
        QTest::keyClick(form->nameField()->lineEdit(), Qt::Key_Return);
        QVERIFY(form->emailField()->lineEdit()->hasFocus());
        QTest::keyClick(form->emailField()->lineEdit(), Qt::Key_Return);
        QVERIFY(form->passwordField()->lineEdit()->hasFocus());
        QTest::keyClick(form->passwordField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(form->nameField()->error(), QString("Required")); // the save ran its checks

        // In an edit Enter in the password field saves nothing.
        const testsupport::FakeServer::User* staff = server().userByEmail("staff@demo.test");
        // The values come from the server's own record, so this is an unchanged edit of an
        // existing user. It is pushed over the add form, which stays open beneath.
        auto* edit = openForm(User{staff->id, staff->name, staff->email, "staff", staff->branchId, true});
        QApplication::setActiveWindow(edit->window());
        QVERIFY(QTest::qWaitForWindowActive(edit->window()));
        edit->passwordField()->lineEdit()->setFocus();
        type(edit->passwordField(), "abc"); // would be refused if a save ran
        QTest::keyClick(edit->passwordField()->lineEdit(), Qt::Key_Return);
        // This is the telling check. A save would stop at the three characters before sending
        // anything, so the missing PUT below would not by itself show that no save ran.
        QCOMPARE(edit->passwordField()->error(), QString());
        QVERIFY(server().requestsTo("PUT", QString("/users/%1").arg(staff->id)).isEmpty());
    }

    void aShopAdministratorsEditSendsOnlyThePassword() {
        // The role of the edited user, "shop_admin", is what locks the form. The id is the
        // server's own, so the PUT reaches a real account.
        User admin{server().userByEmail("admin@demo.test")->id, "Asha Rao", "admin@demo.test", "shop_admin", 3, true};
        auto* form = openForm(admin);
        QVERIFY(form->isShopAdminEdit());
        QVERIFY(!form->nameField()->lineEdit()->isEnabled());
        QVERIFY(!form->emailField()->lineEdit()->isEnabled());
        QVERIFY(!form->roleBox()->isEnabled());
        QVERIFY(!form->branchBox()->isEnabled());
        QVERIFY(!form->activeSwitch()->isEnabled());
        QCOMPARE(form->roleBox()->currentText(), QString("Shop Admin"));
        QVERIFY(form->findChild<QLabel*>("HeaderSubtitle")->text() == "Only password can be changed");
        QCOMPARE(form->passwordField()->label(), QString("New Password *"));

        awaitTask(form->save()); // the password is what this edit is for
        QCOMPARE(form->passwordField()->error(), QString("Required"));
        // The blanks around and inside the password belong to it, and the body below must carry
        // them untouched, unlike a name, which is trimmed.
        type(form->passwordField(), "  new pass ");
        awaitTask(form->save());
        const auto puts = server().requestsTo("PUT", QString("/users/%1").arg(admin.id.value()));
        // Exactly one, because the earlier save with an empty password was refused before it sent
        // anything.
        QCOMPARE(puts.size(), 1);
        // The whole body is compared, so a name, role or branch sent along from the locked fields
        // would fail here.
        QCOMPARE(puts.first().json(), Json({{"password", "  new pass "}}));
    }

    void anEditKeepsThePasswordUnlessOneIsTyped() {
        const qint64 id = server().userByEmail("staff@demo.test")->id;
        User staff{id, "Ravi Kumar", "staff@demo.test", "staff", 7, true};
        auto* form = openForm(staff);
        QCOMPARE(form->findChild<QLabel*>("HeaderSubtitle")->text(), QString("Edit user details"));
        type(form->nameField(), "  Ravi K ");
        awaitTask(form->save());
        const Json sent = server().requestsTo("PUT", QString("/users/%1").arg(id)).last().json();
        // The name arrives trimmed and there is no password key at all. An empty password in the
        // body would fail this comparison, as it could overwrite the stored one.
        QCOMPARE(sent, Json({{"name", "Ravi K"}, {"email", "staff@demo.test"}, {"role", "staff"}, {"branch_id", 7},
                             {"status", true}}));
        QCOMPARE(server().userByEmail("staff@demo.test")->password, QString("staff-pass-1"));
    }

    // An edited user's branch stays shown while the branch list no longer offers it (deleted
    // elsewhere and synchronised), by the name the store keeps for it, and Save sends it.
    void anEditShowsItsBranchWhenNoLongerListed() {
        awaitTask(ObjectBoxStore::init());
        // Empties the store, so the two branches added below are the only ones the form can find.
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        formtests::storeBranch("b-one", "Main Road", 1);
        formtests::storeBranch("b-seven", "Lake Road", 7);
        // The branch is marked as deleted and put back, not removed. Its row stays, which is where
        // the form can still find the name "Lake Road" for branch 7.
        auto gone = *BranchKind::findByUuid("b-seven");
        gone.deleted = true;
        BranchKind::put(gone);
        const qint64 id = server().userByEmail("staff@demo.test")->id;
        auto* form = openForm(User{id, "Ravi Kumar", "staff@demo.test", "staff", 7, true});
        QTRY_VERIFY(form->branchBox()->findText("Main Road") >= 0); // the list is read
        // Checked only after "Main Road" has appeared, since the arrival of a list without branch
        // 7 is the moment the selection could be lost.
        QCOMPARE(form->branchBox()->currentText(), QString("Lake Road"));
        awaitTask(form->save());
        const Json sent = server().requestsTo("PUT", QString("/users/%1").arg(id)).last().json();
        QCOMPARE(sent.at("branch_id"), Json(7));
    }

    void aRefusedSaveKeepsTheInputAndShowsTheReason() {
        const qint64 id = server().userByEmail("staff@demo.test")->id;
        auto* form = openForm(User{id, "Ravi Kumar", "staff@demo.test", "staff", 7, true});
        // This address belongs to the other account, so the form's own checks pass and it is the
        // server that refuses.
        type(form->emailField(), "admin@demo.test");
        type(form->passwordField(), "secret-7");
        awaitTask(form->save());
        QCOMPARE(snack(form), QString("The email has already been taken."));
        QVERIFY(!snack(form).contains("secret"));
        QCOMPARE(form->emailField()->lineEdit()->text(), QString("admin@demo.test"));
        QCOMPARE(form->passwordField()->lineEdit()->text(), QString("secret-7"));
        // The saving state must end on failure too, or the user could not correct the address and
        // try again.
        QVERIFY(!form->shell()->isSaving());
        QCOMPARE(_nav->currentPage(), form);
    }

    void theListShowsBadgesAndAFailedDeleteInASnackBar() {
        auto* list = openList();
        QCOMPARE(list->binding().count(), 2);
        QCOMPARE(list->descriptor().deleteMessage, QString("Are you sure you want to delete this user?"));
        // The wildcard makes the delete fail whichever user is in row 1. The row must then still
        // be there, so the count stays at 2.
        server().setFault("DELETE", "/users/*", FakeFault{500});
        awaitTask(list->remove(list->binding().itemKey(1)));
        QVERIFY(snack(list).startsWith("Delete failed: "));
        QCOMPARE(list->binding().count(), 2);
    }
};

QTEST_MAIN(TestUserScreens)
#include "tst_user_screens.moc"
