// Width breakpoints of the text styles and of the desktop layout, and the card's padding.
#include "core/layout/responsive.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/app_card.h"
#include "core/widgets/snack_bar.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    // The rows stand on both sides of each limit. The scale is 1.15 from 1400, 1.05 from 900, 1.0
    // from 600 and 0.95 below that. The desktop layout has its own limit at 1024, so 1023 still
    // has the scale 1.05 but is not desktop.
    void breakpoints_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("1920") << 1920 << 1.15 << true;
        QTest::newRow("1400") << 1400 << 1.15 << true;
        QTest::newRow("1399") << 1399 << 1.05 << true;
        QTest::newRow("1024") << 1024 << 1.05 << true;
        QTest::newRow("1023") << 1023 << 1.05 << false;
        QTest::newRow("900") << 900 << 1.05 << false;
        QTest::newRow("899") << 899 << 1.0 << false;
        QTest::newRow("600") << 600 << 1.0 << false;
        QTest::newRow("599") << 599 << 0.95 << false;
        QTest::newRow("320") << 320 << 0.95 << false;
    }
    void breakpoints() {
        QFETCH(int, width);
        QFETCH(qreal, scale);
        QFETCH(bool, desktop);
        QWidget window;
        window.resize(width, 700);
        // The label is never resized and keeps its small default size, so the expected values can
        // come only from the width of its window.
        auto* label = new QLabel(&window);
        QCOMPARE(Responsive::isDesktop(label), desktop);
        QCOMPARE(AppTextStyles::_scale(label), scale);
        QCOMPARE(AppTextStyles::title(label).size, 15 * scale);
        QCOMPARE(AppTextStyles::title(label).weight, 600);
        QCOMPARE(AppTextStyles::body(label).size, 14 * scale);
        QCOMPARE(AppTextStyles::subtitle(label).size, 13 * scale);
        QCOMPARE(AppTextStyles::error(label).size, 13 * scale);
        QCOMPARE(AppTextStyles::error(label).weight, 500);
        QCOMPARE(AppTextStyles::caption(label).size, 12 * scale);
    }

    void exampleSizes() {
        QWidget window;
        window.resize(1400, 700);
        // 15 × 1.15 = 17.25; one pixel narrower, the scale falls to 1.05 and the size to 15.75.
        QCOMPARE(AppTextStyles::title(&window).size, 17.25);
        window.resize(1399, 700);
        QCOMPARE(AppTextStyles::title(&window).size, 15.75);
        window.resize(599, 700);
        QCOMPARE(AppTextStyles::caption(&window).size, 11.4);
    }

    void errorStyleUsesThemeErrorColour() {
        QWidget window;
        QCOMPARE(AppTextStyles::error(&window).color, QColor("#DC2626"));
    }

    void boundLabelFollowsWindowWidth() {
        QWidget window;
        window.resize(1400, 700);
        auto* label = new QLabel("Products", &window);
        AppTextStyles::bind(label, AppTextStyles::Kind::title);
        // The font's point size is 0.75 of the style's size, here 12.9375.
        QCOMPARE(label->font().pointSizeF(), 17.25 * 0.75);
        // Qt holds back the resize events of a hidden widget, so the window has to be shown before
        // the resize that the label must follow. At 700 the scale is 1.0, which gives 15 × 0.75 =
        // 11.25.
        window.show();
        window.resize(700, 700);
        QCOMPARE(label->font().pointSizeF(), 15 * 0.75);
    }

    void cardPadding() {
        widgets::AppCard plain(new QLabel("x"));
        QCOMPARE(plain.padding(), QMargins(16, 12, 16, 12));
        widgets::AppCard padded(new QLabel("x"), QMargins(24, 24, 24, 24));
        QCOMPARE(padded.padding(), QMargins(24, 24, 24, 24));
        padded.resize(300, 200);
        // The card is never shown, so its layout is made to run now; otherwise the child would not
        // have its geometry yet.
        padded.layout()->activate();
        // The padding is taken from both sides: 300 - 48 = 252 wide and 200 - 48 = 152 high,
        // starting at 24, 24.
        QCOMPARE(padded.child()->geometry(), QRect(24, 24, 252, 152));
    }

    // A snack bar sits at the bottom of its window; a new one replaces the one shown.
    void snackBarReplacesThePreviousOne() {
        QWidget window;
        window.resize(800, 600);
        auto* inner = new QLabel("page", &window);
        // The bar is asked for through an inner widget but becomes a child of that widget's
        // window.
        QLabel* first = widgets::showSnackBar(inner, "Saved");
        QCOMPARE(first->parentWidget(), &window);
        QVERIFY(first->geometry().bottom() < 600 && first->geometry().bottom() > 500);
        QLabel* second = widgets::showSnackBar(inner, "Sync failed: timeout");
        QCOMPARE(widgets::currentSnackBar(inner), second);
        QCOMPARE(second->text(), QStringLiteral("Sync failed: timeout"));
        // The pointer is taken after the second bar is shown, so the first must still exist here:
        // it is deleted later, not at once.
        QPointer<QLabel> gone(first);
        // Deferred deletes normally wait for the event loop, which does not run in this test, so
        // they are carried out here; QPointer then turns null by itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
