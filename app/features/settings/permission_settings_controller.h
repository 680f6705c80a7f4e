#pragma once
// The state behind the role-permission settings: the shop's roles, the permissions of each
// role and which of them each role holds, read from the server when the screen opens and
// written back one role at a time.
//
//   GET  "/roles"                        {"data": [{"id", "name"}, ...]}
//   GET  "/roles/<id>/permissions"       {"data": {"permissions": [{"id", "key", "label"}], "assigned": [ids]}}
//   POST "/roles/<id>/permissions"       {"permissions": [ids]}
//
// Roles are read one after another; the first failure ends the loading. A role whose
// permissions were not read (its request failed, or loading ended before it) is marked so:
// the screen shows the failure and the role cannot be saved until a retry has loaded it, since
// saving it would send an empty list and wipe the role's permissions on the server.
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

struct RoleRecord {
    qint64 id = 0;
    QString name;
};

struct PermissionRecord {
    qint64 id = 0;
    std::optional<QString> key;
    QString label;
};

// Groups by the part of the key before the first "." (the whole key when it has none); a
// record without a key goes to "other". Groups keep the order of first occurrence.
QList<QPair<QString, QList<PermissionRecord>>> groupPermissions(const QList<PermissionRecord>& permissions);

class PermissionSettingsController : public QObject {
    Q_OBJECT
public:
    enum class LoadStatus { notLoaded, loading, loaded, failed };

    explicit PermissionSettingsController(QObject* parent = nullptr);

    bool isLoading() const { return _loading; }
    const QList<RoleRecord>& roles() const { return _roles; }
    // Why "/roles" could not be read; empty when it was.
    QString rolesError() const { return _rolesError; }
    QList<PermissionRecord> permissionsOf(qint64 roleId) const { return _permissions.value(roleId); }
    QList<qint64> assignedOf(qint64 roleId) const { return _assigned.value(roleId); }
    LoadStatus loadStatus(qint64 roleId) const { return _status.value(roleId, LoadStatus::notLoaded); }
    // Why the role's permissions are missing (its own failure, or the earlier one that ended
    // the loading); empty for a loaded role.
    QString loadError(qint64 roleId) const { return _loadErrors.value(roleId); }
    bool canSave(qint64 roleId) const { return loadStatus(roleId) == LoadStatus::loaded; }

    // Reads the roles, then each role's permissions in order. Never throws.
    QCoro::Task<void> loadRoles();
    // Reads (again) one role's permissions. Never throws.
    QCoro::Task<void> loadPermissions(qint64 roleId);

    void toggle(qint64 roleId, qint64 permissionId);
    void selectAll(qint64 roleId);
    void clearAll(qint64 roleId);

    // Sends the role's assigned set. Throws when the request fails, and std::logic_error
    // (sending nothing) when the role's permissions have not been loaded.
    QCoro::Task<void> save(qint64 roleId);

signals:
    void changed();

private:
    QCoro::Task<void> _loadPermissions(qint64 roleId);

    bool _loading = true;
    QList<RoleRecord> _roles;
    QString _rolesError;
    QMap<qint64, QList<PermissionRecord>> _permissions;
    QMap<qint64, QList<qint64>> _assigned;
    QMap<qint64, LoadStatus> _status;
    QMap<qint64, QString> _loadErrors;
};
