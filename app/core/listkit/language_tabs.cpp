/*
 * Edits a record's names with one field per language, stacked behind the form's tabs.
 * setLanguages() and setFallback() both lead to _show(), which makes missing fields and keeps
 * _languages in tab order, so that a tab's index finds its language and thereby its field.
 * _original stays as given: it fills new fields and supplies the names of languages not shown when
 * names() gathers the result.
 */
#include "core/listkit/language_tabs.h"

#include "core/listkit/form_field.h"
#include "core/listkit/form_shell.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/spoken_message.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

namespace listkit {

namespace {
const QString kEnglish = QStringLiteral("en");
}

LanguageTabs::LanguageTabs(FormShell* shell, QString labelStem, jsonio::Translations original, QWidget* parent)
    : QWidget(parent), _shell(shell), _labelStem(std::move(labelStem)), _original(std::move(original)),
      _stack(new QStackedWidget(this)), _notice(new widgets::TextLabel(this)) {
    setObjectName(QStringLiteral("LanguageTabs"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _notice->setObjectName(QStringLiteral("LanguagesUnavailable"));
    _notice->setWordWrap(true);
    AppTextStyles::bind(_notice, AppTextStyles::Kind::error);
    _notice->hide();
    widgets::markSpoken(_notice);
    column->addWidget(_notice);
    // A stacked layout counts as growing both ways, which would hand a tall form's spare
    // height to the inputs (the label drifting away from its field): the stack keeps its
    // own height.
    _stack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(_stack);
    QTabBar* tabs = _shell->tabBar();
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        // A tab bar reports -1 when it has no current tab.
        if (index < 0 || index >= _languages.size()) return;
        if (FormField* f = _fields.value(_languages.at(index).code)) {
            _stack->setCurrentWidget(f);
            // Focus moves only when the field is really on screen, so a tab change before the form
            // is shown takes no focus.
            if (f->isVisible()) f->input()->setFocus();
        }
    });
}

void LanguageTabs::setLanguages(const QList<AppLanguage>& languages) {
    _fallback = false;
    widgets::showSpoken(_notice, QString());
    _show(languages);
}

// English comes first, then the record's other codes, each standing in for its own name: a record
// with "en" and "ml" gets the tabs "English" and "ml".
void LanguageTabs::setFallback() {
    QList<AppLanguage> languages{{kEnglish, QStringLiteral("English")}};
    for (const auto& [code, name] : _original.entries()) {
        Q_UNUSED(name);
        if (code != kEnglish) languages.append({code, code});
    }
    _fallback = true;
    // Spoken as it comes, not again as the languages are read again and fail alike.
    widgets::showSpoken(_notice, kLanguagesUnavailable, widgets::Spoken::whenNew);
    _show(languages);
}

void LanguageTabs::_show(const QList<AppLanguage>& languages) {
    for (const AppLanguage& language : languages) {
        FormField* f = _fields.value(language.code);
        // Fields are looked up by code and never removed, so text typed before a second call
        // survives it.
        if (!f) {
            f = FormField::text(QString(), _stack);
            f->lineEdit()->setText(_original.value(language.code).value_or(QString()));
            _fields.insert(language.code, f);
            _stack->addWidget(f);
        }
        // Set on each call because the name can change while the field stays: "(ml)" from the
        // fallback becomes "(Malayalam)" once the server answers.
        QString label = _labelStem + QStringLiteral(" (") + language.name + QLatin1Char(')');
        if (language.code == kEnglish) label += QStringLiteral(" *");
        f->setLabel(label);
    }
    QTabBar* tabs = _shell->tabBar();
    // Compared before _languages is overwritten. Unchanged tabs are left alone, which keeps the
    // user's current tab.
    const bool sameTabs = _languages == languages && tabs->count() == languages.size();
    _languages = languages;
    if (!sameTabs) {
        // Without the block, removing and adding tabs would run the currentChanged handler midway,
        // switching fields and moving focus. The stack is therefore set by hand below.
        const QSignalBlocker block(tabs);
        while (tabs->count() > 0) tabs->removeTab(0);
        for (const AppLanguage& language : languages) tabs->addTab(widgets::literalAmpersands(language.name));
        tabs->setCurrentIndex(0);
    }
    tabs->setVisible(!languages.isEmpty());
    if (!languages.isEmpty()) {
        const int index = qBound(0, tabs->currentIndex(), int(languages.size()) - 1);
        _stack->setCurrentWidget(_fields.value(languages.at(index).code));
    }
}

bool LanguageTabs::validate() {
    FormField* english = nullptr;
    // Searches the languages on show, not _fields, which may still hold an English field from an
    // earlier list.
    for (const AppLanguage& language : _languages)
        if (language.code == kEnglish) english = _fields.value(kEnglish);
    if (!english) return true; // no English offered: no name is required
    if (!english->lineEdit()->text().trimmed().isEmpty()) {
        english->setError(QString());
        return true;
    }
    english->setError(kEnglishRequired);
    // The tab comes forward before the focus is set, as an input on a hidden page cannot take it.
    for (int i = 0; i < _languages.size(); ++i)
        if (_languages.at(i).code == kEnglish) _shell->tabBar()->setCurrentIndex(i);
    english->input()->setFocus();
    return false;
}

jsonio::Translations LanguageTabs::names() const {
    jsonio::Translations out;
    QSet<QString> shown;
    for (const AppLanguage& language : _languages) {
        // Marked as shown even if its text is blank; otherwise the loop below would bring a
        // cleared name back. With en, ml and ta on record, en and ml shown and ml cleared, the
        // result holds en and ta.
        shown.insert(language.code);
        const FormField* f = _fields.value(language.code);
        const QString text = f ? f->lineEdit()->text().trimmed() : QString();
        if (!text.isEmpty()) out.insert(language.code, text);
    }
    // Names in languages the form does not show are the record's still.
    for (const auto& [code, name] : _original.entries())
        if (!shown.contains(code)) out.insert(code, name);
    return out;
}

// isHidden() looks at the notice's own flag, so the text is returned even while the form itself is
// not on screen.
QString LanguageTabs::noticeText() const { return _notice->isHidden() ? QString() : _notice->text(); }

} // namespace listkit
