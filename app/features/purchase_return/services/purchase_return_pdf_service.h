#pragma once
// The A4 purchase return note, from the return's document view; shop fields left empty come
// from the signed-in user.
#include "core/documents/document_layouts.h"

#include <QCoroTask>

class PurchaseReturnPdfService {
public:
    static QCoro::Task<QByteArray> generate(documents::InvoiceView purchaseReturn, documents::ShopFields shop = {});
};
