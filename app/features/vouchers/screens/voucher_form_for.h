/*
 * Joins the shared voucher form to one kind of money voucher. The constructor turns a given record
 * into the base form's draft; on saving, the base hands a draft back through the overrides, and
 * those that need a record build it with recordOf. The save calls storeVoucher first, then
 * refreshList, then resultOf and previewOpener.
 */
#pragma once
// ReceiptFormScreen and PaymentFormScreen: the voucher form with one row of the screens'
// traits table, storing through the kind's list controller and opening the kind's preview.
#include "core/state/provider.h"
#include "features/vouchers/screens/voucher_form_screen.h"
#include "features/vouchers/voucher_provider.h"
#include "features/vouchers/voucher_screen_traits.h"

#include <QDateTime>

template <class T>
class VoucherFormFor : public VoucherFormScreen {
public:
    using Record = MoneyVoucher<T>;

    explicit VoucherFormFor(std::optional<Record> record = std::nullopt, QWidget* parent = nullptr)
        : VoucherFormScreen(VoucherScreenTraits<T>::formTexts(), draftOf(record), parent) {
        _controller = state::ProviderContainer::root().watch(voucherProvider<T>(), this);
        start();
    }

    // The record a save stores (Save builds it from the form's fields).
    static Record recordOf(const VoucherDraft& d) {
        Record r;
        r.id = d.id;
        r.uuid = d.uuid;
        r.shopId = d.shopId;
        // An id may be missing though the party is set, as for a customer the server has not
        // accepted yet; the whole party is kept beside it.
        r.accountHeadId = d.accountHead ? d.accountHead->id : std::nullopt;
        r.customerId = d.customer ? d.customer->id : std::nullopt;
        r.supplierId = d.supplier ? d.supplier->id : std::nullopt;
        r.accountHead = d.accountHead;
        r.customer = d.customer;
        r.supplier = d.supplier;
        r.amount = d.amount;
        r.date = d.date;
        r.note = d.note;
        // Read at each call; storeVoucher, resultOf and previewOpener each build their own record.
        r.updatedAt = QDateTime::currentMSecsSinceEpoch();
        r.deleted = false;
        return r;
    }

protected:
    // An exception from here makes the base show "Save failed" and stop before it refreshes the
    // list.
    void storeVoucher(const VoucherDraft& draft, bool isEdit) override {
        const Record record = recordOf(draft);
        if (isEdit) _controller->updateLocal(record);
        else _controller->createLocal(record);
    }
    QCoro::Task<void> refreshList() override {
        auto controller = _controller; // kept alive across the await
        co_await controller->refresh();
    }
    QVariant resultOf(const VoucherDraft& draft) const override { return QVariant::fromValue(recordOf(draft)); }
    std::function<void(QWidget*)> previewOpener(const VoucherDraft& draft) const override {
        return VoucherScreenTraits<T>::previewOpener(recordOf(draft));
    }

private:
    // Static because the constructor calls it while the base is still to be built.
    static std::optional<VoucherDraft> draftOf(const std::optional<Record>& record) {
        if (!record) return std::nullopt;
        VoucherDraft d;
        d.id = record->id;
        d.uuid = record->uuid;
        d.shopId = record->shopId;
        d.accountHead = record->accountHead;
        d.customer = record->customer;
        d.supplier = record->supplier;
        d.amount = record->amount;
        d.date = record->date;
        // A missing note becomes an empty text; if left so, recordOf stores the empty text, not a
        // missing note.
        d.note = record->note.value_or(QString());
        return d;
    }

    std::shared_ptr<VoucherController<T>> _controller;
};

using ReceiptFormScreen = VoucherFormFor<ReceiptTraits>;
using PaymentFormScreen = VoucherFormFor<PaymentTraits>;
