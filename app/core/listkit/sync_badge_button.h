#pragma once
// SyncBadgeButton: the synchronisation button of a synchronised list's bar. A sync icon with,
// while the list has unsynchronised records, a small red circle at its top right corner
// showing their number in white bold 10-point digits. Its tooltip (and accessible name) is
// "Syncing..." while the list synchronises, else the list's own text ("Sync"). Pressing it
// opens the synchronisation console ("/sync") without waiting for it.
#include <QToolButton>

class QLabel;

namespace listkit {

class SyncBadgeButton : public QToolButton {
    Q_OBJECT
public:
    explicit SyncBadgeButton(QString idleTooltip = QStringLiteral("Sync"), QWidget* parent = nullptr);

    void setCount(int unsynced);
    void setSyncing(bool syncing);
    // The number shown, or empty when the badge is hidden.
    QString badgeText() const;

private:
    void _placeBadge();

    QString _idleTooltip;
    QLabel* _badge;
};

} // namespace listkit
