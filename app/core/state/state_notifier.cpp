/*
 * Turns an exception pointer into readable text and writes it to the log as a warning.
 */
#include "core/state/state_notifier.h"
#include "core/state/async_value.h"

namespace state {

StateNotifierBase::~StateNotifierBase() = default;

QString exceptionMessage(std::exception_ptr error) {
    if (!error) return {};
    try {
        // Rethrowing gives the held exception a type again, so the catch clauses can sort it.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void logListenerFailure(std::exception_ptr error) {
    qWarning().noquote() << "❌ LISTENER ERROR:" << exceptionMessage(error);
}

} // namespace state
