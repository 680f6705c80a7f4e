#pragma once
// SyncHeader: the line above a synchronised list. While the list synchronises, a progress bar
// that moves in 300 ms to current / total (0 when total is 0) above "Syncing <current> /
// <total> <noun>"; otherwise a clock icon and "Last sync: " with the list's last-sync text.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPropertyAnimation;

namespace listkit {

class SyncHeader : public QWidget {
    Q_OBJECT
public:
    explicit SyncHeader(QString noun, QWidget* parent = nullptr);

    void showSyncing(int current, int total);
    void showLastSync(const QString& lastSyncText);
    // Whether the bar moves to a new value in 300 ms (the default) or stands there at once.
    void setAnimated(bool animated) { _animated = animated; }

    // The text line shown ("Syncing 2 / 5 products" or "Last sync: Never synced").
    QString text() const;
    bool isShowingProgress() const;
    QProgressBar* progressBar() const { return _bar; }

private:
    QString _noun;
    bool _animated = true;
    QProgressBar* _bar;
    QPropertyAnimation* _animation;
    QLabel* _clock;
    QLabel* _text;
};

} // namespace listkit
