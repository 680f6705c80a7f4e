/*
 * Builds the root widget and switches its theme while the program runs. The constructor applies
 * the current theme before it opens the first page. Later changes arrive through the watch
 * callback, which stores the mode and calls applyTheme; that takes a picture of the old look
 * before the new theme is applied.
 */
#include "main/mondrel_app.h"
#include "main/route_table.h"

#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

MondrelApp::MondrelApp(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _navigator(new navigation::Navigator(appmain::routeTable(), this)) {
    setObjectName(QStringLiteral("MondrelApp"));
    // Default-constructed QLocale objects use US English from here on, whatever the system's
    // language is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);
    // The session-expiry handler set during start-up finds the navigator through this key and does
    // nothing while the key has none.
    navigation::rootNavigatorKey().attach(_navigator);

    // The callback keeps a plain pointer to the container, which therefore has to outlive this
    // subscription.
    auto theme = container.watch(themeProvider, this, [this, c = &container] {
        _mode = c->read(themeProvider)->state();
        applyTheme(true);
    });
    _mode = theme->state();
    // No fade: the widget is still under construction, so there is no old look to show.
    applyTheme(false);

    _navigator->pushNamed(QStringLiteral("/"));
}

MondrelApp::~MondrelApp() = default;

const ThemeData& MondrelApp::themeFor(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return AppTheme::lightTheme();
    case ThemeMode::dark: return AppTheme::darkTheme();
    case ThemeMode::system: break;
    }
    // Reached only for the system mode; the desktop's preference is asked for on each call.
    return AppTheme::systemPrefersDark() ? AppTheme::darkTheme() : AppTheme::lightTheme();
}

QVariantAnimation* MondrelApp::themeTransition() const { return _transition; }

void MondrelApp::applyTheme(bool animate) {
    const ThemeData& next = themeFor(_mode);
    // Compares addresses, so two separate themes with equal contents would count as a change.
    const bool changes = &next != &AppTheme::current();
    if (animate && changes && isVisible() && !size().isEmpty()) {
        // Cross-fade: a picture of the old look lies on top and fades out over the new one.
        const QPixmap before = grab();
        // If a fade is still running, the picture above already includes it half faded, so the new
        // fade starts from what is on screen. Deleting the old overlay also deletes its animation.
        delete _fadeOverlay.data();
        auto* overlay = new widgets::TextLabel(this);
        overlay->setObjectName(QStringLiteral("ThemeFade"));
        // Clicks reach the pages below during the fade.
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        overlay->setPixmap(before);
        overlay->setGeometry(rect());
        auto* opacity = new QGraphicsOpacityEffect(overlay);
        opacity->setOpacity(1.0);
        overlay->setGraphicsEffect(opacity);
        overlay->show();
        overlay->raise();
        auto* fade = new QPropertyAnimation(opacity, "opacity", overlay);
        fade->setDuration(themeTransitionMilliseconds);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        // The effect and the animation belong to the overlay and go with it. Both QPointers then
        // turn null, which is how themeTransition reports that no fade is running.
        connect(fade, &QAbstractAnimation::finished, overlay, &QObject::deleteLater);
        _fadeOverlay = overlay;
        _transition = fade;
        fade->start();
    }
    // Runs with or without a fade, and only after the picture was taken.
    AppTheme::apply(next);
}
