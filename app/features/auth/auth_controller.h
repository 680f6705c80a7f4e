#pragma once
// The session controller: restores the stored user at start-up (refreshing it from "/me" in the
// background), signs users in (offering to restore one of their last three local backups, and
// any older one that holds records not yet sent) and out (asking first while records are not
// yet sent, and backing the local store up for its owner).
//
// The local store may hold records that were never synchronised; they belong to the user who
// wrote them, remembered in the preference "store_owner_id". A login by somebody else first
// backs the store up for its owner and clears it, so that the new session never pushes another
// user's records; a logout whose backup failed keeps the store (and its owner) in place.
#include "core/auth/session.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/auth/auth_service.h"
#include "features/auth/auth_state.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AuthController : public state::StateNotifier<AuthState>, public Session {
    Q_OBJECT
public:
    using Backups = QList<QMap<QString, QString>>;
    // Shows the backups over `screen` and completes with the chosen "path", or none.
    using BackupChooser = std::function<QCoro::Task<std::optional<QString>>(QWidget* screen, Backups backups)>;
    // Asks over `screen` whether to log out while `unsent` records (none: they could not be
    // counted) are not yet sent; completes with true to log out.
    using LogoutQuestion = std::function<QCoro::Task<bool>(QWidget* screen, std::optional<int> unsent)>;

    // The texts of a failed login: the server refused it (its own message never reaches the
    // user), the server failed (a 5xx, a redirect, an answer that is no login answer), no
    // answer came (no connection, a time-out), or the secure store failed. A request the client
    // would not send shows the client's own reason (it names the setting to change, or the
    // server whose certificate is not trusted).
    static constexpr const char* kLoginFailedText = "Invalid email or password";
    static constexpr const char* kServerProblemText = "The server had a problem. Please try again later.";
    static constexpr const char* kServerUnreachableText = "Cannot reach the server. Check the connection and try again.";
    static constexpr const char* kKeyringFailedText = "The secure storage (keyring) is locked or unavailable.";
    static constexpr const char* kStoreOwnerKey = "store_owner_id";

    AuthController();

    // Starts the restore of the stored session (on the next turn of the event loop, so that
    // whoever made the controller is listening when the state changes).
    void build();

    // Signs in with the texts as given. Ignored while another login or a logout runs. Never
    // fails: a failure ends in the state's `error`. `screen` hosts the backup dialog and must
    // still be shown for it to appear.
    QCoro::Task<void> login(QPointer<QWidget> screen, QString email, QString password);
    bool isLoginRunning() const { return _loginRunning; }

    // Ends the session. Ignored while a login or another logout runs: the backup it makes keeps
    // the store closed while the event loop turns. Failures of the secure store or of the
    // preferences reach the caller. While records of the store are not yet sent (counted once a
    // running synchronisation has ended; ObjectBoxStore::unsentCount), it first asks
    // over `screen` whether to log out; "go back" leaves the session and the store as they were
    // (the state keeps its user).
    QCoro::Task<void> logout(QPointer<QWidget> screen = nullptr);
    bool isLogoutRunning() const { return _logoutRunning; }

    // Texts the user must be told (a backup or restore that failed), taken once by the screen
    // that shows them.
    QStringList takeNotices() { return std::exchange(_notices, {}); }

    // Tests replace the dialog; the default shows the "Restore Backup" dialog.
    void setBackupChooser(BackupChooser chooser) { _chooser = std::move(chooser); }
    // Tests replace the question; the default shows the "Records not sent" dialog.
    void setLogoutQuestion(LogoutQuestion question) { _logoutQuestion = std::move(question); }

    // The id of the user whose records the local store holds, if known.
    static std::optional<qint64> storeOwner();

    // The session as core reads it (this controller is the program's Session).
    SessionState sessionState() const override { return state().toSession(); }
    state::StateNotifierBase& sessionNotifier() override { return *this; }

signals:
    // A logout began or ended (isLogoutRunning); the session state itself does not change
    // until it ends.
    void logoutRunningChanged();

private:
    QCoro::Task<void> _restoreUser();
    QCoro::Task<void> _refreshUserFromServer();
    QCoro::Task<std::optional<QString>> _showBackupDialog(QWidget* screen, Backups backups);
    QCoro::Task<void> _offerBackups(QPointer<QWidget> screen, qint64 userId);
    QCoro::Task<void> _takeOverStore(qint64 userId);
    static void _setStoreOwner(std::optional<qint64> userId);
    void _notify(const QString& text) { _notices << text; }

    AuthService _service;
    BackupChooser _chooser;
    LogoutQuestion _logoutQuestion;
    bool _loginRunning = false;
    bool _logoutRunning = false;
    QStringList _notices;
};

// The one session controller of the program; kept for the program's life.
extern const state::Provider<AuthController> authControllerProvider;
