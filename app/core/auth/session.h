#pragma once
// What the core layer knows of the session: whether the stored session is still being looked
// at, and the signed-in user's id, role, permission keys and shop fields (the permissions and
// the documents' headings read them). The session itself belongs to the auth feature, whose
// controller is this Session; the feature names its provider here when the module loads
// (session::setSource), so core reads the session without knowing the feature.
#include "core/state/provider.h"
#include "core/state/state_notifier.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct SessionUser {
    qint64 id = 0;
    QString role;
    QStringList permissions;
    std::optional<QString> shopName;
    std::optional<QString> shopPhone;
    std::optional<QString> shopEmail;
    std::optional<QString> shopAddress;
};

struct SessionState {
    bool isLoading = true;
    bool initialized = false;
    std::optional<SessionUser> user;
};

class Session {
public:
    virtual ~Session() = default;
    virtual SessionState sessionState() const = 0;
    // Emits stateChanged() at every change of the session.
    virtual state::StateNotifierBase& sessionNotifier() = 0;
};

namespace session {

using Source = std::function<std::shared_ptr<Session>(state::ProviderContainer&)>;

// Called once by the auth feature when the module loads.
void setSource(Source source);
// The session held by `container` (made at the first read, like any provider's object).
// Throws std::logic_error when no feature has named the session.
std::shared_ptr<Session> read(state::ProviderContainer& container);

} // namespace session
