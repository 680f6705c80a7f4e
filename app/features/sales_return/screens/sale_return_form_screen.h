#pragma once
// The sale return form: the shared return form over sales and their returns. Opened by the
// sale returns list, with nothing for a new return or with the return to edit.
#include "features/sales/return_form.h"
#include "features/sales_return/sale_return_model.h"

class SaleReturnFormScreen : public ReturnFormScreen {
public:
    explicit SaleReturnFormScreen(std::optional<SaleReturn> editing = std::nullopt, QWidget* parent = nullptr);
};
