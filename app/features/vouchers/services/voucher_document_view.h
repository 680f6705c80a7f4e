#pragma once
// A receipt or payment as the documents read it: the server's id (names the file), the
// parties' and the account head's names, amount, date and note.
#include "core/documents/document_views.h"
#include "features/vouchers/voucher_model.h"

template <class T>
documents::VoucherView voucherDocumentView(const MoneyVoucher<T>& v) {
    documents::VoucherView d;
    d.serverId = v.id;
    if (v.customer) d.customerName = v.customer->name;
    if (v.supplier) d.supplierName = v.supplier->name;
    if (v.accountHead) d.headName = v.accountHead->name;
    d.amount = v.amount;
    d.date = v.date;
    d.note = v.note;
    return d;
}
