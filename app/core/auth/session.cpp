/*
 * Keeps one process-wide source function, which setSource replaces and read calls with the given
 * container.
 */
#include "core/auth/session.h"

#include <stdexcept>

namespace {
session::Source& source() {
    // Built on first use, so setSource can run during another file's static initialisation.
    static session::Source s;
    return s;
}
} // namespace

namespace session {

void setSource(Source s) { source() = std::move(s); }

std::shared_ptr<Session> read(state::ProviderContainer& container) {
    if (!source()) throw std::logic_error("no session source: the auth feature is not loaded");
    return source()(container);
}

} // namespace session
