#pragma once
// The A4 sales return note, from the return's document view; shop fields left empty come
// from the signed-in user.
#include "core/documents/document_layouts.h"

#include <QCoroTask>

class SaleReturnPdfService {
public:
    static QCoro::Task<QByteArray> generate(documents::InvoiceView saleReturn, documents::ShopFields shop = {});
};
