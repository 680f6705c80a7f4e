#pragma once
// PurchaseFormScreen: the document form with the purchases' parameter set: a supplier in
// place of the customer ("Add Supplier" opens the supplier form), purchase prices (a unit's
// own, else the product's, never multiplied by the unit's factor), "Paid Amount" alone in the
// "Payment Details" dialog (an edit starts from the stored amount), held purchases on
// "purchase_hold", typed text that is no number refused rather than taken as 0, numbering
// "PUR-B…" and storing through the purchase controller, closing with the Purchase and opening
// its preview.
#include "features/purchases/purchase_model.h"
#include "features/sales/screens/document_form_screen.h"

class PurchaseController;

class PurchaseFormScreen : public DocumentFormScreen {
    Q_OBJECT
public:
    explicit PurchaseFormScreen(std::optional<Purchase> purchase = std::nullopt, QWidget* parent = nullptr);

    static const DocumentFormKind& purchaseKind();
    // The purchase a save stores.
    static Purchase purchaseOf(const DocumentDraft& draft);

protected:
    std::optional<QString> nextNumber(qint64 branchId) override;
    bool numberTaken(const QString& number) override;
    void store(const DocumentDraft& draft, bool isEdit) override;
    QCoro::Task<void> refreshList() override;
    QVariant resultOf(const DocumentDraft& draft) const override;
    std::function<void(navigation::Navigator*)> previewOpener(const DocumentDraft& draft) const override;

private:
    std::shared_ptr<PurchaseController> _controller;
};
