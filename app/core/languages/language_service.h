#pragma once
// Document languages: the list the server offers and the user's current choice, a value of
// the whole process that the list kit, the previews and the feature forms all read (so it
// lives in core).
//
// The choice is kept in the preference "app_language" ("en" when none is stored) and, for the
// current run, in LanguageService::currentLanguage(), which setLanguage() sets together with
// the preference. The run starts with "en"; the stored choice is not read back into it at
// start-up (readers that want the stored one call getLanguage()).
// Product and category names are looked up by code with English as the fallback through
// jsonio::Translations::getName.
#include "core/state/async_value.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

struct AppLanguage {
    QString code;  // "en", "ml", "kn"
    QString name;  // shown in language menus

    // Both "code" and "name" must be texts; anything else throws std::invalid_argument.
    static AppLanguage fromJson(const nlohmann::ordered_json& json);
    bool operator==(const AppLanguage&) const = default;
};

class LanguageService {
public:
    static inline const QString preferenceKey = QStringLiteral("app_language");

    // GET "/languages": the "data" list in the server's order. Catches nothing: a failed
    // request, a "data" that is not a list or an element that is not a language object fails
    // the whole call.
    QCoro::Task<QList<AppLanguage>> fetchLanguages();

    // The stored language code, or "en" when none is stored.
    static QCoro::Task<QString> getLanguage();
    // Makes `code` current at once, then stores it; completes when it is stored.
    static QCoro::Task<void> setLanguage(const QString& code);
    // The current document language of this run.
    static QString currentLanguage();

private:
    static QCoro::Task<void> _setLanguage(QString code);
};

// One LanguageService over the program's HTTP client, kept for the program's life.
extern const state::Provider<LanguageService> languageServiceProvider;

// The language list as an asynchronous value: loading until the first answer, then the list,
// kept for the rest of the run. A failure is not kept for good: retryIfFailed() (which every
// form that needs the languages calls when it opens) asks the server again, so a program
// started offline gets the languages once the server answers.
class LanguageListController : public state::StateNotifier<state::AsyncValue<QList<AppLanguage>>> {
    Q_OBJECT
public:
    explicit LanguageListController(std::shared_ptr<LanguageService> service);

    // After a failure: back to loading and asks again. Otherwise does nothing.
    void retryIfFailed();

private:
    QCoro::Task<void> _load();
    std::shared_ptr<LanguageService> _service;
};

extern const state::Provider<LanguageListController> languageProvider;
