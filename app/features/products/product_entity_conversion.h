#pragma once
// A stored product as the catalogue's Product, for document lines: identity, codes, prices, tax
// rate, status, names and synchronisation fields. Category, base unit and extra units are left
// out (a line keeps its own unit); the store is not read.
#include "core/objectbox/entities/product_entity.h"
#include "features/products/product_model.h"

// Never fails: names that cannot be decoded give fewer names or none.
Product toModel(const ProductEntity& entity);
