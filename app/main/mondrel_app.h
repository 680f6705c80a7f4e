#pragma once
// MondrelApp: the root widget. It holds the root navigator (attached to rootNavigatorKey) with
// the program's route table, opens "/" and follows the theme mode of themeProvider: every
// change re-themes the whole program at once, with a 200 ms cross-fade from the old look.
#include "core/theme/theme_mode.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVariantAnimation;
struct ThemeData;

namespace navigation {
class Navigator;
}
namespace state {
class ProviderContainer;
}

class MondrelApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int themeTransitionMilliseconds = 200;

    explicit MondrelApp(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~MondrelApp() override;

    navigation::Navigator* navigator() const { return _navigator; }
    // The theme shown for `mode` (system: the desktop's choice, else light).
    static const ThemeData& themeFor(ThemeMode mode);
    // The running cross-fade of a theme change, or null.
    QVariantAnimation* themeTransition() const;

private:
    void applyTheme(bool animate);

    navigation::Navigator* _navigator;
    ThemeMode _mode = ThemeMode::system;
    QPointer<QLabel> _fadeOverlay;
    QPointer<QVariantAnimation> _transition;
};
