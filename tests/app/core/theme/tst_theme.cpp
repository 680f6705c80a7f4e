// The theme mode: read from "theme_mode" (exact names only), stored by setTheme and read back
// at the next start; the root widget re-themes the program at once with a 200 ms cross-fade.
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "main/mondrel_app.h"
#include "core/navigation/navigator.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QVariantAnimation>

Q_DECLARE_METATYPE(ThemeMode)

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    // The marks that messages begin with ("❌ Error: ...", "✅ Printed successfully",
    // "⚠️ Please turn ON Bluetooth") are drawn from a font that has them, never as boxes: the
    // set-up installs the colour emoji font for them.
    void messageMarksHaveGlyphs_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("cross") << QStringLiteral("❌ Error");
        QTest::newRow("tick") << QStringLiteral("✅ Printed successfully");
        QTest::newRow("warning") << QStringLiteral("⚠️ Please turn ON Bluetooth");
    }
    void messageMarksHaveGlyphs() {
        QFETCH(QString, text);
        QTextLayout layout(text, QApplication::font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(text + QStringLiteral(" has a missing glyph in ") + run.rawFont().familyName()));
    }

    void storedMode_data() {
        QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("none") << QVariant() << ThemeMode::system;
        QTest::newRow("light") << QVariant("light") << ThemeMode::light;
        QTest::newRow("dark") << QVariant("dark") << ThemeMode::dark;
        QTest::newRow("system") << QVariant("system") << ThemeMode::system;
        QTest::newRow("Dark (case differs)") << QVariant("Dark") << ThemeMode::system;
        QTest::newRow("padded") << QVariant(" dark") << ThemeMode::system;
        QTest::newRow("empty") << QVariant("") << ThemeMode::system;
        QTest::newRow("a list") << QVariant(QStringList{"dark", "light"}) << ThemeMode::system;
    }
    void storedMode() {
        QFETCH(QVariant, stored);
        QFETCH(ThemeMode, mode);
        testsupport::TestEnvironment env;
        if (stored.typeId() == QMetaType::QStringList)
            state::Preferences::setStringList("theme_mode", stored.toStringList());
        else if (stored.isValid())
            state::Preferences::setString("theme_mode", stored.toString());
        ThemeController controller;
        QCOMPARE(controller.state(), mode);
    }

    void setThemeIsStoredAndReadAtNextStart() {
        testsupport::TestEnvironment env;
        {
            ThemeController controller;
            QSignalSpy changed(&controller, &ThemeController::stateChanged);
            controller.setTheme(ThemeMode::dark);
            QCOMPARE(controller.state(), ThemeMode::dark);
            QCOMPARE(changed.count(), 1);
            QCOMPARE(state::Preferences::getString("theme_mode"), std::optional<QString>("dark"));
            controller.setTheme(ThemeMode::system);
            QCOMPARE(state::Preferences::getString("theme_mode"), std::optional<QString>("system"));
            controller.setTheme(ThemeMode::light);
        }
        ThemeController nextStart;
        QCOMPARE(nextStart.state(), ThemeMode::light);
    }

    void rootWidgetFollowsTheMode() {
        testsupport::TestEnvironment env;
        testsupport::FakePluginRegistry plugins;  // the screens' session reads a fake secure store
        state::ProviderContainer container;
        MondrelApp app(container);
        QCOMPARE(app.navigator()->routeNames(), QStringList{"/"});
        app.resize(1280, 720);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QCOMPARE(&AppTheme::current(), &MondrelApp::themeFor(ThemeMode::system));
        QVERIFY(!app.themeTransition());

        // Another screen on the stack is re-themed too.
        QWidget* page = app.navigator()->pushNamed("/shop/units");
        container.read(themeProvider)->setTheme(ThemeMode::dark);
        QCOMPARE(&AppTheme::current(), &AppTheme::darkTheme());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#020617"));
        QCOMPARE(page->palette().color(QPalette::Window), QColor("#020617"));
        QCOMPARE(page->palette().color(QPalette::WindowText), QColor("#F8FAFC"));

        // The old look fades out over 200 ms; driven here instead of waited for.
        QVariantAnimation* fade = app.themeTransition();
        QVERIFY(fade);
        QCOMPARE(fade->duration(), 200);
        QCOMPARE(fade->state(), QAbstractAnimation::Running);
        auto* overlay = app.findChild<QLabel*>("ThemeFade");
        QVERIFY(overlay && overlay->isVisible());
        fade->setCurrentTime(200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!app.findChild<QLabel*>("ThemeFade"));
        QVERIFY(!app.themeTransition());

        container.read(themeProvider)->setTheme(ThemeMode::light);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#F8FAFC"));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor("#2563EB"));
        navigation::rootNavigatorKey().attach(nullptr);
        state::ProviderContainer::root().clear();
    }

    void themeColours() {
        const ThemeData& light = AppTheme::lightTheme();
        const ThemeData& dark = AppTheme::darkTheme();
        QCOMPARE(light.appBarBackground, QColor(Qt::white));
        QCOMPARE(light.appBarForeground, QColor("#0F172A"));
        QCOMPARE(dark.appBarBackground, QColor("#020617"));
        QCOMPARE(dark.appBarForeground, QColor("#F8FAFC"));
        QCOMPARE(dark.onPrimary, QColor(Qt::black));
        QCOMPARE(light.titleLarge.size, 18.0);
        QCOMPARE(dark.bodySmall.color, QColor("#CBD5E1"));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
