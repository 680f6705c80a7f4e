#include "features/products/product_entity_conversion.h"

Product toModel(const ProductEntity& entity) {
    Product p;
    p.id = entity.serverId;
    p.uuid = entity.uuid;
    p.shopId = entity.shopId;
    p.sku = entity.sku;
    p.barcode = entity.barcode;
    p.purchasePrice = entity.purchasePrice;
    p.salePrice = entity.salePrice;
    p.taxPercent = entity.taxPercent;
    p.status = entity.status;
    // Names in the stored text's member order: a text value, or an object's non-null "name".
    p.translations = jsonio::Translations::fromStoredText(entity.translationsJson);
    p.updatedAt = entity.updatedAt;
    p.deleted = entity.deleted;
    p.deviceId = entity.deviceId;
    return p;
}
