/*
 * Keeps a tool button's icon and style in step with the theme, and offers a menu that changes the
 * mode. A menu choice only tells the controller; the redraw comes back through the callbacks
 * registered in the constructor, which lead to refresh(). That method takes the mode from the
 * controller and the colours from the current theme.
 */
#include "features/auth/widgets/theme_menu_button.h"

#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"

#include <QMenu>

ThemeMenuButton::ThemeMenuButton(QWidget* parent, IconColor iconColor)
    : QToolButton(parent), _iconColor(std::move(iconColor)) {
    // Calling an empty std::function throws, so the fallback must be in place before the first
    // refresh().
    if (!_iconColor)
        _iconColor = [](const ThemeData& theme) { return theme.dark ? QColor(Qt::white) : theme.onPrimary; };
    setObjectName(QStringLiteral("ThemeMenuButton"));
    setToolTip(QStringLiteral("Theme"));
    setAccessibleName(QStringLiteral("Theme"));
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    auto* menu = new QMenu(this);
    const std::pair<const char*, ThemeMode> items[] = {
        {"System", ThemeMode::system}, {"Light", ThemeMode::light}, {"Dark", ThemeMode::dark}};
    for (const auto& [label, mode] : items) {
        // The mode is captured by value because the action runs long after the loop and its array
        // are gone.
        menu->addAction(QString::fromLatin1(label), this, [this, mode = mode] {
            if (_theme) _theme->setTheme(mode);
        });
    }
    setMenu(menu);
    // The mode decides which icon is shown and the applied theme its colour, so changes of either
    // are listened to.
    _theme = state::ProviderContainer::root().watch(themeProvider, this, [this] { refresh(); });
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, this, &ThemeMenuButton::refresh);
    refresh();
}

void ThemeMenuButton::refresh() {
    // Without a controller the mode counts as system, which shows "brightness_auto".
    const ThemeMode mode = _theme ? _theme->state() : ThemeMode::system;
    const QString name = mode == ThemeMode::dark    ? QStringLiteral("dark_mode")
                         : mode == ThemeMode::light ? QStringLiteral("light_mode")
                                                    : QStringLiteral("brightness_auto");
    setProperty("modeIcon", name);
    const ThemeData& theme = AppTheme::current();
    // One colour serves both the icon and the focus border, where name() writes it as #rrggbb
    // without alpha.
    const QColor iconColor = _iconColor(theme);
    setIcon(widgets::materialIcon(name, iconColor));
    // The keyboard's focus is a ring in the icon's colour, which reads on whatever ground the
    // icon does (a light tint alone vanishes on a light bar), drawn in a border the button always
    // takes, so that it keeps its size.
    setStyleSheet(QStringLiteral("QToolButton#ThemeMenuButton { background: transparent; border: 2px solid transparent; "
                                 "border-radius: 18px; padding: 4px; }"
                                 "QToolButton#ThemeMenuButton:hover, QToolButton#ThemeMenuButton:focus "
                                 "{ background: rgba(255, 255, 255, 48); }"
                                 "QToolButton#ThemeMenuButton:focus { border-color: %1; }"
                                 "QToolButton#ThemeMenuButton::menu-indicator { image: none; width: 0; }")
                      .arg(iconColor.name()));
}
