/*
 * Operates PermissionSettingsScreen as a user would, with clicks, typed text and the keyboard,
 * while a fake server answers its requests. Results are read from the visible widgets, found by
 * object name, and in places from the server's stored state or the accessibility alerts. The
 * screen builds its role cards anew after many actions, so a card pointer soon goes stale and the
 * tests look the card up again through roleCard(). Loading and saving finish in the event loop,
 * which is why their outcomes are awaited with the QTRY macros.
 */
#include "core/api/api_client.h"
#include "core/widgets/snack_bar.h"
#include "features/settings/screens/permission_settings_screen.h"
#include "support/fake_console_routes.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/accessibility_events.h"
#include "support/server_fixture.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::FakeFault;
using testsupport::FakeServer;

namespace {

// Finds the card now on screen for a role, or returns null. The visibility check matters because a
// replaced card can remain a child of the screen until its deferred deletion runs. Look the card
// up again after any action that may rebuild it.
QWidget* roleCard(QWidget* screen, qint64 roleId) {
    for (QWidget* card : screen->findChildren<QWidget*>("RoleCard")) {
        if (card->isVisible() && card->property("roleId").toLongLong() == roleId) return card;
    }
    return nullptr;
}

// Collects the texts of the shown widgets with this object name, taking a label's text and a
// button's accessible name; other widget types are left out. isVisible() is false inside a hidden
// parent, so collapsed content does not count, whereas content merely scrolled out of view does.
QStringList visible(QWidget* parent, const char* objectName) {
    QStringList out;
    for (auto* w : parent->findChildren<QWidget*>(objectName)) {
        if (!w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->accessibleName();
    }
    return out;
}

// Gives an empty string when no snack bar is showing, so callers can poll it without a null check.
QString snack(QWidget* w) {
    QLabel* bar = widgets::currentSnackBar(w);
    return bar && bar->isVisible() ? bar->text() : QString();
}

}  // namespace

class TestPermissionSettingsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    // Points into _world, so cleanup() clears it before the fixture is destroyed.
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

    void rolesGroupsSearchAndSelectAll() {
        PermissionSettingsScreen screen;
        screen.resize(900, 700);
        screen.show();
        // Checked before the event loop runs again, so no answer can have been handled yet; the
        // QTRY below then lets the answers in.
        QVERIFY(screen.isLoadingShown());
        QTRY_VERIFY(!screen.isLoadingShown());

        QCOMPARE(visible(&screen, "RoleName"), (QStringList{"SHOP_ADMIN", "BRANCH_ADMIN", "STAFF"}));
        QCOMPARE(visible(&screen, "RoleCount"),
                 (QStringList{"22 permissions enabled", "5 permissions enabled", "2 permissions enabled"}));
        QCOMPARE(visible(&screen, "RoleAvatar"), (QStringList{"security", "account_tree", "badge"}));
        QVERIFY(visible(&screen, "PermissionChip").isEmpty());  // collapsed

        screen.setExpanded(3, true);
        QWidget* staff = roleCard(&screen, 3);
        QCOMPARE(visible(staff, "PermissionGroupName").first(), QString("PRODUCTS"));
        QCOMPARE(visible(staff, "PermissionChip").size(), 22);

        // The search keeps every heading and filters the chips by label.
        QTest::keyClicks(screen.searchField(), "REPORTS S");
        // Typing in the search may have replaced the card, so the earlier pointer is not used
        // again.
        staff = roleCard(&screen, 3);
        // The match ignores case and covers the typed text as a whole: "REPORTS S" fits "Reports
        // Sales" and "Reports Stock", leaving 2 of 22 chips, while all 18 headings remain.
        QCOMPARE(visible(staff, "PermissionChip"), (QStringList{"Reports Sales", "Reports Stock"}));
        QCOMPARE(visible(staff, "PermissionGroupName").size(), 18);

        // Select All takes every permission of the role, hidden chips included.
        staff->findChild<QPushButton*>("SelectAll")->click();
        // The count reads 22 although the search still shows only two chips.
        QCOMPARE(visible(roleCard(&screen, 3), "RoleCount"), QStringList{"22 permissions enabled"});
        roleCard(&screen, 3)->findChild<QPushButton*>("Save")->click();
        QTRY_COMPARE(snack(&screen), QString("Permissions Updated"));
        QCOMPARE(_server->state()["role_assigned"]["3"].size(), 22u);
    }

