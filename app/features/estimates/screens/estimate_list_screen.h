#pragma once
// "/shop/estimates": the sales list with the estimate parameter set: its texts, one delete
// question ("Delete Estimate"), "Invoice N deleted", "estimate_N.pdf", a progress bar that
// stands at its value without moving.
#include "features/estimates/estimate_controller.h"
#include "features/sales/screens/document_list_kind.h"

DocumentListKind<EstimateController> estimateListKind();

// The estimate form for an estimate, or for a new one; null while no form is available.
QWidget* estimateFormPage(std::optional<Estimate> estimate);
