/*
 * Loads the roles and their permissions from the server, holds the ticked permission ids of each
 * role, and sends them back on save. Roles are read first, then each role's permissions in turn,
 * with a status and an error text kept per role. Ticking changes only the local lists and
 * announces it through changed(); nothing reaches the server before save. The controller may be
 * destroyed while a load is waiting, so the loading coroutines check for that after each wait.
 */
#include "features/settings/permission_settings_controller.h"

#include "core/api/api_client.h"
#include "core/state/async_value.h"

#include <QPointer>
#include <cstdio>
#include <stdexcept>

namespace {

using Json = ApiClient::Json;

void logLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    // Flushed at once, so that the line is not held back in a buffer when the output goes to a
    // pipe or file.
    std::fflush(stdout);
}

// Refuses rather than converts: 3 passes, while 3.5, "3" and null throw with the field's name in
// the message.
qint64 wholeNumber(const Json& value, const char* what) {
    if (!value.is_number_integer()) throw std::invalid_argument(std::string(what) + " is not a whole number");
    return value.get<qint64>();
}

QString text(const Json& value, const char* what) {
    if (!value.is_string()) throw std::invalid_argument(std::string(what) + " is not a text");
    return QString::fromStdString(value.get<std::string>());
}

QString rolePath(qint64 roleId) {
    return QStringLiteral("/roles/") + QString::number(roleId) + QStringLiteral("/permissions");
}

QString errorText(std::exception_ptr error) {
    return state::exceptionMessage(error);
}

}  // namespace

QList<QPair<QString, QList<PermissionRecord>>> groupPermissions(const QList<PermissionRecord>& permissions) {
    QList<QPair<QString, QList<PermissionRecord>>> groups;
    for (const PermissionRecord& p : permissions) {
        // The group is the part before the first dot: "sales.view" goes under "sales", a key
        // without a dot is its own group, and no key means "other".
        const QString group = p.key ? p.key->section(QLatin1Char('.'), 0, 0) : QStringLiteral("other");
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == group; });
        // Groups keep the order in which they first appear, and permissions keep theirs inside
        // each group.
        if (it == groups.end()) {
            groups.append({group, {p}});
        } else {
            it->second.append(p);
        }
    }
    return groups;
}

PermissionSettingsController::PermissionSettingsController(QObject* parent) : QObject(parent) {}

QCoro::Task<void> PermissionSettingsController::loadRoles() {
    // Becomes null when the controller is deleted, which can happen during any co_await below; no
    // member may be touched before it is checked.
    QPointer<PermissionSettingsController> self(this);
    _loading = true;
    emit changed();
    QList<RoleRecord> roles;
    try {
        const QString path = QStringLiteral("/roles");  // named: GCC 12 may destroy a temporary twice
        const Json body = co_await ApiClient::instance().get(path);
        if (!self) co_return;
        // An answer without "data", or with null there, counts as an empty list of roles; any
        // other type is an error.
        const Json data = body.is_object() && body.contains("data") ? body["data"] : Json::array();
        if (!data.is_null() && !data.is_array()) throw std::invalid_argument("roles \"data\" is not a list");
        if (data.is_array()) {
            for (const Json& r : data) {
                if (!r.is_object()) throw std::invalid_argument("a role is not an object");
                // A missing field is read as null, which the helpers then reject by name.
                roles.append({wholeNumber(r.value("id", Json()), "role id"), text(r.value("name", Json()), "role name")});
            }
        }
    } catch (...) {
        if (!self) co_return;
        _rolesError = errorText(std::current_exception());
        logLine(QStringLiteral("❌ ROLES ERROR: ") + _rolesError);
        _loading = false;
        emit changed();
        co_return;
    }
    // Assigned only once every role has decoded, so a failed reload leaves the previous list in
    // place.
    _roles = roles;
    for (const RoleRecord& role : roles) _status[role.id] = LoadStatus::notLoaded;

    QString failure;
    for (const RoleRecord& role : roles) {
        // The first failure ends the reading. With roles 1, 2 and 3 and a failure at 2, role 1
        // stays loaded, 2 keeps its own error, and 3 is marked failed without a request.
        if (!failure.isEmpty()) {
            // Loading ended at an earlier role: this one was never read.
            _status[role.id] = LoadStatus::failed;
            _loadErrors[role.id] = QStringLiteral("loading stopped at an earlier failure (") + failure + QStringLiteral(")");
            continue;
        }
        co_await _loadPermissions(role.id);
        if (!self) co_return;
        if (_status.value(role.id) == LoadStatus::failed) failure = _loadErrors.value(role.id);
    }
    _loading = false;
    emit changed();
}

