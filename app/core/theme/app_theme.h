#pragma once
// The program's light and dark look: colours, the three base text styles, and how a theme is
// applied to the whole program (an application palette plus one application style sheet).
//
// AppTheme::lightTheme() / darkTheme() are made at first use and kept. AppTheme::apply(theme)
// re-themes every widget at once; AppTheme::current() is the theme applied last (light before
// any). ThemeNotifier::instance() emits themeApplied() after each apply, for widgets that
// draw with theme colours themselves.
//
// Widgets pick up the theme through the palette; these object names get their look from the
// style sheet: "AppBar" (with "AppBarTitle"), "AppCard", "SnackBar", "Divider" (a QFrame line);
// a QPushButton with the property primary=true (set before it is shown) is filled with the
// primary colour.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>

class QWidget;

// A text style: size in logical pixels, weight (400 regular, 500 medium, 600 semi-bold), colour.
struct TextStyle {
    qreal size = 14;
    int weight = 400;
    QColor color;

    QFont font(const QFont& base = QFont()) const;
    // Sets the font and the text colour of `widget` (a label, a button, a line edit).
    void applyTo(QWidget* widget) const;
};

struct ThemeData {
    bool dark = false;
    QColor scaffoldBackground;
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor surface, onSurface, onSurfaceVariant;
    QColor background, onBackground;
    QColor appBarBackground, appBarForeground;
    QColor card;
    QColor divider;
    // Text colours beyond the scheme above, each readable at 4.5:1 or more on the card, the
    // surface and the screen background of its theme:
    QColor primaryText;  // figures, prices and links in the primary colour
    QColor primaryTint;  // a pale primary on the card (letter avatars), under primaryText
    QColor errorText;    // failure texts
    QColor selection;    // fill of a chosen row or chip, under on-surface text
    QColor snackBar, onSnackBar;
    TextStyle titleLarge;   // app bar titles
    TextStyle titleMedium;  // base of AppTextStyles::title
    TextStyle bodyMedium;
    TextStyle bodySmall;

    QPalette palette() const;
    QString styleSheet() const;
    // The colours of a count badge (white on the error red) as style-sheet entries.
    QString badgeCss() const;

    // `colour` as the ink of a text on this theme's grounds (the card, the surface and the
    // screen): itself where it reads at 4.5:1 or more on all three, else the nearest shade of
    // it that does (lighter on the dark theme, deeper on the light).
    QColor textInk(const QColor& colour) const;

    // Inks of the chips and badges whose colour says what they are (a type, a role, a
    // status): deep shades on the light theme and light ones on the dark, so that the text
    // reads at 4.5:1 or more on its own tint (up to `maxChipTint`) over a card.
    enum class Tone { green, red, blue, orange, purple, grey };
    QColor toneInk(Tone tone) const;
    static constexpr double maxChipTint = 0.15;
};

class AppTheme {
public:
    static const ThemeData& lightTheme();
    static const ThemeData& darkTheme();
    // Applies `theme` to the whole program (palette and style sheet) and announces it.
    static void apply(const ThemeData& theme);
    static const ThemeData& current();
    // Whether the desktop asks for dark colours, as far as Qt can tell (else false). Reads the
    // platform's palette the first time it is called, which must be before the first apply.
    static bool systemPrefersDark();

    // The least contrast of a text on what it is drawn on.
    static constexpr double leastContrast = 4.5;
    // The contrast ratio of two opaque colours as the web's accessibility guidelines define it
    // (1 for the same colour to 21 for black on white).
    static double contrast(const QColor& a, const QColor& b);
    // `colour`, or the nearest shade of it that reads at leastContrast or more against
    // `against`: deeper against a light colour, lighter against a dark one. For a text on a
    // ground of its own, and for a fill under a text whose colour is fixed.
    static QColor readable(const QColor& colour, const QColor& against);
    // The theme whose texts read on `ground`: the light one on a light ground, the dark one on
    // a dark ground.
    static const ThemeData& forGround(const QColor& ground);
    // For a surface that keeps `ground` in both themes (a white card on the dark screen):
    // every text on `surface` that has no colour of its own takes the text colour of the
    // theme for that ground, whatever the theme around it.
    static void keepGround(QWidget* surface, const QColor& ground);
    // Draws `widget`'s text in `ink`, through its own style sheet: a palette given before the
    // widget is first polished is replaced when the program's style sheet polishes it again.
    static void setInk(QWidget* widget, const QColor& ink);
};

class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    static ThemeNotifier& instance();

signals:
    void themeApplied();
};
