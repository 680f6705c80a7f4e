#pragma once
// The theme menu: an icon button (tooltip "Theme") whose icon shows the current theme mode and
// whose items "System", "Light" and "Dark" set it through ThemeController.
#include <QToolButton>

#include <memory>

class ThemeController;

class ThemeMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit ThemeMenuButton(QWidget* parent = nullptr);
    // Redraws the icon for the current mode (called on theme changes).
    void refresh();

private:
    std::shared_ptr<ThemeController> _theme;
};
