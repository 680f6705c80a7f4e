// The forms the document lists open ("Add Sale", "Add Estimate", "Add Purchase", "Add Return", a tapped
// card). Each returns the form's page.
#include "features/estimates/screens/estimate_form_screen.h"
#include "features/estimates/screens/estimate_list_screen.h"
#include "features/purchase_return/screens/purchase_return_form_screen.h"
#include "features/purchase_return/screens/purchase_return_list_screen.h"
#include "features/purchases/screens/purchase_form_screen.h"
#include "features/purchases/screens/purchase_list_screen.h"
#include "features/sales/screens/sale_form_screen.h"
#include "features/sales/screens/sale_list_screen.h"
#include "features/sales_return/screens/sale_return_form_screen.h"
#include "features/sales_return/screens/sale_return_list_screen.h"

// Builds the pages that the document lists open, one factory function per kind of document. Sales
// and estimates go through makeSaleForm and makeEstimateForm, while the purchase and the two
// returns construct their screen directly. The optional record is moved on into the form. The
// three screens made here with new get no parent, so the caller has to place them in a widget tree
// or delete them.
QWidget* saleFormPage(std::optional<Sale> sale) { return makeSaleForm(std::move(sale)); }
QWidget* estimateFormPage(std::optional<Estimate> estimate) { return makeEstimateForm(std::move(estimate)); }
QWidget* saleReturnFormPage(std::optional<SaleReturn> editing) { return new SaleReturnFormScreen(std::move(editing)); }
QWidget* purchaseFormPage(std::optional<Purchase> purchase) { return new PurchaseFormScreen(std::move(purchase)); }
QWidget* purchaseReturnFormPage(std::optional<PurchaseReturn> editing) {
    return new PurchaseReturnFormScreen(std::move(editing));
}
