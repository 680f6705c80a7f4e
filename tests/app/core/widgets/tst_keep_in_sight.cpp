// A scrolling area of a form follows the focus the keyboard or the form moves into it, and only
// that: a click acts on the control under the pointer however little of it shows, and making
// the window active again leaves the area where the user scrolled it. Every event comes through
// the window, as the window system sends it, so that the focus arrives with its real reason.
#include "core/widgets/keep_in_sight.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

enum class How { Click, Tab, Backtab, SetFocus, WindowActivated };

// A field over the area, then the area: eight fields and a button.
struct Form {
    QWidget window;
    QLineEdit* above = nullptr;
    QScrollArea* area = nullptr;
    QList<QLineEdit*> fields;
    QPushButton* button = nullptr;

    Form() {
        window.resize(320, 240);
        auto* layout = new QVBoxLayout(&window);
        above = new QLineEdit(&window);
        layout->addWidget(above);
        area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setFocusPolicy(Qt::NoFocus);
        auto* canvas = new QWidget;
        auto* rows = new QVBoxLayout(canvas);
        for (int i = 0; i < 8; ++i) rows->addWidget(fields.emplace_back(new QLineEdit(canvas)));
        button = new QPushButton(QStringLiteral("Save"), canvas);
        button->setMinimumHeight(40);
        rows->addWidget(button);
        area->setWidget(canvas);
        layout->addWidget(area, 1);
        widgets::keepFocusInSight(area);
    }

    QScrollBar* bar() const { return area->verticalScrollBar(); }
    // The area scrolled so that only the top 14 pixels of the button show at its bottom edge.
    void scrollToButtonEdge() const { bar()->setValue(button->y() - area->viewport()->height() + 14); }
    bool inSight(QWidget* w) const {
        return area->viewport()->rect().contains(QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()));
    }
};

} // namespace

class TestKeepInSight : public QObject {
    Q_OBJECT
private slots:
    void followsOnlyTheKeyboard_data() {
        QTest::addColumn<How>("how");
        QTest::addColumn<bool>("scrolls"); // to the focused widget; else the area stays put
        QTest::addColumn<int>("clicks");
        QTest::newRow("a press and release on the button partly in sight") << How::Click << false << 1;
        QTest::newRow("Tab from above the area to a field out of sight") << How::Tab << true << 0;
        QTest::newRow("Shift+Tab round to the button partly in sight") << How::Backtab << true << 0;
        QTest::newRow("the form's own move to a field out of sight") << How::SetFocus << true << 0;
        QTest::newRow("the window activated again after the user scrolled") << How::WindowActivated << false << 0;
    }

    void followsOnlyTheKeyboard() {
        QFETCH(How, how);
        QFETCH(bool, scrolls);
        QFETCH(int, clicks);
        Form form;
        form.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy clicked(form.button, &QPushButton::clicked);
        QWindow* window = form.window.windowHandle();

        QWidget* target = how == How::Click || how == How::Backtab ? static_cast<QWidget*>(form.button) : form.fields[0];
        if (how == How::WindowActivated) {
            form.fields[0]->setFocus(); // in sight, at the top
            QCOMPARE(form.bar()->value(), 0);
        } else {
            form.above->setFocus();
        }
        form.scrollToButtonEdge(); // as the wheel would
        const int before = form.bar()->value();
        QVERIFY(before > 0);
        QVERIFY(!form.inSight(form.button) && !form.inSight(form.fields[0]));

        switch (how) {
        case How::Click: {
            // Seven pixels into the part of the button that shows.
            const QPoint at = form.button->mapTo(&form.window, QPoint(form.button->width() / 2, 7));
            QVERIFY(form.area->viewport()->geometry().contains(form.area->mapFrom(&form.window, at)));
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
            break;
        }
        case How::Tab:
            QTest::keyClick(window, Qt::Key_Tab);
            break;
        case How::Backtab:
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case How::SetFocus:
            form.fields[0]->setFocus();
            break;
        case How::WindowActivated: {
            QWidget other;
            other.resize(100, 100);
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            form.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form.window));
            break;
        }
        }

        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(clicked.count(), clicks);
        if (scrolls) QVERIFY(form.inSight(target));
        else QCOMPARE(form.bar()->value(), before);
    }
};

QTEST_MAIN(TestKeepInSight)
#include "tst_keep_in_sight.moc"
