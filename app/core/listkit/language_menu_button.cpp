/*
 * Runs the language menu through two coroutines. reload() fetches the languages, shows or hides
 * the button and rebuilds the menu; choose() stores a code, puts the stored value into the shared
 * choice, whose change signal rebuilds the menu, and then reloads. Either may resume after the
 * button is destroyed, so both test a QPointer before touching members again.
 */
#include "core/listkit/language_menu_button.h"

#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"

#include <QMenu>
#include <QPointer>
#include <QDebug>
#include "core/widgets/text_label.h"

namespace listkit {

LanguageMenuButton::LanguageMenuButton(std::shared_ptr<SelectedLanguage> selected, QWidget* parent)
    : QToolButton(parent), _selected(std::move(selected)), _menu(new QMenu(this)) {
    setObjectName(QStringLiteral("LanguageMenuButton"));
    setToolTip(QStringLiteral("Language"));
    setAccessibleName(QStringLiteral("Language"));
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setFixedSize(44, 40);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(_menu);
    // The icon is made in a fixed colour, so it has to be made again when the theme changes.
    const auto paintIcon = [this] {
        setIcon(widgets::materialIcon(QStringLiteral("translate"), AppTheme::current().appBarForeground));
    };
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, this, paintIcon);
    paintIcon();
    // Nothing stands in the bar until the languages are known.
    hide();
    connect(_selected.get(), &state::StateNotifierBase::stateChanged, this, [this] { _rebuildMenu(); });
}

QCoro::Task<void> LanguageMenuButton::reload() {
    QPointer<LanguageMenuButton> self(this);
    const int request = ++_request;
    auto service = state::ProviderContainer::root().read(languageServiceProvider);
    QList<AppLanguage> languages;
    bool failed = false;
    try {
        languages = co_await service->fetchLanguages();
    } catch (...) {
        // Only noted here: members may not be touched until the check below has passed.
        failed = true;
    }
    // `self` is tested first because _request belongs to the button. If requests 1 and 2 overlap
    // and 1 answers last, 1 no longer equals _request and is dropped.
    if (!self || request != _request) co_return;
    if (failed) {
        _languages.clear();
        hide(); // a failed request hides the menu; names keep their language
    } else {
        _languages = std::move(languages);
        show();
    }
    _rebuildMenu();
}

QCoro::Task<void> LanguageMenuButton::choose(QString code) {
    QPointer<LanguageMenuButton> self(this);
    // A copy of the shared pointer, so the choice can still be set if the button goes during the
    // waits.
    auto selected = _selected;
    try {
        co_await LanguageService::setLanguage(code);
        const QString stored = co_await LanguageService::getLanguage();
        selected->set(stored);
    } catch (...) {
        qWarning().noquote() << "Language change failed:" << state::exceptionMessage(std::current_exception());
        co_return;
    }
    if (!self) co_return;
    co_await reload();
}

void LanguageMenuButton::_rebuildMenu() {
    _menu->clear();
    const QString current = _selected->state();
    for (const AppLanguage& language : _languages) {
        const QString label = language.code == current ? language.name + QStringLiteral("  ✓") : language.name;
        QAction* action = _menu->addAction(widgets::literalAmpersands(label));
        action->setData(language.code);
        // The code is captured by value, since a reload replaces _languages. Dropping the task
        // does not stop it: QCoro tasks start at once and run on.
        connect(action, &QAction::triggered, this, [this, code = language.code] {
            QCoro::Task<void> started = choose(code);
            Q_UNUSED(started);
        });
    }
}

} // namespace listkit
