/*
 * Loads and checks the server's language list and keeps the chosen language code in two places,
 * one in memory and one in the preferences. LanguageListController starts a fetch as it is created
 * and publishes the outcome, a list or an error, as its state. setLanguage writes both copies of
 * the code, while getLanguage reads only the stored one and currentLanguage only the one in
 * memory.
 */
#include "core/languages/language_service.h"

#include "core/api/api_client.h"
#include "core/state/preferences.h"

#include <QPointer>
#include <stdexcept>

namespace {
// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
QString& currentLanguageStorage() {
    static QString current = QStringLiteral("en");
    return current;
}
}  // namespace

AppLanguage AppLanguage::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) throw std::invalid_argument("language is not an object");
    const auto code = json.find("code");
    const auto name = json.find("name");
    if (code == json.end() || !code->is_string()) throw std::invalid_argument("language \"code\" is not a text");
    if (name == json.end() || !name->is_string()) throw std::invalid_argument("language \"name\" is not a text");
    return {QString::fromStdString(code->get<std::string>()), QString::fromStdString(name->get<std::string>())};
}

QCoro::Task<QList<AppLanguage>> LanguageService::fetchLanguages() {
    // Coroutine arguments are named values: GCC 12 may destroy a temporary twice.
    const QString path = QStringLiteral("/languages");
    const ApiClient::Json body = co_await ApiClient::instance().get(path);
    // The order matters: operator[] on a const object needs the key to exist, so contains() has to
    // be asked first.
    if (!body.is_object() || !body.contains("data") || !body["data"].is_array())
        throw std::invalid_argument("languages answer has no \"data\" list");
    QList<AppLanguage> languages;
    for (const auto& element : body["data"]) languages.append(AppLanguage::fromJson(element));
    co_return languages;
}

QCoro::Task<QString> LanguageService::getLanguage() {
    co_return state::Preferences::getString(preferenceKey).value_or(QStringLiteral("en"));
}

QCoro::Task<void> LanguageService::setLanguage(const QString& code) {
    // _setLanguage takes its text by value, so the coroutine owns its copy and does not depend on
    // the caller's string.
    const QString named = code;
    return _setLanguage(named);
}

// A QCoro task starts at once and this one awaits nothing, so both copies are written before
// setLanguage returns.
QCoro::Task<void> LanguageService::_setLanguage(QString code) {
    currentLanguageStorage() = code;
    state::Preferences::setString(preferenceKey, code);
    co_return;
}

QString LanguageService::currentLanguage() {
    return currentLanguageStorage();
}

const state::Provider<LanguageService> languageServiceProvider = state::Provider<LanguageService>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<LanguageService>(); }, "languageServiceProvider");

LanguageListController::LanguageListController(std::shared_ptr<LanguageService> service)
    : _service(std::move(service)) {
    // The returned task is dropped and the coroutine runs on without it, so construction does not
    // wait for the server.
    _load();
}

void LanguageListController::retryIfFailed() {
    if (!state().hasError()) return;
    setState(state::AsyncValue<QList<AppLanguage>>::loading());
    _load();
}

QCoro::Task<void> LanguageListController::_load() {
    // The controller may be destroyed while the request runs. `self` then turns null, and the
    // local copy of the service pointer keeps the service alive until the answer is in.
    QPointer<LanguageListController> self(this);
    auto service = _service;
    const auto fetch = [service] { return service->fetchLanguages(); };
    auto next = co_await state::AsyncValue<QList<AppLanguage>>::guard(fetch);
    // No member may be touched after the wait before this check.
    if (!self) co_return;
    setState(std::move(next));
}

const state::Provider<LanguageListController> languageProvider = state::Provider<LanguageListController>::keepAlive(
    [](state::ProviderContainer& c) { return std::make_shared<LanguageListController>(c.read(languageServiceProvider)); },
    "languageProvider");
