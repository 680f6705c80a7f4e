// A snack bar shown over a control never takes the click meant for it: the press arrives at
// the control on the first try, while the message still shows.
#include "core/widgets/snack_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestSnackBar : public QObject {
    Q_OBJECT
private slots:
    void clickReachesTheButtonUnderIt() {
        QWidget window;
        window.resize(400, 300);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch();
        auto* save = new QPushButton(QStringLiteral("Save Return"), &window);
        save->setMinimumHeight(60);
        column->addWidget(save);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(save, &QPushButton::clicked);

        QLabel* bar = widgets::showErrorSnackBar(&window, QStringLiteral("Only 5.0 allowed"));
        QVERIFY(bar && bar->isVisible());
        const QPoint at = bar->geometry().center();
        QVERIFY2(save->geometry().contains(at), "the message lies over the button");
        // Through the window, as the pointer would: the widget under the point gets it.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(bar->isVisible());
    }
};

QTEST_MAIN(TestSnackBar)
#include "tst_snack_bar.moc"
