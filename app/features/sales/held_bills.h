#pragma once
// Bills parked in the preferences (outside the local store) and picked up again later: one
// JSON text per bill in a list per document kind ("sale_hold", "estimate_hold",
// "purchase_hold"). The party is the customer of a sale or an estimate and the supplier of a
// purchase; its keys are named after it ("customerId", "supplierId", ...). A hold appends; a resume re-reads the list and removes its entry by
// position. Two shapes are written: the form's (with number, date and bill discount) and the
// counter's (parties and lines only); both are read by both screens of a kind.
//
// References are kept by server id and by UUID: a record without a server id is found again by
// its UUID, and absent ids never match each other. Entries written before the UUIDs were kept
// still read. An entry that cannot be read stays stored and is listed as unreadable.
#include "features/products/product_model.h"
#include "features/sales/bill_lines.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct HeldBillKind {
    QString preferenceKey; // "sale_hold"
    QString numberKey;     // "invoiceNo"
    QString dateKey;       // "saleDate"
    QString partyKey;      // "customer": the keys "customerId", "customerUuid", "customerName"
    QString partyLabel;    // "Customer": a held bill's chip without a party name
    QString listTitle;     // "Held Sales"
    QString emptyText;     // "No held sales"

    static const HeldBillKind& sales();
    static const HeldBillKind& estimates();
    static const HeldBillKind& purchases();
};

struct HeldLine {
    std::optional<qint64> productId;
    QString productUuid;
    std::optional<QString> productName; // form shape only: the name in the form's language
    std::optional<qint64> unitId;
    std::optional<QString> unitName;
    std::optional<QString> unitUuid; // written only when the line keeps it
    std::optional<double> conversionFactor;
    std::optional<double> qty;
    std::optional<double> price;
    std::optional<double> discount;
    std::optional<double> total;
    bool operator==(const HeldLine&) const = default;
};

struct HeldBill {
    bool formShape = false;
    std::optional<qint64> partyId; // the customer or the supplier
    QString partyUuid;
    std::optional<QString> partyName;
    std::optional<qint64> branchId;
    QString branchUuid;
    std::optional<QString> number;   // form shape: the number field's text
    std::optional<QString> date;     // form shape: the date as ISO text
    std::optional<QString> discount; // form shape: the bill-discount text as typed
    QList<HeldLine> items;
    bool operator==(const HeldBill&) const = default;

    // Builds the entry of a bill from its editable lines; `productName` is the name of a
    // line's product in the form's language (form shape only).
    static HeldLine lineOf(const DocumentItemUI& line, const std::optional<QString>& productName);
};

// One readable entry and where it stands in the stored list.
struct HeldEntry {
    int position = 0;
    QString text; // the stored text, to find the entry again
    HeldBill bill;
    bool readable = true; // false: the text did not decode (`bill` is empty)
};

class HeldBills {
public:
    // The entry as its JSON text, keys in the order of its shape.
    static QString encode(const HeldBill& bill, const HeldBillKind& kind);
    // Throws jsonio::JsonFormatError when the text is not JSON or holds a value of the wrong kind.
    static HeldBill decode(const QString& text, const HeldBillKind& kind);

    // Every readable entry, in list order; an entry that does not decode is logged and left out
    // (it stays stored, so positions keep pointing at the stored list).
    static QList<HeldEntry> read(const HeldBillKind& kind);
    // Every stored entry, in list order, those that do not decode marked unreadable.
    static QList<HeldEntry> readAll(const HeldBillKind& kind);
    static void append(const HeldBillKind& kind, const HeldBill& bill);
    // Reads the list afresh and removes the entry: at its position when that still holds it,
    // else the first equal entry (the list changed meanwhile); nothing when it is gone.
    static void remove(const HeldBillKind& kind, const HeldEntry& entry);

    // The held lines as editable lines: products found again in `products` (by UUID, then by
    // server id), missing values given their defaults, totals recomputed.
    static QList<DocumentItemUI> toItems(const QList<HeldLine>& lines, const QList<Product>& products);

    // The first record of `list` that a held reference names: by UUID when the entry has one,
    // else by server id; a reference with neither matches nothing.
    template <class M>
    static std::optional<M> find(const QList<M>& list, std::optional<qint64> id, const QString& uuid) {
        if (!uuid.isEmpty()) {
            for (const M& m : list)
                if (m.uuid == uuid) return m;
        }
        if (id) {
            for (const M& m : list)
                if (m.id && *m.id == *id) return m;
        }
        return std::nullopt;
    }
};
