#pragma once
// The receipt voucher (money received) on A4 and on the 80 mm roll, from the voucher's document
// view; shop fields left empty come from the signed-in user.
#include "core/documents/document_layouts.h"

#include <QCoroTask>

class ReceiptPdfService {
public:
    static const documents::VoucherKind kind;
    static QCoro::Task<QByteArray> generate(documents::VoucherView receipt, documents::ShopFields shop = {});
    static QCoro::Task<QByteArray> generateThermal(documents::VoucherView receipt, documents::ShopFields shop = {});
};
