#pragma once
// Categories as a synchronised kind: how a stored category becomes a Category (names decoded
// leniently), how a server category is merged into the store, and the category push body.
// Products resolve their categories through it.
#include "core/data/box_access.h"
#include "core/data/field_table.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/category_entity.h"
#include "core/sync/sync_kind.h"
#include "features/categories/category_model.h"

// The fields of a category, in the push body's key order. Every write takes the shop; a
// server copy without a device, or with an empty one, is stored as written by "server".
struct CategoryFields : data::field::Of<Category, CategoryEntity> {
    static constexpr auto fields =
        data::field::record<data::field::ShopOnEdit::taken, data::field::ServerDevice::namedOrServer>(
            data::field::value(&Category::status, &CategoryEntity::status, "status"),
            data::field::translations(&Category::translations, &CategoryEntity::translationsJson));
};

struct CategoryKind : data::BoxAccess<CategoryEntity, CategoryEntity_>, data::FieldKind<CategoryFields> {
    using Model = Category;
    using Entity = CategoryEntity;

    static SyncKind kind() { return SyncKind::categories; }
    static const data::SyncKindSpec& spec();

    // Live categories newest first; with a search (not blank), those with a name in any
    // language that contains it, case ignored.
    // The names in every language, lower-cased, kept apart so a search never spans two.
    static QString searchKey(const CategoryEntity& e);
    using SearchKeyMembers = data::KeyMembers<&CategoryEntity::translationsJson>;
};
