/*
 * Keeps held bills as JSON texts in a string list preference, one list for each kind of document.
 * lineOf copies a form line into a held line, encode and append store the bill, readAll and read
 * decode the list again, and toItems turns held lines back into form lines. Nothing is cached
 * here: each call reads the list from the preferences, and a change writes the whole list back.
 * The kind supplies both the preference and the JSON keys, so a bill must be read with the kind it
 * was stored under.
 */
#include "features/sales/held_bills.h"

#include "core/json/json_readers.h"
#include "core/state/preferences.h"

#include <QDebug>

using namespace jsonio;

// Bills already stored are found by these keys, so changing one leaves them out of reach or
// without that field.
const HeldBillKind& HeldBillKind::sales() {
    static const HeldBillKind k{QStringLiteral("sale_hold"),  QStringLiteral("invoiceNo"),
                                QStringLiteral("saleDate"),   QStringLiteral("customer"),
                                QStringLiteral("Customer"),   QStringLiteral("Held Sales"),
                                QStringLiteral("No held sales")};
    return k;
}

const HeldBillKind& HeldBillKind::estimates() {
    static const HeldBillKind k{QStringLiteral("estimate_hold"), QStringLiteral("estimateNo"),
                                QStringLiteral("estimateDate"),  QStringLiteral("customer"),
                                QStringLiteral("Customer"),      QStringLiteral("Held Estimates"),
                                QStringLiteral("No held estimates")};
    return k;
}

const HeldBillKind& HeldBillKind::purchases() {
    static const HeldBillKind k{QStringLiteral("purchase_hold"), QStringLiteral("invoiceNo"),
                                QStringLiteral("purchaseDate"),  QStringLiteral("supplier"),
                                QStringLiteral("Supplier"),      QStringLiteral("Held Purchases"),
                                QStringLiteral("No held purchases")};
    return k;
}

// The uuid comes from the line's linked product and is empty without one, which encode writes as
// null. The product id is copied from the line itself, so it is kept even when no product is
// linked.
HeldLine HeldBill::lineOf(const DocumentItemUI& line, const std::optional<QString>& productName) {
    HeldLine h;
    h.productId = line.productId;
    h.productUuid = line.product ? line.product->uuid : QString();
    h.productName = productName;
    h.unitId = line.unitId;
    h.unitName = line.unitName;
    h.unitUuid = line.unitUuid;
    h.conversionFactor = line.conversionFactor;
    h.qty = line.qty;
    h.price = line.price;
    h.discount = line.discount;
    h.total = line.total;
    return h;
}

namespace {

Json optReal(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

Json uuidOrNull(const QString& uuid) { return uuid.isEmpty() ? Json(nullptr) : jsonio::toJson(uuid); }

// An absent key gives none, but a value of another type, such as the text "2", fails the decoding
// instead of being converted.
std::optional<double> optNumber(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) fail(key, "a number", v);
    return v->get<double>();
}

} // namespace

QString HeldBills::encode(const HeldBill& bill, const HeldBillKind& kind) {
    Json j = Json::object();
    const std::string party = kind.partyKey.toStdString();
    // The party's keys are built from the kind: "supplier" gives "supplierId", "supplierUuid" and
    // "supplierName".
    j[party + "Id"] = optToJson(bill.partyId);
    j[party + "Uuid"] = uuidOrNull(bill.partyUuid);
    j[party + "Name"] = optToJson(bill.partyName);
    j["branchId"] = optToJson(bill.branchId);
    j["branchUuid"] = uuidOrNull(bill.branchUuid);
    // These three keys are written even when the bill has no value for them, because decode
    // recognises the form shape by their presence. A missing number becomes an empty text and a
    // missing discount "0".
    if (bill.formShape) {
        j[kind.numberKey.toStdString()] = jsonio::toJson(bill.number.value_or(QString()));
        j[kind.dateKey.toStdString()] = optToJson(bill.date);
        j["discount"] = jsonio::toJson(bill.discount.value_or(QStringLiteral("0")));
    }
    Json items = Json::array();
    for (const HeldLine& l : bill.items) {
        Json o = Json::object();
        if (bill.formShape) {
            o["productId"] = optToJson(l.productId);
            o["productUuid"] = uuidOrNull(l.productUuid);
            o["productName"] = optToJson(l.productName);
            o["unitId"] = optToJson(l.unitId);
            o["unitName"] = optToJson(l.unitName);
            // Without a unit uuid the key is left out, unlike the product's uuid, which is written
            // as null.
            if (l.unitUuid) o["unitUuid"] = jsonio::toJson(*l.unitUuid);
            o["conversionFactor"] = optReal(l.conversionFactor);
            o["qty"] = optReal(l.qty);
            o["price"] = optReal(l.price);
            o["discount"] = optReal(l.discount);
            o["total"] = optReal(l.total);
        } else {
            // This shape carries no product name, so a bill stored this way comes back with its
            // lines unnamed.
            o["productId"] = optToJson(l.productId);
            o["productUuid"] = uuidOrNull(l.productUuid);
            o["qty"] = optReal(l.qty);
            o["price"] = optReal(l.price);
            o["total"] = optReal(l.total);
            o["unitId"] = optToJson(l.unitId);
            o["unitName"] = optToJson(l.unitName);
            if (l.unitUuid) o["unitUuid"] = jsonio::toJson(*l.unitUuid);
            o["conversionFactor"] = optReal(l.conversionFactor);
            o["discount"] = optReal(l.discount);
        }
        items.push_back(std::move(o));
    }
    j["items"] = std::move(items);
    return dumpText(j);
}

