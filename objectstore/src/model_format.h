#pragma once
// The model as the store keeps it, and the check of a model against the stored one.
#include "objectstore/model.h"

#include <string>
#include <string_view>

namespace objectstore::detail {

std::string serializeModel(const Model& model);
Model parseModel(std::string_view text);
// Throws StoreException(ModelMismatch) naming the first identifier that differs; otherwise
// returns the model to keep: the code's model plus what the store knew and the model dropped.
Model reconcileModels(const Model& stored, const Model& code);

} // namespace objectstore::detail
