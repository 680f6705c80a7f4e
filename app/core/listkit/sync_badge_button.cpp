/*
 * Lays a small label over the corner of a tool button. `setCount` fills, places and shows or hides
 * that label, `setSyncing` changes only the button's texts, and a click goes to the navigator that
 * holds the button.
 */
#include "core/listkit/sync_badge_button.h"

#include "core/format/formats.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"

#include <QLabel>
#include "core/widgets/text_label.h"

namespace listkit {

SyncBadgeButton::SyncBadgeButton(QString idleTooltip, QWidget* parent)
    : QToolButton(parent), _idleTooltip(std::move(idleTooltip)), _badge(new widgets::TextLabel(this)) {
    setObjectName(QStringLiteral("SyncBadgeButton"));
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setFixedSize(44, 40);
    // The icon is made in the theme's colour, so it has to be made again whenever a theme is
    // applied.
    const auto paintIcon = [this] {
        setIcon(widgets::materialIcon(QStringLiteral("sync"), AppTheme::current().appBarForeground));
    };
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, this, paintIcon);
    paintIcon();
    _badge->setObjectName(QStringLiteral("SyncBadge"));
    QFont font = _badge->font();
    font.setPointSize(10);
    font.setBold(true);
    _badge->setFont(font);
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setStyleSheet(AppTheme::current().badgeCss() + QStringLiteral(" border-radius: 8px; padding: 0 4px;"));
    // Mouse events over the badge go to the button beneath it.
    _badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    _badge->hide();
    setSyncing(false);
    connect(this, &QToolButton::clicked, this, [this] {
        // Opened on top of the list, not awaited: the list does not reload when it closes.
        if (auto* nav = navigation::Navigator::of(this)) nav->pushNamed(QStringLiteral("/sync"));
    });
}

void SyncBadgeButton::setCount(int unsynced) {
    // Screen readers hear the count with the button: "Sync data, 3 not synced".
    setAccessibleDescription(unsynced > 0 ? QStringLiteral("%1 not synced").arg(unsynced) : QString());
    // Zero and negative counts both remove the badge.
    if (unsynced <= 0) {
        _badge->hide();
        _badge->clear();
        return;
    }
    _badge->setText(formats::countBadgeText(unsynced));
    // Placed after the text is set, because the width comes from it.
    _placeBadge();
    _badge->show();
}

void SyncBadgeButton::setSyncing(bool syncing) {
    const QString tip = syncing ? QStringLiteral("Syncing...") : _idleTooltip;
    setToolTip(tip);
    setAccessibleName(tip);
}

// isHidden tells whether the badge itself was hidden, so the answer holds even before the window
// is shown.
QString SyncBadgeButton::badgeText() const { return _badge->isHidden() ? QString() : _badge->text(); }

void SyncBadgeButton::_placeBadge() {
    _badge->adjustSize();
    const int h = 16;
    // At least as wide as high, so a short count stays round. Wider text grows to the left: 22 px
    // in the 44 px button starts at x = 20, leaving 2 px at the right.
    const int w = qMax(h, _badge->sizeHint().width());
    _badge->setGeometry(width() - w - 2, 2, w, h);
}

} // namespace listkit
