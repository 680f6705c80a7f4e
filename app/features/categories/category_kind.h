#pragma once
// Categories as a synchronised kind: how a stored category becomes a Category (names decoded
// leniently), how a server category is merged into the store, and the category push body.
// Products resolve their categories through it.
#include "core/data/box_access.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/category_entity.h"
#include "core/sync/sync_kind.h"
#include "features/categories/category_model.h"

struct CategoryKind : data::BoxAccess<CategoryEntity, CategoryEntity_> {
    using Model = Category;
    using Entity = CategoryEntity;

    static SyncKind kind() { return SyncKind::categories; }
    static const data::SyncKindSpec& spec();

    // Live categories newest first; with a search (not blank), those with a name in any
    // language that contains it, case ignored.
    // The names in every language, lower-cased, kept apart so a search never spans two.
    static QString searchKey(const CategoryEntity& e);
    using SearchKeyMembers = data::KeyMembers<&CategoryEntity::translationsJson>;

    static Category toModel(const CategoryEntity& e);
    static jsonio::Json pushBody(const CategoryEntity& e, const QString& deviceId);
    static void applyServer(CategoryEntity& e, const Category& c, bool isNew);
    static void applyLocal(CategoryEntity& e, const Category& c, bool isNew);
};
