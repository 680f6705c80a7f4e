#pragma once
// EstimateFormScreen: the document form with the estimates' parameter set ("Add Estimate",
// "Estimate Held", held bills on "estimate_hold", no payment dialog and so no account head),
// numbering and storing through the estimate controller, closing with the Estimate and
// opening its preview. An edited estimate keeps the server's conversion marks.
#include "features/estimates/estimate_model.h"
#include "features/sales/screens/document_form_screen.h"

class EstimateController;

class EstimateFormScreen : public DocumentFormScreen {
    Q_OBJECT
public:
    explicit EstimateFormScreen(std::optional<Estimate> estimate = std::nullopt, QWidget* parent = nullptr);

    static const DocumentFormKind& estimateKind();
    static Estimate estimateOf(const DocumentDraft& draft);

protected:
    std::optional<QString> nextNumber(qint64 branchId) override;
    bool numberTaken(const QString& number) override;
    void store(const DocumentDraft& draft, bool isEdit) override;
    QCoro::Task<void> refreshList() override;
    QVariant resultOf(const DocumentDraft& draft) const override;
    std::function<void(navigation::Navigator*)> previewOpener(const DocumentDraft& draft) const override;

private:
    std::shared_ptr<EstimateController> _controller;
};

// The page "Add Estimate" (none) or editing an estimate opens.
QWidget* makeEstimateForm(std::optional<Estimate> estimate = std::nullopt);
