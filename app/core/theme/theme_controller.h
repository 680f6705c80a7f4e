#pragma once
// ThemeController: holds the theme mode (initially `system`) and keeps it in the preference
// "theme_mode". Reached through themeProvider, which keeps it for the program's life.
// The root widget watches it and re-themes the whole program at every change; the theme menus
// call setTheme.
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "core/theme/theme_mode.h"

class ThemeController : public state::StateNotifier<ThemeMode> {
    Q_OBJECT
public:
    static constexpr const char* preferenceKey = "theme_mode";

    // Starts in `system`, then takes the stored mode ("system", "light" or "dark", exactly);
    // any other stored text, none, or unreadable preferences leave `system`.
    ThemeController();

    // Switches to `mode` and stores its name. When the preferences cannot be opened the mode
    // stays as it is; a failed write is ignored (the mode in memory has changed already).
    void setTheme(ThemeMode mode);

private:
    void _loadTheme();
};

extern const state::Provider<ThemeController> themeProvider;
