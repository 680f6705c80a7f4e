/*
 * Adapts the shared counter screen to sales: kind() supplies the settings and a factory for
 * SaleDocuments, which numbers, stores, refreshes and previews. A bill becomes a Sale in saleOf;
 * store hands that same Sale back in a QVariant, and previewOpener expects to find one there.
 */
#include "features/sales/screens/sale_pos_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "features/sales/sale_provider.h"
#include "features/sales/services/sale_invoice_view.h"
#include "features/sales/services/sale_preview_screen.h"

namespace {

class SaleDocuments : public CounterDocuments {
public:
    SaleDocuments()
        : _controller(state::ProviderContainer::root().read(saleProvider)) {}

    std::optional<QString> nextNumber(qint64 branchId) override { return _controller->getNextInvoice(branchId); }
    QVariant store(const CounterBill& bill) override {
        const Sale sale = SalePosScreen::saleOf(bill);
        _controller->createLocal(sale);
        return QVariant::fromValue(sale);
    }
    QCoro::Task<void> refresh() override {
        // Copied into the coroutine, so the controller stays alive if this object goes during the
        // wait.
        auto controller = _controller;
        co_await controller->refresh();
    }
    std::function<void(QWidget*)> previewOpener(const QVariant& record) const override {
        const Sale sale = record.value<Sale>();
        return [sale](QWidget* navigator) {
            // Does nothing when the widget passed is no Navigator. The invoice view is built only
            // now, from the captured sale.
            if (auto* nav = qobject_cast<navigation::Navigator*>(navigator)) nav->push(new SalePreviewScreen(saleInvoiceView(sale)));
        };
    }

private:
    std::shared_ptr<SaleController> _controller;
};

} // namespace

CounterKind SalePosScreen::kind() {
    CounterKind k;
    k.held = &HeldBillKind::sales();
    k.leaveTitle = QStringLiteral("Unsaved Sale");
    k.recordsPayment = true;
    k.documents = [](QObject*) { return std::make_unique<SaleDocuments>(); }; // held for its writes
    return k;
}

Sale SalePosScreen::saleOf(const CounterBill& bill) {
    Sale s;
    s.uuid = bill.uuid;
    s.customer = bill.customer;
    s.branch = bill.branch;
    s.accountHead = bill.accountHead;
    s.invoiceNo = bill.number;
    s.saleDate = bill.date;
    s.paidAmount = bill.paidAmount;
    s.subtotal = bill.subtotal;
    s.discount = 0;
    s.tax = 0;
    s.total = bill.total;
    for (const DocumentItemUI& line : bill.items) s.items.append(line.toModel());
    // Taken from the bill and not from the clock, so converting one bill twice gives the same
    // time.
    s.updatedAt = bill.updatedAt;
    s.deleted = false;
    return s;
}

SalePosScreen::SalePosScreen(QWidget* parent) : CounterScreen(kind(), parent) {}
