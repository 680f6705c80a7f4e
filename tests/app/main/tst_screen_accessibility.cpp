// Every screen as a screen reader meets it: each route of the program opened by a signed-in
// administrator with a few records in the store, and the add form of every list, read through
// the accessibility tree. No shown control may lack a name or a control role, and no icon may
// be announced by its font ligature.
#include "app/features/form_test_support.h"
#include "core/listkit/list_screen.h"
#include "core/widgets/spinner.h"
#include "main/route_table.h"
#include "support/accessibility_audit.h"

#include <QtTest>

namespace {

// True once the page shows no spinner (what it loads has arrived or failed).
bool settled(QWidget* page) {
    for (auto* spinner : page->findChildren<Spinner*>())
        if (spinner->isVisible()) return false;
    return true;
}

QStringList everyPermission() {
    QStringList keys;
    for (const auto& route : appmain::routeTable())
        if (route.permission) keys << QString::fromUtf8(route.permission);
    keys.removeDuplicates();
    return keys;
}

} // namespace

class TestScreenAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ServerFixture> _server;
    std::unique_ptr<formtests::FormWorld> _world;

    QStringList faultsOfTop() {
        QWidget* page = _world->nav->currentPage();
        [[maybe_unused]] const bool done = QTest::qWaitFor([page] { return settled(page); }, 3000);
        return testsupport::accessibilityFaults(page);
    }

private slots:
    void init() {
        _server = std::make_unique<testsupport::ServerFixture>();
        _world = std::make_unique<formtests::FormWorld>(1280);
        // The program's own routes under the page that stands for the one below.
        _world->nav = std::make_unique<navigation::Navigator>(appmain::routeTable());
        _world->nav->resize(1280, 720);
        _world->nav->push(new QWidget);
        _world->nav->show();
        formtests::FormWorld::signIn(QStringLiteral("super_admin"), everyPermission(), std::nullopt);
        formtests::storeCustomer(QStringLiteral("c1"), QStringLiteral("Meena Stores"), 11);
        formtests::storeSupplier(QStringLiteral("s1"), QStringLiteral("Nandi Traders"), 21);
        formtests::storeBranch(QStringLiteral("b1"), QStringLiteral("Main Road"), 31);
        formtests::storeHead(QStringLiteral("h1"), QStringLiteral("Rent"), 41, QStringLiteral("expense"));
    }
    void cleanup() {
        _world.reset();
        _server.reset();
    }

    void everyControlIsNamed_data() {
        QTest::addColumn<QString>("route");
        for (const auto& route : appmain::routeTable()) {
            const QString name = QString::fromUtf8(route.name);
            if (name != QLatin1String("/")) QTest::newRow(route.name) << name; // the splash only moves on
        }
    }
    void everyControlIsNamed() {
        QFETCH(QString, route);
        _world->nav->pushNamed(route);
        QStringList faults = faultsOfTop();
        // A list's add form too.
        if (auto* list = _world->nav->currentPage()->findChild<listkit::ListScreen*>(); list && list->addButton()) {
            QWidget* listPage = _world->nav->currentPage();
            list->addButton()->click();
            if (_world->nav->currentPage() != listPage)
                for (const QString& fault : faultsOfTop()) faults << QStringLiteral("add form: ") + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestScreenAccessibility)
#include "tst_screen_accessibility.moc"
