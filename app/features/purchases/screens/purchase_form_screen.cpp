/*
 * Translates between a purchase and the shared form's DocumentDraft, and answers the base form's
 * hooks for numbering, storing, refreshing, the result and the preview. A purchase opened for
 * editing comes in through draftOf; store, resultOf and previewOpener each go back through
 * purchaseOf, so the three use one mapping. Number requests and writes go through the controller
 * that the screen holds.
 */
#include "features/purchases/screens/purchase_form_screen.h"

#include "core/state/provider.h"
#include "features/purchases/purchase_document_view.h"
#include "features/purchases/purchase_kind.h"
#include "features/purchases/purchase_provider.h"
#include "features/purchases/services/purchase_preview_screen.h"

namespace {

std::optional<DocumentDraft> draftOf(const std::optional<Purchase>& purchase) {
    if (!purchase) return std::nullopt;
    DocumentDraft d;
    d.id = purchase->id;
    d.uuid = purchase->uuid;
    d.shopId = purchase->shopId;
    d.supplier = purchase->supplier;
    d.branch = purchase->branch;
    // A purchase without a number enters the form with an empty text.
    d.number = purchase->invoiceNo.value_or(QString());
    d.date = purchase->purchaseDate;
    d.discount = purchase->discount;
    // The earlier payment goes into storedPaid, a different field from the paidAmount that
    // purchaseOf writes back.
    d.storedPaid = purchase->paid;
    for (const PurchaseItem& item : purchase->items) d.items.append(DocumentItemUI::fromModel(item));
    return d;
}

} // namespace

const DocumentFormKind& PurchaseFormScreen::purchaseKind() {
    // Built on the first call and kept, so the returned reference outlives the call. Being static,
    // the method can serve the base constructor before this object's own members exist.
    static const DocumentFormKind k{.addTitle = QStringLiteral("Add Purchase"),
                                    .editTitle = QStringLiteral("Edit Purchase"),
                                    .unsavedTitle = QStringLiteral("Unsaved Purchase"),
                                    .heldMessage = QStringLiteral("Purchase Held"),
                                    .held = &HeldBillKind::purchases(),
                                    .asksPayment = true,
                                    .asksAccountHead = false,
                                    .party = FormParty::supplier,
                                    .noun = QStringLiteral("purchase"),
                                    .prices = PriceSide::purchase,
                                    .strictNumbers = true,
                                    .enterMovesOn = true,
                                    .saveErrorPrefix = QStringLiteral("Error: ")};
    return k;
}

PurchaseFormScreen::PurchaseFormScreen(std::optional<Purchase> purchase, QWidget* parent)
    : DocumentFormScreen(purchaseKind(), draftOf(purchase), parent) {
    setObjectName(QStringLiteral("PurchaseFormScreen"));
    _controller = state::ProviderContainer::root().read(purchaseProvider); // held for its writes; a form shows no list
    // Comes last: nextNumber, store and refreshList dereference _controller, and virtual calls
    // reach this class only after the base constructor has finished.
    start();
}

Purchase PurchaseFormScreen::purchaseOf(const DocumentDraft& d) {
    Purchase p;
    p.id = d.id;
    p.uuid = d.uuid;
    p.shopId = d.shopId;
    p.supplier = d.supplier;
    p.branch = d.branch;
    p.invoiceNo = d.number;
    p.purchaseDate = d.date;
    p.subtotal = d.subtotal;
    p.discount = d.discount;
    p.tax = 0;
    p.total = d.total;
    p.paid = d.paidAmount;
    for (const DocumentItemUI& line : d.items) p.items.append(line.toModel());
    // Taken anew on each call, so the purchase from resultOf may carry a later time than the one
    // store wrote from the same draft.
    p.updatedAt = QDateTime::currentMSecsSinceEpoch();
    p.deleted = false;
    return p;
}

std::optional<QString> PurchaseFormScreen::nextNumber(qint64 branchId) { return _controller->getNextInvoice(branchId); }

// Asks the purchase numbering directly, without going through the controller.
bool PurchaseFormScreen::numberTaken(const QString& number) { return PurchaseKind::Numbers::holds(number); }

void PurchaseFormScreen::store(const DocumentDraft& draft, bool isEdit) {
    const Purchase purchase = purchaseOf(draft);
    // The flag alone chooses between update and create. The id could not: a purchase the server
    // has not stored yet has none, even when it is being edited.
    if (isEdit) _controller->updateLocal(purchase);
    else _controller->createLocal(purchase);
}

QCoro::Task<void> PurchaseFormScreen::refreshList() {
    // The local copy lives in the coroutine's frame and keeps the controller alive while the
    // refresh is suspended, even if the screen is destroyed meanwhile.
    auto controller = _controller;
    co_await controller->refresh();
}

QVariant PurchaseFormScreen::resultOf(const DocumentDraft& draft) const {
    return QVariant::fromValue(purchaseOf(draft));
}

std::function<void(navigation::Navigator*)> PurchaseFormScreen::previewOpener(const DocumentDraft& draft) const {
    // Built now and captured by value, so the opener needs neither the form nor the draft when it
    // runs later.
    const documents::InvoiceView view = toInvoiceView(purchaseOf(draft));
    return [view](navigation::Navigator* nav) { nav->push(new PurchasePreviewScreen(view)); };
}
