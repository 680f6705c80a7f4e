#pragma once
// SaleFormScreen: the document form with the sales' parameter set ("Add Sale", "Sale Held",
// held bills on "sale_hold", the "Payment Details" dialog), numbering and storing through
// the sale controller, closing with the Sale and opening its preview.
#include "features/sales/sale_model.h"
#include "features/sales/screens/document_form_screen.h"

class SaleController;

class SaleFormScreen : public DocumentFormScreen {
    Q_OBJECT
public:
    explicit SaleFormScreen(std::optional<Sale> sale = std::nullopt, QWidget* parent = nullptr);

    static const DocumentFormKind& saleKind();
    // The sale a save stores.
    static Sale saleOf(const DocumentDraft& draft);

protected:
    std::optional<QString> nextNumber(qint64 branchId) override;
    bool numberTaken(const QString& number) override;
    void store(const DocumentDraft& draft, bool isEdit) override;
    QCoro::Task<void> refreshList() override;
    QVariant resultOf(const DocumentDraft& draft) const override;
    std::function<void(navigation::Navigator*)> previewOpener(const DocumentDraft& draft) const override;

private:
    std::shared_ptr<SaleController> _controller;
};

// The page "Add Sale" (none) or editing a sale opens; the list pushes it for its result.
QWidget* makeSaleForm(std::optional<Sale> sale = std::nullopt);
