#pragma once
// The estimate on A4 and on the 80 mm roll, from the estimate's document view; shop fields
// left empty come from the signed-in user.
#include "core/documents/document_layouts.h"

#include <QCoroTask>

class EstimatePdfService {
public:
    static const documents::InvoiceKind kind;
    static QCoro::Task<QByteArray> generate(documents::InvoiceView estimate, documents::ShopFields shop = {});
    static QCoro::Task<QByteArray> generateThermal(documents::InvoiceView estimate, documents::ShopFields shop = {});
};
