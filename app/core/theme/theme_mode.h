#pragma once
// The theme mode the user chose: follow the desktop, or always light, or always dark.
// Stored under the preference "theme_mode" by its name: "system", "light" or "dark".
#include <QString>

#include <optional>

enum class ThemeMode { system, light, dark };

QString themeModeName(ThemeMode mode);
// The mode of an exact, case-sensitive name; nullopt for any other text.
std::optional<ThemeMode> themeModeFromName(const QString& name);