    void failedRoleShowsItsFailureAndCannotBeSaved() {
        // Only the first request fails, so the retry at the end of the test can succeed.
        _server->setFault("GET", "/roles/2/permissions", FakeFault{.status = 500, .times = 1});
        // Created before the screen so that alerts raised during the first load are recorded too.
        const testsupport::AccessibilityEvents events;
        PermissionSettingsScreen screen;
        screen.show();
        // Keyboard focus is only reported for an active window, and the end of this test compares
        // QApplication::focusWidget().
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_VERIFY(!screen.isLoadingShown());
        screen.setExpanded(2, true);
        // Each role's failure (the roles after it were not read either) spoken as it shows, and
        // not again as the cards are built anew.
        QStringList said = events.alerts();
        QStringList shown = visible(&screen, "RoleLoadError");
        // Both lists are sorted because only their content has to agree, not the order of speaking
        // and of layout. A failure announced twice would still make them differ.
        said.sort();
        shown.sort();
        QCOMPARE(said, shown);
        // The role is open already; the repeated call is there to have the cards built again, and
        // the number of alerts must not grow.
        screen.setExpanded(2, true);
        QCOMPARE(events.alerts().size(), said.size());
        QWidget* branch = roleCard(&screen, 2);
        QVERIFY(!visible(branch, "RoleLoadError").isEmpty());
        QVERIFY(!branch->findChild<QPushButton*>("Save")->isEnabled());
        QVERIFY(roleCard(&screen, 1)->findChild<QPushButton*>("RoleRetry") == nullptr);

        // Retried from the keyboard: "Retry" goes, and the keyboard is on the role's header.
        auto* retry = branch->findChild<QPushButton*>("RoleRetry");
        retry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(retry, Qt::Key_Space);
        // The card is looked up on every poll and tested for null first, since the retry replaces
        // it and the old branch pointer must not be used afterwards.
        QTRY_VERIFY(roleCard(&screen, 2) && roleCard(&screen, 2)->findChild<QPushButton*>("Save")->isEnabled());
        QVERIFY(visible(roleCard(&screen, 2), "RoleLoadError").isEmpty());
        QCOMPARE(QApplication::focusWidget(), roleCard(&screen, 2)->findChild<QPushButton*>("RoleCardHeader"));
    }

    void failedSaveShowsAMessage() {
        _server->setFault("POST", "/roles/:id/permissions", FakeFault{.status = 500});
        PermissionSettingsScreen screen;
        screen.show();
        QTRY_VERIFY(!screen.isLoadingShown());
        screen.setExpanded(3, true);
        roleCard(&screen, 3)->findChild<QPushButton*>("ClearAll")->click();
        roleCard(&screen, 3)->findChild<QPushButton*>("Save")->click();
        // Only the fixed beginning is compared, as the rest of the message depends on the error.
        QTRY_VERIFY(snack(&screen).startsWith("Failed to update permissions: "));
        // The cleared selection stays on screen after the failed save instead of going back to the
        // 2 permissions loaded.
        QCOMPARE(visible(roleCard(&screen, 3), "RoleCount"), QStringList{"0 permissions enabled"});
    }

    // Space on a control of a role's card rebuilds the cards; the keyboard is then on the same
    // control of the new card, so that the next key works on it too.
    void spaceKeepsTheFocusOnTheControl_data() {
        QTest::addColumn<bool>("open");           // the staff card open before the keys
        QTest::addColumn<QString>("control");     // pressed with Space, twice
        QTest::addColumn<QStringList>("after");   // the staff card after each Space
        // The first Space opens the card and shows its 22 chips, the second closes it again; the
        // selection stays at 2 throughout.
        QTest::newRow("a role's header") << false << "STAFF"
                                         << QStringList{"2 permissions enabled, 22 shown", "2 permissions enabled, 0 shown"};
        // The staff role starts with this permission, so the first Space takes it away (2 to 1)
        // and the second gives it back.
        QTest::newRow("a permission") << true << "Sales Manage"
                                      << QStringList{"1 permissions enabled, 22 shown", "2 permissions enabled, 22 shown"};
        // Pressing it again changes nothing in the count, so the second Space mainly proves that
        // the focus survived the first rebuild.
        QTest::newRow("Select All") << true << "Select All"
                                    << QStringList{"22 permissions enabled, 22 shown", "22 permissions enabled, 22 shown"};
        QTest::newRow("Clear All") << true << "Clear All"
                                   << QStringList{"0 permissions enabled, 22 shown", "0 permissions enabled, 22 shown"};
    }
    void spaceKeepsTheFocusOnTheControl() {
        QFETCH(bool, open);
        QFETCH(QString, control);
        QFETCH(QStringList, after);
        PermissionSettingsScreen screen;
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_VERIFY(!screen.isLoadingShown());
        if (open) screen.setExpanded(3, true);
        // Searches the current card on each call, so it returns the rebuilt button and not the one
        // pressed before. Chips and headers are matched by accessible name, other buttons by their
        // text; a missing card gives an empty list and so null.
        const auto shownControl = [&]() -> QWidget* {
            QWidget* card = roleCard(&screen, 3);
            for (auto* b : card ? card->findChildren<QPushButton*>() : QList<QPushButton*>{})
                if (b->isVisible() && (b->accessibleName() == control || b->text() == control)) return b;
            return nullptr;
        };
        QVERIFY(shownControl());
        // Focus is set just once. Later keys go to whatever widget holds the focus, so the second
        // round only works if the screen moved it to the new control.
        shownControl()->setFocus(Qt::TabFocusReason);
        for (const QString& expected : after) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            // Deferred deletions are not carried out by ordinary event processing inside a running
            // test function, so the replaced cards are destroyed here explicitly. A focus left on
            // an old button would then show up below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QWidget* card = roleCard(&screen, 3);
            QCOMPARE(visible(card, "RoleCount").join(QString()) + ", " + QString::number(visible(card, "PermissionChip").size()) +
                         " shown",
                     expected);
            // Without this check the comparison below would also pass if there were neither a
            // focused widget nor a matching control, as both sides would be null.
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget(), shownControl());
        }
    }
};

QTEST_MAIN(TestPermissionSettingsScreen)
#include "tst_permission_settings_screen.moc"
