#pragma once
// LanguageTabs: the names of a record in each document language, one input per language
// behind the form's tab row (FormShell::tabBar), as the product and category forms edit them.
//
// The inputs are made the first time a language is seen and keep their text while tabs
// change and lists rebuild. Only the English input ("en") is required: a blank one shows
// "English name required" under it and brings its tab forward, whichever tab was showing.
//
// When the server's languages cannot be read the form still works: fallback() offers "en"
// and every language the record already names, with a line saying the languages could not be
// read. names() keeps the record's names in languages that are not shown, so a form that
// shows fewer languages never wipes a name; a shown input that was cleared removes its name.
#include "core/json/translations.h"
#include "core/languages/language_service.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace listkit {

class FormField;
class FormShell;

class LanguageTabs : public QWidget {
    Q_OBJECT
public:
    // `labelStem`: "Product Name" gives labels "Product Name (English) *", "Product Name (Malayalam)".
    LanguageTabs(FormShell* shell, QString labelStem, jsonio::Translations original, QWidget* parent = nullptr);

    void setLanguages(const QList<AppLanguage>& languages);
    // The languages could not be read: "en" and the record's own codes, with the notice.
    void setFallback();
    bool isFallback() const { return _fallback; }

    // Applies the English rule; false (with the message shown) when the name is missing.
    bool validate();
    // The names to save (see above).
    jsonio::Translations names() const;

    FormField* field(const QString& code) const { return _fields.value(code); }
    QList<AppLanguage> languages() const { return _languages; }
    QString noticeText() const;

    static inline const QString kEnglishRequired = QStringLiteral("English name required");
    static inline const QString kLanguagesUnavailable =
        QStringLiteral("The languages could not be read. Names can be entered in English and in the "
                       "languages this record already has; the list is asked for again next time.");

private:
    void _show(const QList<AppLanguage>& languages);

    FormShell* _shell;
    QString _labelStem;
    jsonio::Translations _original;
    QList<AppLanguage> _languages;
    QMap<QString, FormField*> _fields;
    QStackedWidget* _stack;
    QLabel* _notice;
    bool _fallback = false;
};

} // namespace listkit