QCoro::Task<void> PermissionSettingsController::loadPermissions(qint64 roleId) {
    QPointer<PermissionSettingsController> self(this);
    co_await _loadPermissions(roleId);
    if (self) emit changed();
}

// Does not emit changed() itself: loadRoles and loadPermissions do so when they are done. Errors
// do not leave it either; they end up in the role's status and error text, which is how loadRoles
// notices them.
QCoro::Task<void> PermissionSettingsController::_loadPermissions(qint64 roleId) {
    QPointer<PermissionSettingsController> self(this);
    _status[roleId] = LoadStatus::loading;
    // Drops the error of an earlier try, so that it does not linger beside a successful reload.
    _loadErrors.remove(roleId);
    try {
        const QString path = rolePath(roleId);
        const Json body = co_await ApiClient::instance().get(path);
        if (!self) co_return;
        // Stricter than the role list: here a missing "data" is a failure, not an empty answer.
        if (!body.is_object() || !body.contains("data") || !body["data"].is_object())
            throw std::invalid_argument("permissions answer has no \"data\"");
        const Json& data = body["data"];
        QList<PermissionRecord> permissions;
        // A missing or null list means none, for the permissions and the assigned ids alike.
        if (data.contains("permissions") && !data["permissions"].is_null()) {
            if (!data["permissions"].is_array()) throw std::invalid_argument("\"permissions\" is not a list");
            for (const Json& p : data["permissions"]) {
                if (!p.is_object()) throw std::invalid_argument("a permission is not an object");
                PermissionRecord record;
                record.id = wholeNumber(p.value("id", Json()), "permission id");
                if (p.contains("key") && !p["key"].is_null()) record.key = text(p["key"], "permission key");
                record.label = text(p.value("label", Json()), "permission label");
                permissions.append(record);
            }
        }
        QList<qint64> assigned;
        if (data.contains("assigned") && !data["assigned"].is_null()) {
            if (!data["assigned"].is_array()) throw std::invalid_argument("\"assigned\" is not a list");
            for (const Json& id : data["assigned"]) {
                const qint64 value = wholeNumber(id, "assigned id");
                // Repeated ids are dropped: 4, 4, 7 becomes 4, 7.
                if (!assigned.contains(value)) assigned.append(value);
            }
        }
        // Stored only after both lists have decoded, so a bad answer does not leave new
        // permissions beside old ticks.
        _permissions[roleId] = permissions;
        _assigned[roleId] = assigned;
        _status[roleId] = LoadStatus::loaded;
    } catch (...) {
        if (!self) co_return;
        _status[roleId] = LoadStatus::failed;
        _loadErrors[roleId] = errorText(std::current_exception());
        logLine(QStringLiteral("❌ ROLE PERMISSIONS ERROR: ") + _loadErrors[roleId]);
    }
}

// Ticks the permission if it was not ticked and unticks it otherwise. A role with no list yet gets
// an empty one first.
void PermissionSettingsController::toggle(qint64 roleId, qint64 permissionId) {
    QList<qint64>& set = _assigned[roleId];
    if (set.contains(permissionId))
        set.removeAll(permissionId);
    else
        set.append(permissionId);
    emit changed();
}

// Replaces the ticks with the ids of the role's loaded permissions; an assigned id that is not
// among them is dropped.
void PermissionSettingsController::selectAll(qint64 roleId) {
    QList<qint64> ids;
    for (const PermissionRecord& p : _permissions.value(roleId)) {
        if (!ids.contains(p.id)) ids.append(p.id);
    }
    _assigned[roleId] = ids;
    emit changed();
}

void PermissionSettingsController::clearAll(qint64 roleId) {
    _assigned[roleId] = {};
    emit changed();
}

// Sends the whole ticked list, not just the changes. As a coroutine it delivers its errors, the
// refusal below included, to whoever awaits the task; it sets no status or error text.
QCoro::Task<void> PermissionSettingsController::save(qint64 roleId) {
    if (!canSave(roleId)) throw std::logic_error("the role's permissions have not been loaded");
    Json body = Json::object();
    // Starts as an array so that a role with nothing ticked sends an empty list and not null.
    body["permissions"] = Json::array();
    for (qint64 id : _assigned.value(roleId)) body["permissions"].push_back(id);
    // Named for the same reason as the path in loadRoles.
    const QString path = rolePath(roleId);
    co_await ApiClient::instance().post(path, std::move(body));
}
