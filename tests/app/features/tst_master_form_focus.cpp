// The unit, category, product and customer forms open with the keyboard in their first field,
// ready for typing, whether they load first (the names per language) or not.
#include "app/features/form_test_support.h"
#include "features/categories/screens/category_form_screen.h"
#include "features/customers/screens/customer_form_screen.h"
#include "features/products/screens/product_form_screen.h"
#include "features/units/screens/unit_form_screen.h"

#include <QLineEdit>
#include <QtTest>

#include <functional>

using MakeForm = std::function<QWidget*()>;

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
};

QTEST_MAIN(TestMasterFormFocus)
#include "tst_master_form_focus.moc"
