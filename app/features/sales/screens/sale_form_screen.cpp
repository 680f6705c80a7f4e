/*
 * Adapts the shared document form to sales by converting between Sale and DocumentDraft and
 * supplying the steps that form leaves open. draftOf prepares a sale for editing; saleOf goes the
 * other way and serves storing, the result and the preview alike, so a change there reaches all
 * three. Numbers, writes and the refresh go through the controller taken in the constructor.
 */
#include "features/sales/screens/sale_form_screen.h"

#include "core/state/provider.h"
#include "features/sales/sale_provider.h"
#include "features/sales/services/sale_invoice_view.h"
#include "features/sales/services/sale_preview_screen.h"

namespace {

std::optional<DocumentDraft> draftOf(const std::optional<Sale>& sale) {
    if (!sale) return std::nullopt;
    DocumentDraft d;
    d.id = sale->id;
    d.uuid = sale->uuid;
    d.shopId = sale->shopId;
    d.customer = sale->customer;
    d.branch = sale->branch;
    d.accountHead = sale->accountHead;
    // A sale without a number opens with an empty one; on the way back saleOf sets invoiceNo even
    // then.
    d.number = sale->invoiceNo.value_or(QString());
    d.date = sale->saleDate;
    d.discount = sale->discount;
    for (const SaleItem& item : sale->items) d.items.append(SaleItemUI::fromModel(item));
    return d;
}

} // namespace

const DocumentFormKind& SaleFormScreen::saleKind() {
    static const DocumentFormKind k{.addTitle = QStringLiteral("Add Sale"),
                                    .editTitle = QStringLiteral("Edit Sale"),
                                    .unsavedTitle = QStringLiteral("Unsaved Sale"),
                                    .heldMessage = QStringLiteral("Sale Held"),
                                    .held = &HeldBillKind::sales(),
                                    .asksPayment = true,
                                    .noun = QStringLiteral("sale")};
    return k;
}

SaleFormScreen::SaleFormScreen(std::optional<Sale> sale, QWidget* parent)
    : DocumentFormScreen(saleKind(), draftOf(sale), parent) {
    setObjectName(QStringLiteral("SaleFormScreen"));
    _controller = state::ProviderContainer::root().read(saleProvider); // held for its writes; a form shows no list
    // Left to this constructor: only now is _controller set, and only now do virtual calls reach
    // the overrides here, such as nextNumber, which uses it.
    start();
}

Sale SaleFormScreen::saleOf(const DocumentDraft& d) {
    Sale s;
    s.id = d.id;
    s.uuid = d.uuid;
    s.shopId = d.shopId;
    s.customer = d.customer;
    s.branch = d.branch;
    s.accountHead = d.accountHead;
    s.invoiceNo = d.number;
    s.saleDate = d.date;
    s.paidAmount = d.paidAmount;
    s.subtotal = d.subtotal;
    s.discount = d.discount;
    s.tax = 0;
    s.total = d.total;
    for (const DocumentItemUI& line : d.items) s.items.append(line.toModel());
    // Read on each call, so two sales made from one draft can differ here.
    s.updatedAt = QDateTime::currentMSecsSinceEpoch();
    s.deleted = false;
    return s;
}

std::optional<QString> SaleFormScreen::nextNumber(qint64 branchId) { return _controller->getNextInvoice(branchId); }

bool SaleFormScreen::numberTaken(const QString& number) { return SaleKind::Numbers::holds(number); }

void SaleFormScreen::store(const DocumentDraft& draft, bool isEdit) {
    const Sale sale = saleOf(draft);
    if (isEdit) _controller->updateLocal(sale);
    else _controller->createLocal(sale);
}

QCoro::Task<void> SaleFormScreen::refreshList() {
    // The coroutine's own shared pointer keeps the controller alive across the wait, even if the
    // form is destroyed meanwhile.
    auto controller = _controller;
    co_await controller->refresh();
}

QVariant SaleFormScreen::resultOf(const DocumentDraft& draft) const { return QVariant::fromValue(saleOf(draft)); }

std::function<void(navigation::Navigator*)> SaleFormScreen::previewOpener(const DocumentDraft& draft) const {
    // Built now and captured by value, so the opener needs neither the form nor the draft later.
    const documents::InvoiceView view = saleInvoiceView(saleOf(draft));
    return [view](navigation::Navigator* nav) { nav->push(new SalePreviewScreen(view)); };
}

QWidget* makeSaleForm(std::optional<Sale> sale) { return new SaleFormScreen(std::move(sale)); }
