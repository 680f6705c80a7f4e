// The theme mode: read from "theme_mode" (exact names only), stored by setTheme and read back
// at the next start; the root widget re-themes the program at once with a 200 ms cross-fade.
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "features/account_head/widgets/account_head_card.h"
#include "features/dashboard/dashboard_menus.h"
#include "features/purchase_return/widgets/purchase_return_card.h"
#include "features/purchases/widgets/purchase_card.h"
#include "features/reports/screens/report_screen.h"
#include "features/reports/widgets/report_item_delegate.h"
#include "features/sales/widgets/sale_card.h"
#include "features/sales_return/widgets/sale_return_card.h"
#include "features/stocks/widgets/stock_card.h"
#include "features/users/widgets/user_card.h"
#include "main/mondrel_app.h"
#include "core/navigation/navigator.h"
#include "support/contrast_audit.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QApplication>
#include <cmath>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QVariantAnimation>


namespace {

using testsupport::contrastRatio;

} // namespace

// The class holds no fields. Tests that touch preferences build their own TestEnvironment, and
// they count on it starting without earlier values: the root widget test expects the system mode
// although the test before it ends with light stored. The applied theme belongs to the whole
// program, so a test that draws with it applies it first.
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
    // Lays the text out as drawing would, so font fallback takes part and one text may give
    // several glyph runs from different fonts.
    void messageMarksHaveGlyphs() {
        QFETCH(QString, text);
        QTextLayout layout(text, QApplication::font());
        // Without a line the layout has no glyph runs, and the loop below would pass without
        // checking anything.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Glyph index 0 is the font's missing glyph, the box a reader would see.
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(text + QStringLiteral(" has a missing glyph in ") + run.rawFont().familyName()));
    }

    // Anything but the three exact names falls back to the system mode. Case is not folded and
    // spaces are not trimmed, and a value of another type, such as the list, is treated like an
    // unknown name.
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
        // A list has to be stored as a list: toString() on a variant with two strings gives empty
        // text, which would only repeat the "empty" row.
        if (stored.typeId() == QMetaType::QStringList)
            state::Preferences::setStringList("theme_mode", stored.toStringList());
        else if (stored.isValid())
            state::Preferences::setString("theme_mode", stored.toString());
        // Built after the preference is written, because the mode is compared straight after
        // construction with no separate call to load it.
        ThemeController controller;
        QCOMPARE(controller.state(), mode);
    }

    // Plays two program starts in one environment. The first controller is gone before the second
    // is built, so the light mode at the end can only come from the store.
    void setThemeIsStoredAndReadAtNextStart() {
        testsupport::TestEnvironment env;
        {
            ThemeController controller;
            QSignalSpy changed(&controller, &ThemeController::stateChanged);
            controller.setTheme(ThemeMode::dark);
            QCOMPARE(controller.state(), ThemeMode::dark);
            // The start mode is system, so choosing dark is one real change and gives one signal.
            QCOMPARE(changed.count(), 1);
            QCOMPARE(state::Preferences::getString("theme_mode"), std::optional<QString>("dark"));
            // Going back to system stores its name and does not remove the key.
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
        // The app and the test share this container, so a mode set through themeProvider below
        // reaches the very controller the app follows.
        state::ProviderContainer container;
        MondrelApp app(container);
        QCOMPARE(app.navigator()->routeNames(), QStringList{"/"});
        app.resize(1280, 720);
        app.show();
        // The overlay checked below counts as visible only while the window it lies in is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        // Compares addresses, so it must be the same theme object and not just equal colours.
        // themeFor() settles what system means here, so the test does not assume light or dark.
        QCOMPARE(&AppTheme::current(), &MondrelApp::themeFor(ThemeMode::system));
        QVERIFY(!app.themeTransition());

        // Another screen on the stack is re-themed too.
        QWidget* page = app.navigator()->pushNamed("/shop/units");
        container.read(themeProvider)->setTheme(ThemeMode::dark);
        // The new theme is in force as soon as setTheme returns; the fade only covers the change
        // and does not delay it.
        QCOMPARE(&AppTheme::current(), &AppTheme::darkTheme());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#020617"));
        QCOMPARE(page->palette().color(QPalette::Window), QColor("#020617"));
        QCOMPARE(page->palette().color(QPalette::WindowText), QColor("#F8FAFC"));

        // The old look fades out over 200 ms; driven here instead of waited for.
        QVariantAnimation* fade = app.themeTransition();
        // Checked before use, because the app gives null while no fade is running, as seen above.
        QVERIFY(fade);
        QCOMPARE(fade->duration(), 200);
        QCOMPARE(fade->state(), QAbstractAnimation::Running);
        auto* overlay = app.findChild<QLabel*>("ThemeFade");
        QVERIFY(overlay && overlay->isVisible());
        // Jumping to the full duration ends the animation at once, with no real waiting.
        fade->setCurrentTime(200);
        // Objects given to deleteLater() stay until their DeferredDelete event is handled. Sending
        // those events here removes the overlay without returning to an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!app.findChild<QLabel*>("ThemeFade"));
        QVERIFY(!app.themeTransition());

        container.read(themeProvider)->setTheme(ThemeMode::light);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#F8FAFC"));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor("#2563EB"));
        // The root navigator key and the root container outlive this test, while the app and its
        // navigator end with it. Both are emptied so that later tests do not meet leftovers.
        navigation::rootNavigatorKey().attach(nullptr);
        state::ProviderContainer::root().clear();
    }

    // Every colour the screens draw text in, on every background it is drawn on, reads at 4.5:1
    // or more in both themes.
    void textContrast_data() {
        // Each row is one pair of text and background, and the check itself knows nothing of
        // themes.
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        // Every theme gives 44 rows: 18 for six texts on three grounds, 13 fixed pairs and 13
        // chips, badges and stock levels, so 88 in all.
        for (const ThemeData* t : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
            // The prefix keeps the row names of the two themes apart.
            const QString theme = t->dark ? QStringLiteral("dark ") : QStringLiteral("light ");
            // Taken from the theme itself and not from the application, so no theme has to be
            // applied to collect the rows.
            const QPalette p = t->palette();
            const auto row = [&](const char* name, const QColor& text, const QColor& background) {
                QTest::newRow(qPrintable(theme + QLatin1String(name))) << text << background;
            };
            const std::pair<const char*, QColor> grounds[] = {
                {"screen", t->scaffoldBackground}, {"card", t->card}, {"surface", t->surface}};
            for (const auto& [ground, colour] : grounds) {
                const QByteArray g = QByteArray(" on ") + ground;
                row(QByteArray("body" + g), t->bodyMedium.color, colour);
                row(QByteArray("small body" + g), t->bodySmall.color, colour);
                row(QByteArray("on surface" + g), t->onSurface, colour);
                row(QByteArray("caption" + g), t->onSurfaceVariant, colour);
                row(QByteArray("primary text" + g), t->primaryText, colour);
                row(QByteArray("error text" + g), t->errorText, colour);
            }
            // From here on a text is paired only with the background it belongs to, not with all
            // three grounds.
            row("title on app bar", t->titleLarge.color, t->appBarBackground);
            row("app bar foreground", t->appBarForeground, t->appBarBackground);
            row("chosen row or chip", t->onSurface, t->selection);
            row("letter avatar", t->primaryText, t->primaryTint);
            row("primary button", t->onPrimary, t->primary);
            row("count badge", t->onError, t->error);
            row("snack bar", t->onSnackBar, t->snackBar);
            row("field text", p.color(QPalette::Text), p.color(QPalette::Base));
            row("field hint", p.color(QPalette::PlaceholderText), p.color(QPalette::Base));
            row("highlighted row", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight));
            row("button text", p.color(QPalette::ButtonText), p.color(QPalette::Button));
            row("tooltip", p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase));
            row("link", p.color(QPalette::Link), p.color(QPalette::Base));
            // The coloured chips and badges (account head types, user roles and states): the
            // ink on its tint over a card.
            const auto chip = [&](const QByteArray& name, const QColor& ink, double a) {
                // Contrast is measured between two opaque colours, so the see-through tint is
                // mixed with the card first, channel by channel. With a at 0.1, an ink channel of
                // 0 over a card channel of 1 gives 0.9.
                const QColor tint = QColor::fromRgbF(float(ink.redF() * a + t->card.redF() * (1 - a)),
                                                     float(ink.greenF() * a + t->card.greenF() * (1 - a)),
                                                     float(ink.blueF() * a + t->card.blueF() * (1 - a)));
                row(name, ink, tint);
            };
            for (const char* type : {"income", "expense", "asset", "liability", "other"})
                chip(QByteArray("account head chip ") + type, AccountHeadCard::typeColor(QString::fromLatin1(type), *t),
                     AccountHeadCard::chipTint);
            for (const char* role : {"shop_admin", "branch_admin", "staff"})
                chip(QByteArray("user role badge ") + role, UserItemDelegate::roleBadge(QString::fromLatin1(role), *t).color,
                     ThemeData::maxChipTint);
            // Stock levels are coloured text straight on the card, so they go through row() and
            // not chip().
            for (const double stock : {0.0, 3.0, 9.0})
                row(QByteArray("stock level ") + QByteArray::number(stock), StockItemDelegate::levelColor(stock, *t), t->card);
            for (const bool status : {true, false})
                chip(QByteArray("user status badge ") + (status ? "active" : "inactive"),
                     UserItemDelegate::statusBadge(status, *t).color, ThemeData::maxChipTint);
        }
    }
    void textContrast() {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        const double ratio = contrastRatio(text, background);
        // The unrounded ratio is compared, while the message shows two decimals: 4.496 fails and
        // is printed as 4.50.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
    }

    // The colours the screens give a text of their own (a kind's colour, a figure's sign, a
    // status) are drawn as ink for what is under them: on a theme's grounds they read at 4.5:1
    // or more, keep their hue, and stay as they are where they read already. A fill under a
    // text of fixed colour is deepened the same way.
    void inkForItsGround_data() {
        QTest::addColumn<QColor>("colour");
        // The counts 20 and 21 lie on either side of the step from a few pending to many. White
        // and black are the extremes: white cannot stay as it is on the light grounds, nor black
        // on the dark ones.
        const std::pair<const char*, QColor> colours[] = {
            {"sale card", saleCardStyle().accent},
            {"purchase card", purchaseCardStyle().accent},
            {"purchase return card", purchaseReturnCardStyle().accent},
            {"sale return card", saleReturnCardStyle().accent},
            {"report green", reports::ReportItemDelegate::green},
            {"report red", reports::ReportItemDelegate::red},
            {"report blue", reports::ReportItemDelegate::blue},
            {"report total green", reports::ReportScreen::green},
            {"report total red", reports::ReportScreen::red},
            {"synced", dashboardCardStatus(QStringLiteral("Sync"), 0).color},
            {"a few pending", dashboardCardStatus(QStringLiteral("Sync"), 20).color},
            {"many pending", dashboardCardStatus(QStringLiteral("Sync"), 21).color},
            {"manage", dashboardCardStatus(QStringLiteral("Sales"), std::nullopt).color},
            {"count failed", dashboardCardStatus(QStringLiteral("Sync"), std::nullopt, true).color},
            {"white", QColor(Qt::white)},
            {"black", QColor(Qt::black)}};
        for (const auto& [name, colour] : colours) QTest::newRow(name) << colour;
    }
    void inkForItsGround() {
        QFETCH(QColor, colour);
        const auto sameHue = [&colour](const QColor& ink) {
            // The hue of a nearly grey colour jumps with tiny changes, and a pure grey has none
            // (hsvHue() gives -1), so weak saturation on either side skips the comparison.
            // Saturation runs from 0 to 255.
            if (colour.hsvSaturation() < 40 || ink.hsvSaturation() < 20) return true; // greys have none to keep
            const int turn = std::abs(colour.hsvHue() - ink.hsvHue());
            // Hue is a circle of 360 degrees, so the shorter way round counts: 355 and 5 differ by
            // 350 one way but by 10 the other, which is within the 12 allowed.
            return std::min(turn, 360 - turn) <= 12;
        };
        for (const ThemeData* t : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
            // One ink has to serve all three grounds of the theme, since textInk() is not told
            // which one the text will stand on.
            const QColor ink = t->textInk(colour);
            bool readsAlready = true;
            for (const QColor& ground : {t->card, t->surface, t->scaffoldBackground}) {
                QVERIFY2(contrastRatio(ink, ground) >= 4.5, qPrintable(ink.name() + " on " + ground.name()));
                // Stays true only if the original colour reads on every ground. One that fails on
                // a single ground may be changed.
                readsAlready = readsAlready && contrastRatio(colour, ground) >= 4.5;
            }
            // A colour that reads already must come back exactly as it was, not merely close to
            // it.
            if (readsAlready) QCOMPARE(ink, colour);
            QVERIFY2(sameHue(ink), qPrintable(colour.name() + " became " + ink.name()));
        }
        // The same rules for readable(), which is given one background directly and takes no
        // theme.
        for (const QColor& against : {QColor(Qt::white), QColor("#020617")}) {
            const QColor shade = AppTheme::readable(colour, against);
            QVERIFY2(contrastRatio(shade, against) >= 4.5, qPrintable(shade.name() + " against " + against.name()));
            QVERIFY(sameHue(shade));
            if (contrastRatio(colour, against) >= 4.5) QCOMPARE(shade, colour);
        }
        // Texts on a surface that keeps its colour take the ink of the theme for it.
        QCOMPARE(&AppTheme::forGround(Qt::white), &AppTheme::lightTheme());
        // forGround() returns one of the two shared themes, so addresses are compared here as
        // well.
        QCOMPARE(&AppTheme::forGround(QColor("#020617")), &AppTheme::darkTheme());
    }

    // A primary button (Add Sale, Add Item, Save, a dialog's Add) shows the keyboard's focus
    // in both themes: a ring that reads beside its fill and beside the grounds it stands on,
    // and it keeps its size.
    void focusedPrimaryButtonShows_data() {
        // The own column is a style sheet set on the button itself. It is merged with the
        // program's sheet, so those rows check that the focus ring survives a button's own radius
        // and padding.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("own");
        QTest::newRow("light") << false << QString();
        QTest::newRow("dark") << true << QString();
        // A list's Add button shapes itself further.
        QTest::newRow("a list's Add, light") << false << "QPushButton { border-radius: 16px; padding: 0 20px; }";
        QTest::newRow("a list's Add, dark") << true << "QPushButton { border-radius: 16px; padding: 0 20px; }";
    }
    void focusedPrimaryButtonShows() {
        QFETCH(bool, dark);
        QFETCH(QString, own);
        const ThemeData& theme = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        AppTheme::apply(theme); // the program's style sheet, as the root widget sets it
        QWidget window;
        auto* other = new QPushButton("Cancel", &window);
        auto* button = new QPushButton("Add Sale", &window);
        // A style sheet selector on a property is evaluated when the widget is polished, so the
        // property is set before the window is first shown.
        button->setProperty("primary", true);
        button->setStyleSheet(own);
        // Both buttons start at the window's top left corner; this one moves down so that they do
        // not overlap.
        button->move(0, 40);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        // A widget has the keyboard focus only while its window is active, so the hasFocus()
        // checks depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Cancel holds the focus first, so that the plain picture surely shows the primary button
        // without it.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        const QSize size = button->size();
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        // A ring that added to the border or padding would make the button grow and shift its
        // neighbours.
        QCOMPARE(button->size(), size);
        const QImage focused = button->grab().toImage();
        // Catches a focus style that has no visible effect, before single pixels are looked at.
        QVERIFY(focused != plain);
        // The ring lies along the edge, at mid height, just inside the rounded corner.
        const QColor edge = focused.pixelColor(focused.width() / 2, 0);
        // Both samples are the middle pixel of the top row, well away from the rounded corners: it
        // shows the ring in the focused picture and the fill in the plain one.
        const QColor fill = plain.pixelColor(plain.width() / 2, 0);
        // The ring is a shape and not text, so 3:1 is asked for here and not the 4.5:1 of the
        // texts.
        for (const QColor& ground : {fill, theme.scaffoldBackground, theme.card})
            QVERIFY2(contrastRatio(edge, ground) >= 3.0, qPrintable(edge.name() + " beside " + ground.name()));
    }

    // Pins exact values, because the contrast tests would accept any other colour that still
    // reads.
    void themeColours() {
        const ThemeData& light = AppTheme::lightTheme();
        const ThemeData& dark = AppTheme::darkTheme();
        QCOMPARE(light.appBarBackground, QColor(Qt::white));
        QCOMPARE(light.appBarForeground, QColor("#0F172A"));
        QCOMPARE(dark.appBarBackground, QColor("#020617"));
        QCOMPARE(dark.appBarForeground, QColor("#F8FAFC"));
        QCOMPARE(dark.primary, QColor("#2563EB"));
        QCOMPARE(light.titleLarge.size, 18.0);
        QCOMPARE(dark.bodySmall.color, QColor("#CBD5E1"));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets, palettes and fonts used here need before
// any test runs.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
