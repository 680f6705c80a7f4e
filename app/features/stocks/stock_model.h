#pragma once
// One product's stock in one branch, as the server's "/stocks" list gives it. Read only:
// stock is never stored locally, synchronised or changed from this side.
#include "core/json/translations.h"

#include <QString>
#include <optional>

struct StockModel {
    qint64 productId = 0;
    qint64 branchId = 0;
    QString productName;
    QString sku;
    QString categoryName;
    std::optional<jsonio::Translations> translations;
    std::optional<jsonio::Translations> categoryTranslations;
    double stock = 0;
    qint64 updatedAt = 0;

    // Lenient where the server is loose, strict where a wrong kind means a broken row:
    //  - "product_id", "branch_id": absent or null give 0, else must be integers;
    //  - "product_name", "sku", "category_name": else "name"/"sku" of the nested "product",
    //    and "name" of its "category"; "" when neither is given; texts only. A nested object
    //    is looked at only when the row's own key is absent or null, and must then be an
    //    object;
    //  - "translations", "category_translations": a list of {"lang", "name"} objects (each
    //    value read as text, an element lacking either skipped, a later code replacing an
    //    earlier one); anything but a list gives none;
    //  - "stock": a number, or text holding one; anything else 0;
    //  - "updated_at": milliseconds, or an ISO 8601 text (local time without a zone); absent,
    //    null or unreadable gives the time of reading.
    // A row that is not an object fails.
    static StockModel fromJson(const jsonio::Json& json);
    // "product_id", "branch_id", "stock", "updated_at".
    jsonio::Json toJson() const;

    // The name in the language `code`: its entry when not blank, else the English entry when
    // not blank, else productName. The entry is given as stored.
    QString getName(const QString& code) const;
    QString getCategoryName(const QString& code) const;

    bool operator==(const StockModel&) const = default;
};
