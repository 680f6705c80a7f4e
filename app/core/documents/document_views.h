#pragma once
// What the documents read of the records they print. Each feature turns its record into one
// of these views (sales, estimates and purchases into an InvoiceView, returns into a
// ReturnNoteView, receipts and payments into a VoucherView), so that one set of layouts,
// previews and printers serves every kind.
#include "core/json/translations.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace documents {

// The shop heading of a document. An empty field is taken from the signed-in user's shop.
struct ShopFields {
    QString name;
    QString phone;
    QString email;
    QString address;
};

struct DocumentLine {
    // The product's names by language; none when the line has no product (printed "-").
    std::optional<jsonio::Translations> productNames;
    double quantity = 0;
    double price = 0;
    double discount = 0;  // money off this line
    double total = 0;

    // The product's name in `language` (else English, else its first name), or "-".
    QString name(const QString& language) const {
        return productNames ? productNames->getName(language) : QStringLiteral("-");
    }
};

// A sale, estimate or purchase; also a return (which prints no prices or discounts).
struct InvoiceView {
    std::optional<QString> number;
    QDateTime date;
    std::optional<QString> partyName;    // customer or supplier
    std::optional<QString> paymentHead;  // the account head paid into (sales only)
    QList<DocumentLine> lines;
    double subtotal = 0;
    double discount = 0;  // on the whole bill
    double total = 0;
};

// A receipt (money received) or a payment (money paid).
struct VoucherView {
    std::optional<qint64> serverId;
    std::optional<QString> customerName;
    std::optional<QString> supplierName;
    std::optional<QString> headName;
    double amount = 0;
    QDateTime date;
    std::optional<QString> note;
};

} // namespace documents
