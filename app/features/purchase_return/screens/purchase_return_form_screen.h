#pragma once
// The purchase return form: the shared return form over purchases and their returns. Opened
// by the purchase returns list, with nothing for a new return or with the return to edit.
#include "features/purchase_return/purchase_return_model.h"
#include "features/sales/return_form.h"

class PurchaseReturnFormScreen : public ReturnFormScreen {
public:
    explicit PurchaseReturnFormScreen(std::optional<PurchaseReturn> editing = std::nullopt, QWidget* parent = nullptr);
};
