/*
 * Converts theme modes to and from their stored names and holds the chosen mode. The controller
 * reads the stored name once, while it is being constructed; later changes go through setTheme(),
 * which publishes the mode first and writes it second.
 */
#include "core/theme/theme_controller.h"
#include "core/state/preferences.h"

QString themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
    }
    // Reached for `system` and for a value outside the enum.
    return QStringLiteral("system");
}

std::optional<ThemeMode> themeModeFromName(const QString& name) {
    if (name == QLatin1String("light")) return ThemeMode::light;
    if (name == QLatin1String("dark")) return ThemeMode::dark;
    if (name == QLatin1String("system")) return ThemeMode::system;
    return std::nullopt;
}

const state::Provider<ThemeController> themeProvider = state::Provider<ThemeController>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<ThemeController>(); }, "themeProvider");

ThemeController::ThemeController() : StateNotifier(ThemeMode::system) { _loadTheme(); }

void ThemeController::_loadTheme() {
    // Read at once (the preferences are local), so the first frame already has the stored mode.
    try {
        if (auto stored = state::Preferences::getString(QString::fromLatin1(preferenceKey)))
            if (auto mode = themeModeFromName(*stored)) setState(*mode);
    } catch (const state::PreferencesError&) {
        // Preferences unavailable: keep the current mode.
    }
}

void ThemeController::setTheme(ThemeMode mode) {
    // Only a throw matters here, not the answer: it tells preferences that cannot be opened, where
    // the mode must stay, from a write that fails below, after the mode has changed.
    try {
        (void)state::Preferences::containsKey(QString::fromLatin1(preferenceKey));
    } catch (const state::PreferencesError&) {
        return;
    }
    setState(mode);
    try {
        state::Preferences::setString(QString::fromLatin1(preferenceKey), themeModeName(mode));
    } catch (const state::PreferencesError&) {
        // The outcome of the write is not observed.
    }
}
