#pragma once
// The theme menu: an icon button (tooltip "Theme") whose icon shows the current theme mode and
// whose items "System", "Light" and "Dark" set it through ThemeController.
#include <QColor>
#include <QToolButton>

#include <functional>
#include <memory>

class ThemeController;
struct ThemeData;

class ThemeMenuButton : public QToolButton {
    Q_OBJECT
public:
    // The icon's colour for the current theme; by default the one for a coloured header
    // (white in the dark theme, the primary's foreground in the light one).
    using IconColor = std::function<QColor(const ThemeData&)>;
    explicit ThemeMenuButton(QWidget* parent = nullptr, IconColor iconColor = {});
    // Redraws the icon for the current mode (called on theme changes).
    void refresh();

private:
    std::shared_ptr<ThemeController> _theme;
    IconColor _iconColor;
};
