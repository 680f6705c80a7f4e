/*
 * Fits the shared return form to purchases. The traits tell ReturnFormBackendFor where purchases
 * and their earlier returns come from, how to read a party and a number, and which controller and
 * preview to use. The screen adds only its texts and the backend, which takes over the return
 * being edited, or nothing for a new one.
 */
#include "features/purchase_return/screens/purchase_return_form_screen.h"

#include "features/purchase_return/purchase_return_lines.h"
#include "features/purchase_return/purchase_return_provider.h"
#include "features/purchase_return/services/purchase_return_preview_screen.h"
#include "features/purchases/purchase_document_view.h"
#include "features/purchases/purchase_repository_mobile.h"

namespace {

struct PurchaseReturnFormTraits {
    using Source = Purchase;
    using Return = PurchaseReturn;
    using Controller = PurchaseReturnController;
    using Kind = PurchaseKind;

    static std::shared_ptr<PurchaseRepository> repository() {
        return state::ProviderContainer::root().read(purchaseRepositoryProvider);
    }
    // Deleted returns are already left out, but a stored return that is being edited is still
    // among the results when it belongs to this purchase.
    static QList<PurchaseReturn> returnsOf(const QString& uuid) {
        return state::ProviderContainer::root().read(purchaseReturnRepositoryProvider)->returnsOfPurchase(uuid);
    }
    // A reference, so that the caller can set or clear the purchase inside the return itself.
    static std::optional<Purchase>& source(PurchaseReturn& r) { return r.purchase; }
    static QString partyName(const Purchase& p) { return p.supplier ? p.supplier->name : QString(); }
    static QString partyName(const PurchaseReturn& r) { return r.supplier ? r.supplier->name : QString(); }
    static std::optional<QString> number(const Purchase& p) { return p.invoiceNo; }
    // Copies both even when the purchase has none, so that a return moved to another purchase
    // keeps no party of the earlier one. The account head is left as it was.
    static void takeParties(PurchaseReturn& r, const Purchase& p) {
        r.supplier = p.supplier;
        r.branch = p.branch;
    }
    // The shared pointer keeps the controller alive for its holder even if the provider drops it
    // meanwhile.
    static std::shared_ptr<PurchaseReturnController> controller() {
        return state::ProviderContainer::root().read(purchaseReturnProvider);
    }
    // Made without a parent, so the caller has to take ownership of the widget.
    static QWidget* preview(const PurchaseReturn& r) { return new PurchaseReturnPreviewScreen(toInvoiceView(r)); }
};

// The texts are matched by position, so their order must follow the fields of ReturnFormTexts.
ReturnFormTexts texts() {
    return {QStringLiteral("Purchase Return"), QStringLiteral("Search Invoice / Supplier"),
            QStringLiteral("Select Purchase"), QStringLiteral("Purchased"), QStringLiteral("Select purchase"),
            QStringLiteral("The purchase was deleted; select another"), QStringLiteral("purchase")};
}

} // namespace

PurchaseReturnFormScreen::PurchaseReturnFormScreen(std::optional<PurchaseReturn> editing, QWidget* parent)
    : ReturnFormScreen(texts(), std::make_unique<ReturnFormBackendFor<PurchaseReturnFormTraits>>(std::move(editing)),
                       parent) {}
