#pragma once
// The A4 purchase invoice. Purchases reach it as a document view (see toInvoiceView in the
// purchases feature); shop fields left empty come from the signed-in user.
#include "core/documents/document_layouts.h"

#include <QCoroTask>

class PurchasePdfService {
public:
    static const documents::InvoiceKind kind;
    static QCoro::Task<QByteArray> generate(documents::InvoiceView purchase, documents::ShopFields shop = {});
};
