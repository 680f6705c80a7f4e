#pragma once
// The catalogue item as screens, requests and documents see it, with its extra units of sale.
#include "core/json/translations.h"
#include "features/categories/category_model.h"
#include "features/units/unit_model.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

struct ProductMultiUnit {
    qint64 unitId = 0; // the unit's server id (0 when the stored unit has none)
    std::optional<Unit> unit;
    double conversionFactor = 0;
    std::optional<double> salePrice;
    std::optional<double> purchasePrice;

    static ProductMultiUnit fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const ProductMultiUnit&) const = default;
};

struct Product {
    std::optional<qint64> id; // the server's id, never the local record id
    QString uuid;
    std::optional<qint64> shopId;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    double purchasePrice = 0;
    double salePrice = 0;
    double taxPercent = 0;
    bool status = false;
    std::optional<qint64> categoryId;
    std::optional<Category> category;
    std::optional<qint64> unitId;
    std::optional<Unit> unit;
    QList<ProductMultiUnit> multiUnits;
    jsonio::Translations translations;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    static Product fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    QString getName(const QString& code) const { return translations.getName(code); }
    QString name() const { return getName(QStringLiteral("en")); }

    // A copy with the base unit's server id replaced when a value is given.
    Product copyWith(std::optional<qint64> newUnitId = std::nullopt) const;

    bool operator==(const Product&) const = default;
};

// The lenient number reader of the models: absent 0, a number its value, numeric text its
// number, anything else 0.
double parseDouble(const jsonio::Json* value);

// Forms close with the saved product as their result (a QVariant holding it).
Q_DECLARE_METATYPE(Product)
