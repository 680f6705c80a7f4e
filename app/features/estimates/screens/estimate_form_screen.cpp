/*
 * Fits estimates to the shared document form by converting in both directions: draftOf fills the
 * form's draft from an existing estimate, and estimateOf turns a draft back into one for storing,
 * for the form's result and for the preview. Numbers and writes go through the controller, while
 * the check for a taken number asks the kind's number index directly.
 */
#include "features/estimates/screens/estimate_form_screen.h"

#include "core/state/provider.h"
#include "features/estimates/estimate_provider.h"
#include "features/estimates/services/estimate_preview_screen.h"
#include "features/estimates/services/estimate_invoice_view.h"

namespace {

// No estimate gives no draft, which is how the form is opened for a new one. A missing number
// becomes empty text.
std::optional<DocumentDraft> draftOf(const std::optional<Estimate>& estimate) {
    if (!estimate) return std::nullopt;
    DocumentDraft d;
    d.id = estimate->id;
    d.uuid = estimate->uuid;
    d.shopId = estimate->shopId;
    d.customer = estimate->customer;
    d.branch = estimate->branch;
    d.number = estimate->estimateNo.value_or(QString());
    d.date = estimate->estimateDate;
    d.discount = estimate->discount;
    for (const EstimateItem& item : estimate->items) d.items.append(EstimateItemUI::fromModel(item));
    d.isConverted = estimate->isConverted;
    d.convertedSaleId = estimate->convertedSaleId;
    return d;
}

} // namespace

const DocumentFormKind& EstimateFormScreen::estimateKind() {
    static const DocumentFormKind k{.addTitle = QStringLiteral("Add Estimate"),
                                    .editTitle = QStringLiteral("Edit Estimate"),
                                    .unsavedTitle = QStringLiteral("Unsaved Estimate"),
                                    .heldMessage = QStringLiteral("Estimate Held"),
                                    .held = &HeldBillKind::estimates(),
                                    .asksPayment = false,
                                    .noun = QStringLiteral("estimate")};
    return k;
}

EstimateFormScreen::EstimateFormScreen(std::optional<Estimate> estimate, QWidget* parent)
    : DocumentFormScreen(estimateKind(), draftOf(estimate), parent) {
    setObjectName(QStringLiteral("EstimateFormScreen"));
    _controller = state::ProviderContainer::root().read(estimateProvider); // held for its writes; a form shows no list
    // Called here rather than left to the base constructor, during which virtual calls would not
    // reach this class's overrides; nextNumber also needs _controller to be set.
    start();
}

Estimate EstimateFormScreen::estimateOf(const DocumentDraft& d) {
    Estimate e;
    e.id = d.id;
    e.uuid = d.uuid;
    e.shopId = d.shopId;
    e.customer = d.customer;
    e.branch = d.branch;
    e.estimateNo = d.number;
    e.estimateDate = d.date;
    e.subtotal = d.subtotal;
    e.discount = d.discount;
    e.tax = 0;
    e.total = d.total;
    for (const DocumentItemUI& line : d.items) e.items.append(line.toModel());
    // An edit never undoes the server's conversion.
    e.isConverted = d.isConverted;
    e.convertedSaleId = d.convertedSaleId;
    // Stamped at conversion, so two conversions of one draft can differ in this member.
    e.updatedAt = QDateTime::currentMSecsSinceEpoch();
    e.deleted = false;
    return e;
}

std::optional<QString> EstimateFormScreen::nextNumber(qint64 branchId) {
    return _controller->getNextEstimateNo(branchId);
}

bool EstimateFormScreen::numberTaken(const QString& number) { return EstimateKind::Numbers::holds(number); }

void EstimateFormScreen::store(const DocumentDraft& draft, bool isEdit) {
    const Estimate estimate = estimateOf(draft);
    if (isEdit) _controller->updateLocal(estimate);
    else _controller->createLocal(estimate);
}

QCoro::Task<void> EstimateFormScreen::refreshList() {
    // The copy lives in the coroutine and keeps the controller alive if the form is destroyed
    // while the refresh is waiting.
    auto controller = _controller;
    co_await controller->refresh();
}

QVariant EstimateFormScreen::resultOf(const DocumentDraft& draft) const {
    return QVariant::fromValue(estimateOf(draft));
}

std::function<void(navigation::Navigator*)> EstimateFormScreen::previewOpener(const DocumentDraft& draft) const {
    // The view is made now and captured by value, so the returned function does not depend on the
    // form and can run after it has closed.
    const documents::InvoiceView view = estimateInvoiceView(estimateOf(draft));
    return [view](navigation::Navigator* nav) { nav->push(new EstimatePreviewScreen(view)); };
}

QWidget* makeEstimateForm(std::optional<Estimate> estimate) { return new EstimateFormScreen(std::move(estimate)); }
