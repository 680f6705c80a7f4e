/*
 * Works out the text styles of screens from the current theme and the width of the asking widget's
 * window, and can tie a style to a widget. Each style starts from one of the theme's base styles
 * and gets its own size times the scale, some also a weight or colour. A StyleBinding made by
 * bind() fetches its style afresh each time it applies it.
 */
#include "core/theme/app_text_styles.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Re-applies a text style to its widget when the widget's window is resized or the theme changes.
class StyleBinding : public QObject {
public:
    // As the widget's child the binding is deleted with it, which also ends its connection to the
    // notifier.
    StyleBinding(QWidget* widget, AppTextStyles::Kind kind) : QObject(widget), _widget(widget), _kind(kind) {
        widget->installEventFilter(this);
        connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, this, &StyleBinding::apply);
        watchWindow();
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _widget && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
            watchWindow();
            apply();
        } else if (watched == _window && event->type() == QEvent::Resize) {
            apply();
        }
        return false;
    }

private:
    void watchWindow() {
        QWidget* w = _widget->window();
        if (w == _window) return;
        if (_window) _window->removeEventFilter(this);
        _window = w;
        if (_window && _window != _widget) _window->installEventFilter(this);
    }
    // applyTo() causes font and palette change events; eventFilter() does not act on those, so
    // they do not lead back here.
    void apply() {
        if (_widget) AppTextStyles::style(_kind, _widget).applyTo(_widget);
    }

    QPointer<QWidget> _widget;
    QPointer<QWidget> _window;
    AppTextStyles::Kind _kind;
};

// `size` replaces the theme's size: a title in a window 1440 wide gets 15 × 1.15 = 17.25, whatever
// titleMedium holds. `base` is a copy, so the shared theme is not altered.
TextStyle scaled(TextStyle base, qreal size, const QWidget* context) {
    base.size = size * AppTextStyles::_scale(context);
    return base;
}

} // namespace

// Widest first, as the first match wins: 900 gives 1.05, 899 gives 1.0.
qreal AppTextStyles::scaleForWidth(int width) {
    if (width >= 1400) return 1.15;
    if (width >= 900) return 1.05;
    if (width >= 600) return 1.0;
    return 0.95;
}

qreal AppTextStyles::_scale(const QWidget* context) {
    if (!context) return 1.0;
    return scaleForWidth(context->window()->width());
}

TextStyle AppTextStyles::title(const QWidget* context) {
    TextStyle s = scaled(AppTheme::current().titleMedium, 15, context);
    s.weight = 600;
    return s;
}

TextStyle AppTextStyles::body(const QWidget* context) { return scaled(AppTheme::current().bodyMedium, 14, context); }

TextStyle AppTextStyles::subtitle(const QWidget* context) { return scaled(AppTheme::current().bodySmall, 13, context); }

TextStyle AppTextStyles::error(const QWidget* context) {
    TextStyle s = scaled(AppTheme::current().bodySmall, 13, context);
    s.weight = 500;
    s.color = AppTheme::current().errorText;
    return s;
}

TextStyle AppTextStyles::caption(const QWidget* context) {
    TextStyle s = scaled(AppTheme::current().bodySmall, 12, context);
    s.color = AppTheme::current().onSurfaceVariant;
    return s;
}

TextStyle AppTextStyles::style(Kind kind, const QWidget* context) {
    switch (kind) {
    case Kind::title: return title(context);
    case Kind::body: return body(context);
    case Kind::subtitle: return subtitle(context);
    case Kind::error: return error(context);
    case Kind::caption: return caption(context);
    }
    return body(context);
}

void AppTextStyles::bind(QWidget* widget, Kind kind) { new StyleBinding(widget, kind); }