HeldBill HeldBills::decode(const QString& text, const HeldBillKind& kind) {
    const Json j = parse(text);
    requireObject(j, "held bill");
    HeldBill bill;
    const std::string numberKey = kind.numberKey.toStdString();
    const std::string dateKey = kind.dateKey.toStdString();
    // Any one of the three keys is enough, and its value does not matter: a date stored as null
    // still marks the form shape.
    bill.formShape = j.contains(numberKey) || j.contains(dateKey) || j.contains("discount");
    const std::string party = kind.partyKey.toStdString();
    bill.partyId = optInt(j, (party + "Id").c_str());
    bill.partyUuid = stringOrEmpty(j, (party + "Uuid").c_str());
    bill.partyName = optString(j, (party + "Name").c_str());
    bill.branchId = optInt(j, "branchId");
    bill.branchUuid = stringOrEmpty(j, "branchUuid");
    bill.number = optString(j, numberKey.c_str());
    bill.date = optString(j, dateKey.c_str());
    bill.discount = optString(j, "discount");
    const Json* items = member(j, "items");
    // A bill without an item list is unreadable as a whole, while an empty list decodes to a bill
    // without lines.
    if (!items || !items->is_array()) fail("items", "a list", items);
    for (const Json& element : *items) {
        requireObject(element, "items");
        HeldLine l;
        l.productId = optInt(element, "productId");
        l.productUuid = stringOrEmpty(element, "productUuid");
        l.productName = optString(element, "productName");
        l.unitId = optInt(element, "unitId");
        l.unitName = optString(element, "unitName");
        l.unitUuid = optString(element, "unitUuid");
        l.conversionFactor = optNumber(element, "conversionFactor");
        l.qty = optNumber(element, "qty");
        l.price = optNumber(element, "price");
        l.discount = optNumber(element, "discount");
        l.total = optNumber(element, "total");
        bill.items.append(l);
    }
    return bill;
}

// Decodes each stored text on its own, so one damaged bill does not hide the others. The position
// is the index in the stored list, which remove uses later.
QList<HeldEntry> HeldBills::readAll(const HeldBillKind& kind) {
    QList<HeldEntry> entries;
    const QStringList texts = state::Preferences::getStringList(kind.preferenceKey).value_or(QStringList());
    for (int i = 0; i < texts.size(); ++i) {
        try {
            entries.append(HeldEntry{i, texts.at(i), decode(texts.at(i), kind), true});
        } catch (const std::exception& e) {
            qInfo().noquote() << QStringLiteral("❌ Held bill unreadable (%1 #%2): %3")
                                     .arg(kind.preferenceKey)
                                     .arg(i)
                                     .arg(QString::fromUtf8(e.what()));
            // The unreadable text is kept with an empty bill and marked, so the entry can still be
            // shown or passed to remove, which needs only position and text.
            entries.append(HeldEntry{i, texts.at(i), HeldBill{}, false});
        }
    }
    return entries;
}

// Filtering leaves the positions untouched: if the second of three texts is unreadable, the
// entries returned have positions 0 and 2, still matching the stored list.
QList<HeldEntry> HeldBills::read(const HeldBillKind& kind) {
    QList<HeldEntry> entries = readAll(kind);
    entries.removeIf([](const HeldEntry& e) { return !e.readable; });
    return entries;
}

void HeldBills::append(const HeldBillKind& kind, const HeldBill& bill) {
    QStringList texts = state::Preferences::getStringList(kind.preferenceKey).value_or(QStringList());
    // Adding at the end keeps the positions of entries read earlier valid.
    texts.append(encode(bill, kind));
    state::Preferences::setStringList(kind.preferenceKey, texts);
}

void HeldBills::remove(const HeldBillKind& kind, const HeldEntry& entry) {
    QStringList texts = state::Preferences::getStringList(kind.preferenceKey).value_or(QStringList());
    qsizetype at = entry.position;
    // The position counts only while the same text is still there. If entries 0 and 1 were read
    // and 0 has been removed, entry 1 now sits at 0 and is found by its text. Among identical
    // texts, a position that still matches picks the exact one; otherwise the first is taken,
    // which holds the same bill.
    if (at < 0 || at >= texts.size() || texts.at(at) != entry.text) at = texts.indexOf(entry.text);
    // The bill is already gone, so the list is not written again.
    if (at < 0) return;
    texts.removeAt(at);
    state::Preferences::setStringList(kind.preferenceKey, texts);
}

// Rebuilds form lines from held ones, looking up each product in the given list by its held id and
// uuid. The held id and unit fields are copied whatever the lookup finds.
QList<DocumentItemUI> HeldBills::toItems(const QList<HeldLine>& lines, const QList<Product>& products) {
    QList<DocumentItemUI> items;
    for (const HeldLine& h : lines) {
        DocumentItemUI line;
        line.product = find(products, h.productId, h.productUuid);
        line.productId = h.productId;
        line.unitId = h.unitId;
        line.unitName = h.unitName;
        line.unitUuid = h.unitUuid;
        // A missing factor or quantity counts as 1, a missing price or discount as 0.
        line.conversionFactor = h.conversionFactor.value_or(1);
        line.qty = h.qty.value_or(1);
        line.price = h.price.value_or(0);
        line.discount = h.discount.value_or(0);
        // The held total is not copied, and calculate() runs only after the factor, quantity,
        // price and discount are set.
        line.calculate();
        items.append(line);
    }
    return items;
}
