#include "features/auth/auth_controller.h"

#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/sync/sync_activity.h"
#include "core/storage/secure_storage.h"
#include "features/auth/widgets/backup_dialog.h"
#include "features/auth/widgets/logout_question.h"

#include <plugins/secure_storage.h>

#include <QDir>
#include <QTimer>

#include <iostream>

namespace {

void log(const std::string& line) { std::cout << line << std::endl; }
std::string text(const QString& s) { return s.toStdString(); }

// A login cannot go on because the store holds another user's records that could not be saved.
class StoreTakeOverFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr const char* kTakeOverFailedText = "Could not save the previous user's local records; login stopped";

} // namespace

const state::Provider<AuthController> authControllerProvider = state::Provider<AuthController>::keepAlive(
    [](state::ProviderContainer&) {
        auto controller = std::make_shared<AuthController>();
        controller->build();
        return controller;
    },
    "authControllerProvider");

namespace {
// Core reads the session through this controller.
[[maybe_unused]] const bool kSessionNamed = (session::setSource([](state::ProviderContainer& c) -> std::shared_ptr<Session> {
                                                 return c.read(authControllerProvider);
                                             }),
                                             true);
} // namespace

AuthController::AuthController() : StateNotifier(AuthState::start()) {
    _chooser = [this](QWidget* screen, Backups backups) { return _showBackupDialog(screen, std::move(backups)); };
    _logoutQuestion = [](QWidget* screen, std::optional<int> unsent) { return askLogoutWithUnsent(screen, unsent); };
}

void AuthController::build() {
    QTimer::singleShot(0, this, [this] { _restoreUser(); });
}

