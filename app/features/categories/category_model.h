/*
 * Holds one category as a plain value with its names kept per language; name lookups are passed on
 * to the translations.
 */
#pragma once
// A product category with one name per document language.
#include "core/json/translations.h"

#include <QString>
#include <optional>

struct Category {
    std::optional<qint64> id; // the server's id
    QString uuid;
    std::optional<qint64> shopId;
    bool status = false;
    jsonio::Translations translations;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    static Category fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    QString getName(const QString& code) const { return translations.getName(code); }
    QString name() const { return getName(QStringLiteral("en")); }

    // Compares every field, updatedAt included, so copies that differ in the time stamp alone are
    // unequal.
    bool operator==(const Category&) const = default;
};
