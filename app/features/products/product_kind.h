#pragma once
// Products as a synchronised kind: the conversion between a stored product (with its category,
// base unit and extra units) and a Product, the search, the fields a local write takes, the
// push body and the merge of a server product. The repository and the synchronisation are the
// generic ones over this kind.
#include "core/data/box_access.h"
#include "core/data/link_wait.h"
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
    // The names in every language, the sku and the barcode, lower-cased, in one text. Each name
    // comes with its language code written in control characters, which typed text does not
    // hold: a search of the whole text finds no code, and NameSearch finds a product by its
    // name in one language.
    static QString searchKey(const ProductEntity& e);
    using SearchKeyMembers = data::KeyMembers<&ProductEntity::translationsJson, &ProductEntity::sku, &ProductEntity::barcode>;

    // A search of the products' names in one language, in their search keys: those whose name in
    // `language` (as Product::getName gives it: else its English name, else its first) contains
    // the text, case ignored. The counter's search (in English) and the line dialog's (in the
    // form's language).
    class NameSearch {
    public:
        NameSearch(const QString& text, const QString& language);
        bool finds(QStringView key) const;

    private:
        QString _needle;   // lower-cased
        QString _language; // the language's mark in a key
        QString _english;
    };

    static Product toModel(const ProductEntity& e);
    static void applyLocal(ProductEntity& e, const Product& p, bool isNew);

    static jsonio::Json pushBody(const ProductEntity& e, const QString& deviceId);
    // Whether the product waits for its category or one of its units to reach the server
    // before it is sent (core/data/link_wait.h).
    static std::optional<SyncKind> waitsFor(const ProductEntity& e);
    static void applyServer(ProductEntity& e, const Product& p, bool isNew);
};
