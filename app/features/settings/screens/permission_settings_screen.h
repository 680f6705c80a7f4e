#pragma once
// PermissionSettingsScreen ("/settings/permissions", behind "permissions.manage"): grants and
// withdraws the permissions of each role of the shop. The roles are read when the screen
// opens; each role card expands to its permission chips, grouped by area and filtered by the
// search text, with "Select All", "Clear All" and "Save" for that role.
//
// A role whose permissions could not be read shows the failure and a "Retry" button, and its
// "Save" stays disabled until it has been read. A failed save shows a message.
//
// Every change rebuilds the cards; the keyboard stays on the control it was on (a header, a
// permission, "Select All", "Clear All", "Save"), in the new card.
#include "features/settings/permission_settings_controller.h"

#include <QPointer>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

class PermissionSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit PermissionSettingsScreen(QWidget* parent = nullptr);

    PermissionSettingsController& controller() { return *_controller; }
    bool isLoadingShown() const;
    QLineEdit* searchField() const { return _search; }
    // Expands or collapses a role's card (what a click on its header does).
    void setExpanded(qint64 roleId, bool expanded);

private:
    void _rebuild();
    QWidget* _roleCard(qint64 roleId, const QString& name, const QHash<qint64, QString>& failuresShown);
    QWidget* _groupSection(qint64 roleId, const QString& group, const QList<PermissionRecord>& permissions);
    static QCoro::Task<void> _save(QPointer<PermissionSettingsScreen> screen, qint64 roleId);

    PermissionSettingsController* _controller = nullptr;
    QStackedLayout* _pages = nullptr;
    QWidget* _spinnerPage = nullptr;
    QWidget* _content = nullptr;
    QLineEdit* _search = nullptr;
    QLabel* _rolesError = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QSet<qint64> _expanded;
    QHash<qint64, QString> _failuresShown; // each role's load failure the cards show
};
