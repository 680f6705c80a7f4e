// Messages a screen reader speaks as they show: every snack bar (a refusal's reason, a sync's
// outcome) and a form field's error at each refusal raise an alert carrying the text, on an
// object a reader speaks when it shows (a notification); a field's error is also read with the
// field.
#include "core/listkit/form_field.h"
#include "core/widgets/snack_bar.h"
#include "support/accessibility_events.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

bool shownAsNotification(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface && iface->role() == QAccessible::Notification;
}

} // namespace

class TestSpokenMessages : public QObject {
    Q_OBJECT
private slots:
    void everySnackBarIsAnAlert_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("refusal") << true << "Select customer";
        QTest::newRow("sync failed") << true << "Sync failed: Customers";
        QTest::newRow("sync done") << false << "All data synced successfully";
    }
    void everySnackBarIsAnAlert() {
        QFETCH(bool, error);
        QFETCH(QString, text);
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        testsupport::AccessibilityEvents events;
        // A message before it, replaced: each is spoken.
        widgets::showSnackBar(&window, QStringLiteral("Saving"));
        QLabel* bar = error ? widgets::showErrorSnackBar(&window, text) : widgets::showSnackBar(&window, text);
        QVERIFY(bar);
        QCOMPARE(events.alerts(), (QStringList{QStringLiteral("Saving"), text}));
        QCOMPARE(events.alerts(bar), QStringList{text});
        QVERIFY(shownAsNotification(bar));
        QCOMPARE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name), text);
    }

    void aFieldErrorIsSpokenAtEachRefusalAndReadWithTheField() {
        QWidget form;
        auto* column = new QVBoxLayout(&form);
        auto* name = listkit::FormField::text(QStringLiteral("Customer Name"));
        column->addWidget(name);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        testsupport::AccessibilityEvents events;

        name->setError(QStringLiteral("Name is required"));
        name->setError(QStringLiteral("Name is required")); // checked twice by one press: said once
        QCOMPARE(events.alerts(), QStringList{QStringLiteral("Name is required")});
        auto* line = name->findChild<QLabel*>(QStringLiteral("FieldError"));
        QVERIFY(line && line->isVisible() && shownAsNotification(line));
        QAccessibleInterface* input = QAccessible::queryAccessibleInterface(name->lineEdit());
        QCOMPARE(input->text(QAccessible::Name), QStringLiteral("Customer Name"));
        QCOMPARE(input->text(QAccessible::Description), QStringLiteral("Name is required"));

        QCoreApplication::processEvents();
        name->setError(QStringLiteral("Name is required")); // the next press refused alike: said again
        QCOMPARE(events.alerts().size(), 2);
        name->setError(QString());
        QVERIFY(line->isHidden());
        QVERIFY(input->text(QAccessible::Description).isEmpty());
    }
};

QTEST_MAIN(TestSpokenMessages)
#include "tst_spoken_messages.moc"
