// The unit, category, product and customer forms open with the keyboard in their first field,
// ready for typing, whether they load first (the names per language) or not. A double Enter in
// a master form saves it once and leaves its list as it was.
#include "app/features/form_test_support.h"
#include "core/listkit/list_screen.h"
#include "features/categories/screens/category_form_screen.h"
#include "features/customers/screens/customer_form_screen.h"
#include "features/customers/customer_kind.h"
#include "features/customers/screens/customer_list_screen.h"
#include "features/products/screens/product_form_screen.h"
#include "features/supplier/screens/supplier_list_screen.h"
#include "features/supplier/supplier_kind.h"
#include "features/units/screens/unit_form_screen.h"
#include "features/units/screens/unit_list_screen.h"
#include "features/units/unit_kind.h"
#include "support/window_system.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QtTest>

#include <functional>

using MakeForm = std::function<QWidget*()>;
using MakeList = std::function<listkit::ListScreen*()>;
using Stored = std::function<qsizetype()>;

class TestMasterFormFocus : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ServerFixture> _server;
    std::unique_ptr<formtests::FormWorld> _world;

private slots:
    void init() {
        _server = std::make_unique<testsupport::ServerFixture>();
        _world = std::make_unique<formtests::FormWorld>(1280);
        formtests::FormWorld::signIn(QStringLiteral("shop_admin"), {}, std::nullopt);
    }
    void cleanup() {
        _world.reset();
        _server.reset();
    }

    void opensInTheFirstField_data() {
        QTest::addColumn<MakeForm>("make");
        QTest::addColumn<QString>("field");
        QTest::newRow("unit") << MakeForm([] { return new UnitFormScreen; }) << "Unit Code *";
        QTest::newRow("category") << MakeForm([] { return new CategoryFormScreen; }) << "Category Name (English) *";
        QTest::newRow("product") << MakeForm([] { return new ProductFormScreen; }) << "Product Name (English) *";
        QTest::newRow("customer") << MakeForm([] { return new CustomerFormScreen; }) << "Customer Name";
    }
    void opensInTheFirstField() {
        QFETCH(MakeForm, make);
        QFETCH(QString, field);
        QWidget* form = make();
        _world->nav->push(form);
        QVERIFY(QTest::qWaitForWindowActive(_world->nav.get()));
        QTRY_VERIFY(form->isAncestorOf(QApplication::focusWidget()));
        QTRY_COMPARE(QApplication::focusWidget()->accessibleName(), field);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    }

    // Add opens the form; its fields filled, Enter is pressed twice in the last, as the window
    // system sends keys. The first saves and closes the form (which takes a moment), and the
    // list takes nothing from the second: no new form opens over it. Enter pressed past the
    // double-click interval opens one.
    void aDoubleEnterSavesOnceAndStaysOnTheList_data() {
        QTest::addColumn<MakeList>("make");
        QTest::addColumn<QStringList>("fields"); // filled in turn; Enter in the last
        QTest::addColumn<Stored>("stored");
        QTest::newRow("customer") << MakeList([] { return new CustomerListScreen; })
                                  << QStringList{"Customer Name", "Phone Number"}
                                  << Stored([] { return qsizetype(CustomerKind::storedCount()); });
        QTest::newRow("supplier") << MakeList([] { return new SupplierListScreen; })
                                  << QStringList{"Supplier Name", "Phone Number"}
                                  << Stored([] { return qsizetype(SupplierKind::storedCount()); });
        QTest::newRow("unit") << MakeList([] { return new UnitListScreen; }) << QStringList{"Unit Code *", "Unit Name *"}
                              << Stored([] { return qsizetype(UnitKind::storedCount()); });
    }
    void aDoubleEnterSavesOnceAndStaysOnTheList() {
        QFETCH(MakeList, make);
        QFETCH(QStringList, fields);
        QFETCH(Stored, stored);
        QWidget* window = _world->nav.get();
        QVERIFY(QTest::qWaitForWindowActive(window));
        listkit::ListScreen* list = make();
        _world->nav->push(list);
        const qsizetype before = stored();
        const int depth = _world->nav->depth();
        const auto enter = [window](ulong time) {
            testsupport::windowSystemKey(window->windowHandle(), time, QEvent::KeyPress, Qt::Key_Return);
            testsupport::windowSystemKey(window->windowHandle(), time + 30, QEvent::KeyRelease, Qt::Key_Return);
        };
        static ulong t = 1000000;
        t += 100000;
        list->addButton()->setFocus(Qt::TabFocusReason);
        enter(t);
        QCOMPARE(_world->nav->depth(), depth + 1);
        QWidget* form = _world->nav->currentPage();
        QTRY_VERIFY(form->isAncestorOf(QApplication::focusWidget()));
        QLineEdit* last = nullptr;
        for (const QString& name : fields) {
            for (auto* field : form->findChildren<QLineEdit*>())
                if (field->accessibleName() == name) last = field;
            QVERIFY2(last && last->accessibleName() == name, qPrintable(name));
            last->setText("Lake " + QString::number(t));
        }
        last->setFocus(Qt::TabFocusReason);
        const ulong first = t + 100000;
        enter(first);
        QTRY_COMPARE(_world->nav->depth(), depth); // saved and closed, however long it took
        enter(first + 100);
        formtests::settle();
        QCOMPARE(_world->nav->depth(), depth);
        QCOMPARE(stored(), before + 1);
        QCOMPARE(QApplication::focusWidget(), list->addButton());
        enter(first + 100 + QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QCOMPARE(_world->nav->depth(), depth + 1);
        // Closed, so that the list's wait for the form ends (in a later turn of the event loop),
        // and its reload with it.
        _world->nav->pop();
        formtests::settle();
        QTRY_VERIFY(!list->isRefreshing());
    }
};

QTEST_MAIN(TestMasterFormFocus)
#include "tst_master_form_focus.moc"
