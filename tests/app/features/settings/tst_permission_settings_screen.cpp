#include "core/api/api_client.h"
#include "core/widgets/snack_bar.h"
#include "features/settings/screens/permission_settings_screen.h"
#include "support/fake_console_routes.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/server_fixture.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::FakeFault;
using testsupport::FakeServer;

namespace {

QWidget* roleCard(QWidget* screen, qint64 roleId) {
    for (QWidget* card : screen->findChildren<QWidget*>("RoleCard")) {
        if (card->isVisible() && card->property("roleId").toLongLong() == roleId) return card;
    }
    return nullptr;
}

QStringList visible(QWidget* parent, const char* objectName) {
    QStringList out;
    for (auto* w : parent->findChildren<QWidget*>(objectName)) {
        if (!w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->accessibleName();
    }
    return out;
}

QString snack(QWidget* w) {
    QLabel* bar = widgets::currentSnackBar(w);
    return bar && bar->isVisible() ? bar->text() : QString();
}

}  // namespace

class TestPermissionSettingsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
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
        staff = roleCard(&screen, 3);
        QCOMPARE(visible(staff, "PermissionChip"), (QStringList{"Reports Sales", "Reports Stock"}));
        QCOMPARE(visible(staff, "PermissionGroupName").size(), 18);

        // Select All takes every permission of the role, hidden chips included.
        staff->findChild<QPushButton*>("SelectAll")->click();
        QCOMPARE(visible(roleCard(&screen, 3), "RoleCount"), QStringList{"22 permissions enabled"});
        roleCard(&screen, 3)->findChild<QPushButton*>("Save")->click();
        QTRY_COMPARE(snack(&screen), QString("Permissions Updated"));
        QCOMPARE(_server->state()["role_assigned"]["3"].size(), 22u);
    }

    void failedRoleShowsItsFailureAndCannotBeSaved() {
        _server->setFault("GET", "/roles/2/permissions", FakeFault{.status = 500, .times = 1});
        PermissionSettingsScreen screen;
        screen.show();
        QTRY_VERIFY(!screen.isLoadingShown());
        screen.setExpanded(2, true);
        QWidget* branch = roleCard(&screen, 2);
        QVERIFY(!visible(branch, "RoleLoadError").isEmpty());
        QVERIFY(!branch->findChild<QPushButton*>("Save")->isEnabled());
        QVERIFY(roleCard(&screen, 1)->findChild<QPushButton*>("RoleRetry") == nullptr);

        branch->findChild<QPushButton*>("RoleRetry")->click();
        QTRY_VERIFY(roleCard(&screen, 2) && roleCard(&screen, 2)->findChild<QPushButton*>("Save")->isEnabled());
        QVERIFY(visible(roleCard(&screen, 2), "RoleLoadError").isEmpty());
    }

    void failedSaveShowsAMessage() {
        _server->setFault("POST", "/roles/:id/permissions", FakeFault{.status = 500});
        PermissionSettingsScreen screen;
        screen.show();
        QTRY_VERIFY(!screen.isLoadingShown());
        screen.setExpanded(3, true);
        roleCard(&screen, 3)->findChild<QPushButton*>("ClearAll")->click();
        roleCard(&screen, 3)->findChild<QPushButton*>("Save")->click();
        QTRY_VERIFY(snack(&screen).startsWith("Failed to update permissions: "));
        QCOMPARE(visible(roleCard(&screen, 3), "RoleCount"), QStringList{"0 permissions enabled"});
    }
};

QTEST_MAIN(TestPermissionSettingsScreen)
#include "tst_permission_settings_screen.moc"