std::optional<qint64> AuthController::storeOwner() {
    try {
        const auto value = state::Preferences::getString(QString::fromLatin1(kStoreOwnerKey));
        if (!value) return std::nullopt;
        bool ok = false;
        const qint64 id = value->toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AuthController::_setStoreOwner(std::optional<qint64> userId) {
    if (userId) state::Preferences::setString(QString::fromLatin1(kStoreOwnerKey), QString::number(*userId));
    else state::Preferences::remove(QString::fromLatin1(kStoreOwnerKey));
}

// ---- start-up ------------------------------------------------------------------------------

QCoro::Task<void> AuthController::_restoreUser() {
    QPointer<AuthController> self(this);
    try {
        const std::optional<UserModel> user = co_await SecureStorage::getUser<UserModel>();
        if (!self) co_return;
        if (!user) {
            setState(AuthState::signedOut());
            co_return;
        }
        if (!storeOwner()) _setStoreOwner(user->id);
        setState(state().copyWith({.isLoading = false, .initialized = true, .user = *user}));
        _refreshUserFromServer();
    } catch (const std::exception& e) {
        log("❌ RESTORE ERROR: " + std::string(e.what()));
        if (self) setState(AuthState::signedOut());
    }
}

QCoro::Task<void> AuthController::_refreshUserFromServer() {
    QPointer<AuthController> self(this);
    try {
        if (!state().user) co_return;
        // The refresh belongs to the session that is signed in now: it merges only while the
        // same user is signed in under the same token.
        const qint64 userId = state().user->id;
        const std::optional<QString> token = co_await SecureStorage::getToken();
        if (!self) co_return;
        const std::optional<UserModel> me = co_await _service.fetchMe();
        if (!self || !me) co_return;
        if (!state().user || state().user->id != userId) co_return;
        if (me->id != 0 && me->id != userId) co_return;
        if (co_await SecureStorage::getToken() != token) co_return;
        if (!self || !state().user || state().user->id != userId) co_return;

        const UserModel& current = *state().user;
        UserModel::Changes changes;
        changes.name = me->name;
        changes.email = me->email;
        changes.role = me->role;
        changes.permissions = me->permissions;
        if (me->shopId) changes.shopId = me->shopId;
        if (me->branchId) changes.branchId = me->branchId;
        if (me->shopName) changes.shopName = me->shopName;
        if (me->shopPhone) changes.shopPhone = me->shopPhone;
        if (me->shopEmail) changes.shopEmail = me->shopEmail;
        if (me->shopOwner) changes.shopOwner = me->shopOwner;
        if (me->shopAddress) changes.shopAddress = me->shopAddress;
        if (me->shopStatus) changes.shopStatus = me->shopStatus;
        const UserModel merged = current.copyWith(changes);

        co_await SecureStorage::saveUser(merged);
        if (!self || !state().user || state().user->id != userId) co_return;
        setState(state().copyWith({.user = merged}));
    } catch (const std::exception& e) {
        log("❌ REFRESH ERROR: " + std::string(e.what()));
    }
}

// ---- login ---------------------------------------------------------------------------------

QCoro::Task<void> AuthController::_takeOverStore(qint64 userId) {
    const std::optional<qint64> owner = storeOwner();
    if (!owner || *owner == userId) co_return;
    // Another user's records, possibly never synchronised: save them for their owner and
    // start the new session on an empty store.
    const ObjectBoxStore::BackupResult saved = co_await ObjectBoxStore::backup(*owner);
    if (saved.failed()) throw StoreTakeOverFailure("backup of user " + std::to_string(*owner) + "'s store failed");
    if (saved.folder) log("✅ Backup saved at: " + text(*saved.folder));
    if (!co_await ObjectBoxStore::clearAndReinit())
        throw StoreTakeOverFailure("the store of user " + std::to_string(*owner) + " could not be cleared");
    _setStoreOwner(std::nullopt);
}

QCoro::Task<void> AuthController::login(QPointer<QWidget> screen, QString email, QString password) {
    // A second submit (Enter while the first one runs) is ignored, and so is one while a
    // logout backs the store up and clears it.
    if (_loginRunning || _logoutRunning) co_return;
    _loginRunning = true;
    QPointer<AuthController> self(this);
    setState(state().copyWith({.isLoading = true}));
    try {
        // A synchronisation of the previous session ends (or is stopped) before this one begins.
        co_await SyncActivity::instance().waitForIdle();
        if (!self) co_return;
        const AuthService::LoginResult result = co_await _service.login(email, password);
        if (!self) co_return;
        co_await _takeOverStore(result.user.id);
        if (!self) co_return;
        // Token and user are stored only once both are known to be good.
        co_await SecureStorage::saveToken(result.token);
        co_await SecureStorage::saveUser(result.user);
        if (!self) co_return;
        _setStoreOwner(result.user.id);
        setState(state().copyWith({.isLoading = false, .initialized = true, .user = result.user}));
        co_await _offerBackups(screen, result.user.id);
        if (!self) co_return;
    } catch (const StoreTakeOverFailure& e) {
        log("❌ LOGIN ERROR: " + std::string(e.what()));
        if (!self) co_return;
        setState(state().copyWith({.isLoading = false, .error = QString::fromLatin1(kTakeOverFailedText)}));
    } catch (const ApiException& e) {
        log("❌ LOGIN ERROR: " + std::string(e.what()));
        if (!self) co_return;
        // Status 0: no answer came from the server. Only the answers that turn the credentials
        // down say so; any other answer is the server's own failure.
        const bool refusal = e.statusCode == 400 || e.statusCode == 401 || e.statusCode == 403 || e.statusCode == 422;
        const QString text = e.notSent            ? e.message
                             : e.statusCode == 0 ? QString::fromLatin1(kServerUnreachableText)
                             : refusal           ? QString::fromLatin1(kLoginFailedText)
                                                 : QString::fromLatin1(kServerProblemText);
        setState(state().copyWith({.isLoading = false, .error = text}));
    } catch (const LoginAnswerError& e) {
        log("❌ LOGIN ERROR: " + std::string(e.what()));
        if (!self) co_return;
        setState(state().copyWith({.isLoading = false, .error = QString::fromLatin1(kServerProblemText)}));
    } catch (const plugins::SecureStorageError& e) {
        log("❌ LOGIN ERROR: " + std::string(e.what()));
        if (!self) co_return;
        setState(state().copyWith({.isLoading = false, .error = QString::fromLatin1(kKeyringFailedText)}));
    } catch (const std::exception& e) {
        log("❌ LOGIN ERROR: " + std::string(e.what()));
        if (!self) co_return;
        setState(state().copyWith({.isLoading = false, .error = QString::fromLatin1(kLoginFailedText)}));
    }
    _loginRunning = false;
}

QCoro::Task<void> AuthController::_offerBackups(QPointer<QWidget> screen, qint64 userId) {
    QPointer<AuthController> self(this);
    const Backups backups = co_await ObjectBoxStore::getLast3Backups(userId);
    if (!self || backups.isEmpty() || !screen || !screen->isVisible()) co_return;

    const std::optional<QString> path = co_await _chooser(screen, backups);
    if (!self) co_return;
    if (!path) {
        log("⚠️ User skipped restore");
        co_return;
    }
    // The store may hold records of this user that were never synchronised (a 401 backs
    // nothing up): keep them in a backup of their own before the chosen one replaces them.
    const ObjectBoxStore::BackupResult saved = co_await ObjectBoxStore::backup(userId);
    if (!self) co_return;
    if (saved.failed()) {
        log("❌ Restore skipped: the current store could not be backed up");
        _notify(QStringLiteral("Restore skipped: your current records could not be backed up first"));
        co_return;
    }
    if (saved.folder) log("✅ Backup saved at: " + text(*saved.folder));
    const ObjectBoxStore::RestoreResult restored = co_await ObjectBoxStore::restore(*path);
    if (!self) co_return;
    if (restored) {
        log("✅ Restored backup: " + text(*path));
    } else if (restored.damaged) {
        log("❌ Restore failed, the backup is damaged: " + text(*path));
        _notify(QStringLiteral("Restore failed: the backup in %1 is damaged; your records were left as they were")
                    .arg(QDir::toNativeSeparators(*path)));
    } else {
        log("❌ Restore failed: " + text(*path));
        _notify(QStringLiteral("Restore failed: your records were left as they were"));
    }
}

QCoro::Task<std::optional<QString>> AuthController::_showBackupDialog(QWidget* screen, Backups backups) {
    co_return co_await BackupDialog::choose(screen, std::move(backups));
}

// ---- logout --------------------------------------------------------------------------------

QCoro::Task<void> AuthController::logout(QPointer<QWidget> screen) {
    if (_loginRunning || _logoutRunning) co_return;
    QPointer<AuthController> self(this);
    // Running until this coroutine ends, whichever way (a failure reaches the caller).
    _logoutRunning = true;
    emit logoutRunningChanged();
    struct Ended {
        QPointer<AuthController> controller;
        ~Ended() {
            if (!controller) return;
            controller->_logoutRunning = false;
            emit controller->logoutRunningChanged();
        }
    } const ended{self};
    // A running synchronisation sends and writes under this session: it ends (or, after the
    // cap, is stopped) before the session and the store go.
    co_await SyncActivity::instance().waitForIdle();
    if (!self) co_return;
    // Records not yet sent would leave with the store into the backup: the user may rather go
    // back and synchronise them first.
    const std::optional<int> unsent = ObjectBoxStore::unsentCount();
    if (unsent != 0) {
        QCoro::Task<bool> asking = _logoutQuestion(screen, unsent);
        const bool leave = co_await std::move(asking);
        if (!self) co_return;
        if (!leave) {
            log("↩️ Logout cancelled: records not sent yet");
            co_return;
        }
        log("⚠️ Logging out with records not sent yet: " + (unsent ? std::to_string(*unsent) : std::string("not counted")));
    }
    // With nobody signed in, the store's owner (if known) still gets the backup.
    const std::optional<qint64> owner = state().user ? std::optional<qint64>(state().user->id) : storeOwner();
    bool keepStore = false;
    if (owner) {
        try {
            const ObjectBoxStore::BackupResult saved = co_await ObjectBoxStore::backup(*owner);
            if (saved.folder) {
                log("✅ Backup saved at: " + text(*saved.folder));
            } else if (saved.failed()) {
                log("❌ Backup failed: no backup was made");
                keepStore = true;
            }
        } catch (const std::exception& e) {
            log("❌ Backup failed: " + std::string(e.what()));
            keepStore = true;
        }
        if (!self) co_return;
    }

    co_await SecureStorage::clear();
    if (!self) co_return;

    // Records that lie in no backup stay in the store, with their owner remembered, so that
    // nothing unsynchronised is lost.
    if (keepStore) {
        _notify(QStringLiteral("Backup failed: your local records were kept on this computer"));
    } else {
        const bool cleared = co_await ObjectBoxStore::clearAndReinit();
        if (!self) co_return;
        if (!cleared && owner) {
            keepStore = true;
            _notify(QStringLiteral("Your local records could not be cleared; they were kept on this computer"));
        }
    }

    state::Preferences::clear();
    if (keepStore) _setStoreOwner(owner);
    setState(AuthState::signedOut());
}
