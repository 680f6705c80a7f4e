#pragma once
// The language of a list's names and the language menu of its bar.
//
// SelectedLanguage: one list's choice of the language its names are shown in ("en" at
// first). Each list that shows names in several languages keeps its own provider of it for
// the program's life (productSelectedLanguageProvider, categorySelectedLanguageProvider).
//
// LanguageMenuButton: a language icon button whose menu lists the languages the server
// offers ("/languages"), in the server's order, the selected one marked with a check after
// its name. Its list asks for them (reload) when the screen opens; the button asks again
// after each change, never at a redraw. It stays hidden until an answer came and while the
// request fails. Choosing a language makes it the program's document language
// (LanguageService::setLanguage), reads it back and puts it into the list's choice.
#include "core/state/state_notifier.h"
#include "core/languages/language_service.h"

#include <QToolButton>

#include <memory>

class QMenu;

namespace listkit {

class SelectedLanguage : public state::StateNotifier<QString> {
    Q_OBJECT
public:
    SelectedLanguage() : StateNotifier(QStringLiteral("en")) {}
    void set(const QString& code) {
        if (code != state()) setState(code);
    }
};

class LanguageMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit LanguageMenuButton(std::shared_ptr<SelectedLanguage> selected, QWidget* parent = nullptr);

    // Asks the server for the languages; the latest request's answer wins. Never throws.
    QCoro::Task<void> reload();
    const QList<AppLanguage>& languages() const { return _languages; }
    QMenu* languageMenu() const { return _menu; }
    // Chooses `code` as the menu does; completes when the choice is stored and shown.
    QCoro::Task<void> choose(QString code);

private:
    void _rebuildMenu();

    std::shared_ptr<SelectedLanguage> _selected;
    QMenu* _menu;
    QList<AppLanguage> _languages;
    int _request = 0; // answers of older requests are dropped
};

} // namespace listkit
