#include "core/theme/app_theme.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>

#include <cmath>

namespace {

QString css(const QColor& c) { return c.name(QColor::HexRgb); }

// `top` at `alpha` laid over `under`, as one opaque colour.
QColor over(const QColor& top, qreal alpha, const QColor& under) {
    const auto mix = [alpha](int a, int b) { return qRound(a * alpha + b * (1 - alpha)); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

ThemeData makeLight() {
    ThemeData t;
    t.dark = false;
    t.scaffoldBackground = QColor("#F8FAFC");
    t.primary = QColor("#2563EB");
    t.onPrimary = QColor(Qt::white);
    t.secondary = QColor("#0EA5E9");
    t.onSecondary = QColor(Qt::black);
    t.error = QColor("#DC2626");
    t.onError = QColor(Qt::white);
    t.surface = QColor(Qt::white);
    t.onSurface = QColor(Qt::black);
    t.onSurfaceVariant = QColor("#49454F");
    t.background = QColor("#F8FAFC");
    t.onBackground = QColor(Qt::black);
    t.appBarBackground = QColor(Qt::white);
    t.appBarForeground = QColor("#0F172A");
    t.card = QColor(Qt::white);
    t.divider = QColor("#E2E8F0");
    // A deeper blue than the primary: the primary reads at under 4.5:1 on its own tints.
    t.primaryText = QColor("#1D4ED8");
    t.primaryTint = over(t.primary, 0.15, t.card);
    t.errorText = t.error;
    t.selection = QColor("#DBEAFE");
    t.snackBar = QColor("#1E293B");
    t.onSnackBar = QColor(Qt::white);
    t.titleLarge = {18, 600, QColor("#0F172A")};
    t.titleMedium = {16, 500, t.onSurface};
    t.bodyMedium = {14, 400, QColor("#0F172A")};
    t.bodySmall = {13, 400, QColor("#475569")};
    return t;
}

ThemeData makeDark() {
    ThemeData t;
    t.dark = true;
    t.scaffoldBackground = QColor("#020617");
    t.primary = QColor("#2563EB");
    // White, not black, on the primary and the error colour: black reads at about 4:1 there.
    t.onPrimary = QColor(Qt::white);
    t.secondary = QColor("#0EA5E9");
    t.onSecondary = QColor(Qt::black);
    t.error = QColor("#DC2626");
    t.onError = QColor(Qt::white);
    t.surface = QColor("#121212");
    t.onSurface = QColor(Qt::white);
    t.onSurfaceVariant = QColor("#CAC4D0");
    t.background = QColor("#020617");
    t.onBackground = QColor(Qt::white);
    t.appBarBackground = QColor("#020617");
    t.appBarForeground = QColor("#F8FAFC");
    t.card = QColor("#020617");
    t.divider = QColor("#020617");
    // The primary and the error colour are too dark for text on the dark backgrounds.
    t.primaryText = QColor("#60A5FA");
    t.primaryTint = over(t.primary, 0.15, t.card);
    t.errorText = QColor("#F87171");
    t.selection = QColor("#1E3A8A");
    t.snackBar = QColor("#E2E8F0");
    t.onSnackBar = QColor("#0F172A");
    t.titleLarge = {18, 600, QColor("#F8FAFC")};
    t.titleMedium = {16, 500, t.onSurface};
    t.bodyMedium = {14, 400, QColor("#F8FAFC")};
    t.bodySmall = {13, 400, QColor("#CBD5E1")};
    return t;
}

const ThemeData* g_current = nullptr;

} // namespace

QFont TextStyle::font(const QFont& base) const {
    QFont f(base);
    // Logical pixels at 96 dpi: 0.75 point each; keeps fractional sizes such as 17.25.
    f.setPointSizeF(size * 0.75);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

void TextStyle::applyTo(QWidget* widget) const {
    widget->setFont(font(widget->font()));
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

QPalette ThemeData::palette() const {
    QPalette p(surface, scaffoldBackground);  // button, window; the shades are derived
    const QColor text = bodyMedium.color;
    p.setColor(QPalette::Window, scaffoldBackground);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, scaffoldBackground);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, bodySmall.color);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, error);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::Link, primaryText);
    p.setColor(QPalette::ToolTipBase, dark ? surface : appBarForeground);
    p.setColor(QPalette::ToolTipText, dark ? onSurface : QColor(Qt::white));
    const QColor disabled = dark ? QColor("#64748B") : QColor("#94A3B8");
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

QString ThemeData::styleSheet() const {
    return QStringLiteral(
               "QWidget#AppBar { background: %1; }"
               "QWidget#AppBar QLabel#AppBarTitle { color: %2; font-size: 18px; font-weight: 600; }"
               "QWidget#AppBar QToolButton { color: %2; font-size: 18px; }"
               "QFrame#AppCard { background: %3; border-radius: 10px; }"
               "QFrame#Divider { color: %4; background: %4; border: none; max-height: 1px; }"
               "QLabel#SnackBar { background: %5; color: %6; border-radius: 4px; padding: 14px 16px; }"
               // The border is drawn in the fill until the button has the keyboard's focus, when
               // it rings it in the page's text colour, which reads on the fill and on the
               // grounds around it: the style's own focus frame is gone with the native look, and
               // the ring takes no room of its own.
               "QPushButton[primary=\"true\"] { background: %7; color: %8; border: 2px solid %7; border-radius: 8px;"
               " padding: 6px 14px; font-weight: 600; }"
               "QPushButton[primary=\"true\"]:disabled { background: %9; border-color: %9; }")
               .arg(css(appBarBackground), css(appBarForeground), css(card), css(divider), css(snackBar), css(onSnackBar),
                    css(primary), css(onPrimary), css(dark ? QColor("#1E3A8A") : QColor("#93C5FD"))) +
           QStringLiteral("QPushButton[primary=\"true\"]:focus { border-color: %1; }").arg(css(bodyMedium.color));
}

QString ThemeData::badgeCss() const {
    return QStringLiteral("background: %1; color: %2;").arg(css(error), css(onError));
}

const ThemeData& AppTheme::lightTheme() {
    static const ThemeData theme = makeLight();
    return theme;
}

const ThemeData& AppTheme::darkTheme() {
    static const ThemeData theme = makeDark();
    return theme;
}

QColor ThemeData::toneInk(Tone tone) const {
    switch (tone) {
    case Tone::green: return dark ? QColor(0x4A, 0xDE, 0x80) : QColor(0x16, 0x65, 0x34);
    case Tone::red: return dark ? QColor(0xF8, 0x71, 0x71) : QColor(0xB9, 0x1C, 0x1C);
    case Tone::blue: return dark ? QColor(0x60, 0xA5, 0xFA) : QColor(0x1D, 0x4E, 0xD8);
    case Tone::orange: return dark ? QColor(0xFB, 0x92, 0x3C) : QColor(0x9A, 0x34, 0x12);
    case Tone::purple: return dark ? QColor(0xC4, 0xB5, 0xFD) : QColor(0x5B, 0x21, 0xB6);
    case Tone::grey: break;
    }
    return dark ? QColor(0x9C, 0xA3, 0xAF) : QColor(0x4B, 0x55, 0x63);
}

QColor ThemeData::textInk(const QColor& colour) const {
    // The three grounds of a theme are all light or all dark: each step moves the same way.
    QColor ink = colour;
    for (const QColor& ground : {card, surface, scaffoldBackground}) ink = AppTheme::readable(ink, ground);
    return ink;
}

double AppTheme::contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppTheme::readable(const QColor& colour, const QColor& against) {
    if (contrast(colour, against) >= leastContrast) return colour;
    const QColor white(Qt::white), black(Qt::black);
    const QColor toward = contrast(white, against) >= contrast(black, against) ? white : black;
    // The hue mixed with white or black a percent at a time: the first shade that reads.
    for (int percent = 1; percent < 100; ++percent) {
        const QColor shade = over(toward, percent / 100.0, colour);
        if (contrast(shade, against) >= leastContrast) return shade;
    }
    return toward;
}

const ThemeData& AppTheme::forGround(const QColor& ground) {
    const ThemeData& light = lightTheme();
    const ThemeData& dark = darkTheme();
    return contrast(light.bodyMedium.color, ground) >= contrast(dark.bodyMedium.color, ground) ? light : dark;
}

void AppTheme::keepGround(QWidget* surface, const QColor& ground) {
    // Through a style sheet: under the program's style sheet a widget takes no palette from
    // its parent, but a style sheet's declarations reach every widget under it that has no
    // colour of its own.
    surface->setStyleSheet(QStringLiteral("color: %1;").arg(css(forGround(ground).bodyMedium.color)));
}

void AppTheme::setInk(QWidget* widget, const QColor& ink) {
    const QString sheet = QStringLiteral("color: %1;").arg(css(ink));
    if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

const ThemeData& AppTheme::current() { return g_current ? *g_current : lightTheme(); }

void AppTheme::apply(const ThemeData& theme) {
    (void)systemPrefersDark();  // read the desktop's palette before replacing it
    g_current = &theme;
    QApplication::setPalette(theme.palette());
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(theme.styleSheet());
    emit ThemeNotifier::instance().themeApplied();
}

bool AppTheme::systemPrefersDark() {
    static const bool dark = [] {
#ifdef Q_OS_WIN
        QSettings personalize(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                              QSettings::NativeFormat);
        const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
        if (light.isValid()) return light.toInt() == 0;
#endif
        // The platform's palette (a desktop theme plug-in gives a dark one in dark mode).
        const QPalette platform = QGuiApplication::palette();
        return platform.color(QPalette::Window).lightness() < platform.color(QPalette::WindowText).lightness();
    }();
    return dark;
}

ThemeNotifier& ThemeNotifier::instance() {
    static ThemeNotifier* notifier = new ThemeNotifier;
    return *notifier;
}
