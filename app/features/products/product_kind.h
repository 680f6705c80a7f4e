#pragma once
// Products as a synchronised kind: the conversion between a stored product (with its category,
// base unit and extra units) and a Product, the search, the fields a local write takes, the
// push body and the merge of a server product. The repository and the synchronisation are the
// generic ones over this kind.
#include "core/data/box_access.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/product_entity.h"
#include "core/sync/sync_kind.h"
#include "features/products/product_model.h"

struct ProductKind : data::BoxAccess<ProductEntity, ProductEntity_> {
    using Model = Product;
    using Entity = ProductEntity;

    static SyncKind kind() { return SyncKind::products; }
    static const data::SyncKindSpec& spec();

    // Live products newest first; with a search (not blank), those whose name in any language,
    // sku or barcode contains it, case ignored.
    static bool matches(const ProductEntity& e, const QString& needleLower);
    // The names in every language, the sku and the barcode, lower-cased, in one text.
    static QString searchKey(const ProductEntity& e);
    using SearchKeyMembers = data::KeyMembers<&ProductEntity::translationsJson, &ProductEntity::sku, &ProductEntity::barcode>;

    // Whether the product's name in `language` (as Product::getName gives it: else its English
    // name, else its first) contains `needleLower`, case ignored: the counter's search (in
    // English) and the line dialog's (in the form's language). Reads only the names.
    static bool nameContains(const ProductEntity& e, const QString& needleLower, const QString& language);
    using NameMembers = data::KeyMembers<&ProductEntity::translationsJson>;

    static Product toModel(const ProductEntity& e);
    static void applyLocal(ProductEntity& e, const Product& p, bool isNew);

    static jsonio::Json pushBody(const ProductEntity& e, const QString& deviceId);
    static void applyServer(ProductEntity& e, const Product& p, bool isNew);
};
