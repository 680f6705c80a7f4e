/*
 * Adapts the shared return form to sales and their returns. The traits tell the form's backend
 * where sales and earlier returns are read, which fields link a return to its sale, and which
 * controller and preview to use. The screen's constructor joins them with the wording from
 * texts().
 */
#include "features/sales_return/screens/sale_return_form_screen.h"

#include "features/sales/document_view.h"
#include "features/sales/sale_repository_mobile.h"
#include "features/sales_return/sale_return_lines.h"
#include "features/sales_return/sale_return_provider.h"
#include "features/sales_return/services/sale_return_preview_screen.h"

namespace {

struct SaleReturnFormTraits {
    using Source = Sale;
    using Return = SaleReturn;
    using Controller = SaleReturnController;
    using Kind = SaleKind;

    static std::shared_ptr<SaleRepository> repository() {
        return state::ProviderContainer::root().read(saleRepositoryProvider);
    }
    // Read from the local store at each call, with deleted returns already left out by the
    // repository.
    static QList<SaleReturn> returnsOf(const QString& uuid) {
        return state::ProviderContainer::root().read(saleReturnRepositoryProvider)->returnsOfSale(uuid);
    }
    // A reference into the return, so that the caller can set or clear the link as well as read
    // it.
    static std::optional<Sale>& source(SaleReturn& r) { return r.sale; }
    static QString partyName(const Sale& s) { return s.customer ? s.customer->name : QString(); }
    static QString partyName(const SaleReturn& r) { return r.customer ? r.customer->name : QString(); }
    static std::optional<QString> number(const Sale& s) { return s.invoiceNo; }
    // Customer, branch and account head are copied together, replacing whatever the return held;
    // one that the sale lacks becomes empty in the return too.
    static void takeParties(SaleReturn& r, const Sale& s) {
        r.customer = s.customer;
        r.branch = s.branch;
        r.accountHead = s.accountHead;
    }
    static std::shared_ptr<SaleReturnController> controller() {
        return state::ProviderContainer::root().read(saleReturnProvider);
    }
    // The screen is made without a parent, so the caller has to take ownership of it.
    static QWidget* preview(const SaleReturn& r) {
        return new SaleReturnPreviewScreen(doc::documentView(r.invoiceNo, r.returnDate, doc::nameOf(r.customer),
                                                             doc::nameOf(r.accountHead), r.items, r.subtotal,
                                                             r.discount, r.total));
    }
};

// The texts are matched by position, so their order has to follow the fields of ReturnFormTexts.
ReturnFormTexts texts() {
    return {QStringLiteral("Sales Return"), QStringLiteral("Search Invoice / Customer"), QStringLiteral("Select Sale"),
            QStringLiteral("Sold"), QStringLiteral("Select sale"), QStringLiteral("The sale was deleted; select another"),
            QStringLiteral("sale")};
}

} // namespace

// The return to edit is moved into the backend; an empty value starts a new return.
SaleReturnFormScreen::SaleReturnFormScreen(std::optional<SaleReturn> editing, QWidget* parent)
    : ReturnFormScreen(texts(), std::make_unique<ReturnFormBackendFor<SaleReturnFormTraits>>(std::move(editing)),
                       parent) {}
