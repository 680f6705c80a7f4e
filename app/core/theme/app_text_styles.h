#pragma once
// AppTextStyles: the text styles of screens, scaled by the width of the asking widget's window
// and coloured by the current theme:
//   title    15 × scale, weight 600 (names)
//   body     14 × scale (detail lines)
//   subtitle 13 × scale (secondary lines)
//   error    13 × scale, weight 500, error colour (failure texts)
//   caption  12 × scale, muted colour (small lines, chips)
// scale: 1.15 from 1400 logical pixels of window width, 1.05 from 900, 1.0 from 600, else 0.95.
//
// A style is taken when a widget is drawn or built; bind() keeps a label's style current when
// its window is resized or the theme changes:
//   AppTextStyles::bind(nameLabel, AppTextStyles::Kind::title);
#include "core/theme/app_theme.h"

class QWidget;

class AppTextStyles {
public:
    enum class Kind { title, body, subtitle, error, caption };

    static TextStyle title(const QWidget* context);
    static TextStyle body(const QWidget* context);
    static TextStyle subtitle(const QWidget* context);
    static TextStyle error(const QWidget* context);
    static TextStyle caption(const QWidget* context);
    static TextStyle style(Kind kind, const QWidget* context);

    // The scale for a window `width` logical pixels wide.
    static qreal scaleForWidth(int width);
    // The scale for the window of `context` (its own width when it has no window yet).
    static qreal _scale(const QWidget* context);

    // Applies `kind` to `widget` now and again whenever its window is resized or the theme changes.
    static void bind(QWidget* widget, Kind kind);
};
