#pragma once
// "Restore Backup": lists a user's newest backups (restore icon and label per row); choosing a
// row closes it with that backup's "path", "Skip" or dismissing it closes it with none.
#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QListWidget;
class QPushButton;

class BackupDialog : public QDialog {
    Q_OBJECT
public:
    using Backups = QList<QMap<QString, QString>>;

    explicit BackupDialog(const Backups& backups, QWidget* parent = nullptr);

    // The chosen backup's path once a row was chosen.
    std::optional<QString> choice() const { return _choice; }
    QListWidget* list() const { return _list; }
    QPushButton* skipButton() const { return _skip; }

    // Shows the dialog over the window of `screen` without blocking the event loop and
    // completes with the choice when it closes (also when the window goes away).
    static QCoro::Task<std::optional<QString>> choose(QWidget* screen, Backups backups);

private:
    QListWidget* _list;
    QPushButton* _skip;
    std::optional<QString> _choice;
};

// Emits `closed` once the dialog it watches is gone; lives in the waiting coroutine.
class DialogCloseRelay : public QObject {
    Q_OBJECT
signals:
    void closed();
};
