#pragma once
// SyncScreen ("/sync"): the synchronisation console. One card per synchronised kind, in the
// run order, with its last synchronisation, its pending changes (or that they could not be
// counted) and, while it synchronises, its progress; "Sync All" runs every kind through
// SyncAllRunner and ends with a snack bar.
//
// The console holds the fourteen list controllers while it is shown and redraws whenever one
// of them publishes a state (and a few times a second while one synchronises, so that the
// progress line moves). A kind whose slot is still empty shows "Not yet available".
#include "core/sync/syncable_list.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QToolButton;

// One kind's card.
class SyncCard : public QWidget {
    Q_OBJECT
public:
    SyncCard(SyncKind kind, QWidget* parent = nullptr);

    SyncKind kind() const { return _kind; }
    // Shows the state of `list`, or "Not yet available" when it is null.
    void showList(const SyncableList* list);

    QString lastSyncLine() const;
    QString pendingLine() const;
    // Empty while the kind is not synchronising.
    QString progressLine() const;
    bool isAvailable() const { return _available; }

private:
    SyncKind _kind;
    bool _available = false;
    QLabel* _lastSync = nullptr;
    QLabel* _pending = nullptr;
    QProgressBar* _progress = nullptr;
    QLabel* _progressText = nullptr;
};

class SyncScreen : public QWidget {
    Q_OBJECT
public:
    explicit SyncScreen(QWidget* parent = nullptr);

    const QList<SyncCard*>& syncCards() const { return _cards; }
    // The changes waiting in every kind; none when a kind could not count them.
    std::optional<int> pendingTotal() const;
    QString badgeText() const;
    QToolButton* syncAllButton() const { return _syncAllButton; }

    // Runs "Sync All" (what the button does); completes when the run ends. Ignored while a
    // run is under way.
    QCoro::Task<void> syncAll();

private:
    void _refresh();
    static QCoro::Task<void> _syncAll(QPointer<SyncScreen> screen, std::vector<std::shared_ptr<SyncableList>> lists);

    std::vector<std::shared_ptr<SyncableList>> _lists;
    QList<SyncCard*> _cards;
    QToolButton* _syncAllButton = nullptr;
    QLabel* _badge = nullptr;
    QTimer _progressTimer;
};
