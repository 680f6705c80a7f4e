/*
 * Lets the shared counter screen produce estimates: kind() describes them and supplies a factory
 * for EstimateDocuments, which numbers, stores and refreshes through the estimates controller. A
 * finished bill becomes an Estimate that travels on as a QVariant to the preview.
 */
#include "features/estimates/screens/estimate_pos_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "features/estimates/estimate_provider.h"
#include "features/estimates/services/estimate_preview_screen.h"
#include "features/estimates/services/estimate_invoice_view.h"

namespace {

class EstimateDocuments : public CounterDocuments {
public:
    EstimateDocuments()
        : _controller(state::ProviderContainer::root().read(estimateProvider)) {}

    std::optional<QString> nextNumber(qint64 branchId) override { return _controller->getNextEstimateNo(branchId); }
    QVariant store(const CounterBill& bill) override {
        // Converted once, so the stored estimate and the returned record are equal, including the
        // bill's updatedAt.
        const Estimate estimate = EstimatePosScreen::estimateOf(bill);
        _controller->createLocal(estimate);
        return QVariant::fromValue(estimate);
    }
    QCoro::Task<void> refresh() override {
        // Held by the coroutine itself, so the controller outlives this object if that goes away
        // during the wait.
        auto controller = _controller;
        co_await controller->refresh();
    }
    std::function<void(QWidget*)> previewOpener(const QVariant& record) const override {
        // The variant must hold an Estimate, as store returns; another type would yield a default
        // one.
        const Estimate estimate = record.value<Estimate>();
        return [estimate](QWidget* navigator) {
            // A widget that is not a Navigator opens nothing.
            if (auto* nav = qobject_cast<navigation::Navigator*>(navigator))
                nav->push(new EstimatePreviewScreen(estimateInvoiceView(estimate)));
        };
    }

private:
    std::shared_ptr<EstimateController> _controller;
};

} // namespace

CounterKind EstimatePosScreen::kind() {
    CounterKind k;
    k.held = &HeldBillKind::estimates();
    k.leaveTitle = QStringLiteral("Unsaved Estimate");
    k.recordsPayment = false;
    k.documents = [](QObject*) { return std::make_unique<EstimateDocuments>(); }; // held for its writes
    return k;
}

Estimate EstimatePosScreen::estimateOf(const CounterBill& bill) {
    // The id stays empty, because a counter bill always becomes a new estimate through
    // createLocal.
    Estimate e;
    e.uuid = bill.uuid;
    e.customer = bill.customer;
    e.branch = bill.branch;
    e.estimateNo = bill.number;
    e.estimateDate = bill.date;
    e.subtotal = bill.subtotal;
    e.discount = 0;
    e.tax = 0;
    e.total = bill.total;
    for (const DocumentItemUI& line : bill.items) e.items.append(line.toModel());
    e.isConverted = false;
    e.convertedSaleId.reset();
    e.updatedAt = bill.updatedAt;
    e.deleted = false;
    return e;
}

EstimatePosScreen::EstimatePosScreen(QWidget* parent) : CounterScreen(kind(), parent) {}
