#pragma once
// Names per document language ("en", "ml", "kn"), kept in the order the server or the user
// gave them. Replacing a name keeps its place, as an insertion-ordered map does.
#include "core/json/json_readers.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

namespace jsonio {

class Translations {
public:
    Translations() = default;
    Translations(std::initializer_list<QPair<QString, QString>> names);

    void insert(const QString& code, const QString& name);
    std::optional<QString> value(const QString& code) const;
    bool isEmpty() const { return _names.isEmpty(); }
    qsizetype size() const { return _names.size(); }
    const QList<QPair<QString, QString>>& entries() const { return _names; }

    // The name for `code`, else the English one, else the first, else "".
    QString getName(const QString& code) const;

    // {"en": {"name": "Rice"}, ...}: the form requests and models write.
    Json toNamesObject() const;
    // {"en": "Rice", ...}: the form kept in a stored record, as compact text.
    QString toStoredText() const;

    // Reads a stored names text leniently: members whose value is a text, or an object with a
    // non-null "name" text, are taken in order; other members are passed over; the first
    // malformed "name" (or text that is no JSON object) ends the reading, keeping what was read.
    static Translations fromStoredText(const QString& text);

    // The names of a stored names text as toStoredText writes it ({"en":"Rice",...}, compact,
    // texts without escapes), as views into the text: what fromStoredText reads from it, in its
    // order. None for any other text. Copies nothing (a search key is made from every product's).
    using NameViews = QVarLengthArray<QPair<QStringView, QStringView>, 4>;
    static std::optional<NameViews> plainStoredNames(QStringView text);

    // The list form [{"lang": "en", "name": "Rice"}, ...] of server objects: an element whose
    // "lang" or "name" is absent or null is skipped; otherwise both must be texts.
    static Translations fromLangList(const Json& list);

    bool operator==(const Translations&) const = default;

private:
    QList<QPair<QString, QString>> _names;
};

} // namespace jsonio
