/*
 * Computes the report answers afresh on each request from the stored and the report-only
 * documents. A request becomes a Filter, documents() gathers the records, and then either
 * documentRows or voucherReport builds rows for paged(), or dayEntries builds credit and debit
 * entries for entryAnswer. Sums are kept in whole paise and turned into rupees only when a row or
 * summary is written, so that adding many amounts brings no rounding drift. The seeding fills the
 * same lists the reports read.
 */
#include "support/fake_report_routes.h"

#include "support/fake_sync_routes.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <map>
#include <optional>

namespace testsupport {

namespace {

constexpr int kPageSize = 10;

// A missing key, a null and a value of another type all give an empty string; reading a non-string
// as std::string would throw.
QString textAt(const Json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return QString();
    return QString::fromStdString(it->get<std::string>());
}

// Stored and report-only documents of a kind, not deleted.
Json documents(FakeServer& server, const QString& kind) {
    // The deleted flag is looked at for stored records only; report-only rows are taken as they
    // are.
    Json out = Json::array();
    for (const Json& r : FakeSyncRoutes::all(server, kind))
        if (r.value("deleted", false) != true) out.push_back(r);
    // Asking for the list also creates an empty one in the server's state when the kind has none
    // yet.
    for (const Json& r : reportDocuments(server, kind)) out.push_back(r);
    return out;
}

// A party or head as a report row names it: its id and name.
Json nameById(FakeServer& server, const QString& kind, std::optional<qint64> id) {
    // An id that finds no record becomes null in the row, so a sale without a customer still gets
    // its "customer" key.
    const Json record = FakeSyncRoutes::findById(server, kind, id);
    if (record.is_null()) return nullptr;
    return Json{{"id", *id}, {"name", record.value("name", std::string())}};
}

// What a report request asks for. An empty date means no bound on that side, and an id without a
// value means no restriction; each report applies just the parts it supports.
struct Filter {
    QString from, to;
    std::optional<qint64> branch, customer, supplier, head;

    static Filter of(const FakeRequest& r) {
        Filter f;
        f.from = r.query.queryItemValue(QStringLiteral("from_date")).left(10);
        f.to = r.query.queryItemValue(QStringLiteral("to_date")).left(10);
        // The key's presence decides, not its value: "branch_id=" with nothing after it reads as 0
        // and still filters, while leaving the key out does not.
        const auto id = [&r](const char* key) -> std::optional<qint64> {
            const QString k = QString::fromLatin1(key);
            if (!r.query.hasQueryItem(k)) return std::nullopt;
            return r.query.queryItemValue(k).toLongLong();
        };
        f.branch = id("branch_id");
        f.customer = id("customer_id");
        f.supplier = id("supplier_id");
        f.head = id("account_head_id");
        return f;
    }
    // Comparing as text gives calendar order because the days are zero-padded, year first. A
    // record without a date has an empty day, which sorts before any lower bound: it drops out
    // when "from" is set and stays when only "to" is.
    bool inDates(const QString& day) const {
        if (!from.isEmpty() && day < from) return false;
        if (!to.isEmpty() && day > to) return false;
        return true;
    }
    // Two optionals are compared, so a record without a branch_id never matches a branch that was
    // asked for.
    bool inBranch(const Json& record) const { return !branch || intAt(record, "branch_id") == branch; }
};

// A missing or unreadable page leaves ok false, and 0 or a negative number is refused too, so the
// first row index computed from the result cannot be negative.
int pageOf(const FakeRequest& r) {
    bool ok = false;
    const int page = r.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    return ok && page >= 1 ? page : 1;
}

// Cuts one page out of the full row list; the summary is passed through untouched, since it covers
// all rows. With 36 rows, page 4 starts at index 30, holds 6 rows and has no next page, because 36
// > 40 is false; page 3 links to page 4. A page past the end gives an empty list and no link.
Json paged(const FakeServer& server, const FakeRequest& r, const Json& rows, Json summary) {
    const int page = pageOf(r);
    Json data = Json::array();
    const int first = (page - 1) * kPageSize;
    for (int i = first; i < std::min<int>(int(rows.size()), first + kPageSize); ++i) data.push_back(rows[i]);
    const bool more = int(rows.size()) > first + kPageSize;
    Json next = nullptr;
    if (more) {
        // The old page item goes out before the new one is added, otherwise the link would carry
        // two. The other query items stay, so the next page keeps the same filters.
        QUrlQuery q = r.query;
        q.removeAllQueryItems(QStringLiteral("page"));
        q.addQueryItem(QStringLiteral("page"), QString::number(page + 1));
        next = (server.baseUrl().toString() + r.path + QLatin1Char('?') + q.toString()).toStdString();
    }
    return Json{{"status", true},
                {"data", {{"current_page", page}, {"data", data}, {"next_page_url", next}, {"per_page", kPageSize},
                          {"total", rows.size()}}},
                {"summary", std::move(summary)}};
}

// Newest first by the day, then by id.
void newestFirst(std::vector<Json>& rows, const char* dateKey) {
    // The hour plays no part: two documents of one day are ordered by id even if their times say
    // otherwise. A missing id counts as 0.
    std::stable_sort(rows.begin(), rows.end(), [dateKey](const Json& a, const Json& b) {
        const QString da = dayOf(a, dateKey), db = dayOf(b, dateKey);
        if (da != db) return da > db;
        return intAt(a, "id").value_or(0) > intAt(b, "id").value_or(0);
    });
}

// The key names in which sales and purchases differ, so that documentRows and documentReport serve
// both. The last two name summary fields; the others say where to read the records.
struct DocumentRule {
    const char* kind;
    const char* returns;
    const char* returnKey; // the return's key naming the document
    const char* dateKey;
    const char* partyKey;
    const char* partyKind;
    const char* totalKey;
    const char* netKey;
};

const DocumentRule kSales{"sales", "sale-returns", "sale_id", "sale_date", "customer_id", "customers", "total_sales",
                          "net_sales"};
const DocumentRule kPurchases{"purchases", "purchase-returns", "purchase_id", "purchase_date", "supplier_id",
                              "suppliers", "total_purchase", "net_purchase"};

// The result for every matching document, before paging. The sums cover exactly the documents in
// rows, and a return counts here only through the document it belongs to.
struct DocumentTotals {
    Json rows = Json::array();
    qint64 total = 0, returned = 0, paid = 0; // paise
};

// Returns are first added up per document without looking at the filter, so a return made after
// the range still lowers its document's row. Seeded sale 9003 shows the sums: total 724, returned
// 120, paid 362, hence net_total 604 and balance 242.
DocumentTotals documentRows(FakeServer& server, const DocumentRule& rule, const Filter& f, bool partyFilter) {
    std::map<qint64, qint64> returned;
    for (const Json& r : documents(server, QString::fromLatin1(rule.returns)))
        if (auto id = intAt(r, rule.returnKey)) returned[*id] += paiseAt(r, {"total", "grand_total"});
    std::vector<Json> matching;
    for (const Json& d : documents(server, QString::fromLatin1(rule.kind))) {
        if (!f.inDates(dayOf(d, rule.dateKey)) || !f.inBranch(d)) continue;
        const auto party = intAt(d, rule.partyKey);
        // QLatin1String compares the text of the keys; comparing the char pointers would compare
        // addresses.
        const std::optional<qint64> wanted = QLatin1String(rule.partyKey) == QLatin1String("customer_id") ? f.customer
                                                                                                         : f.supplier;
        // With partyFilter off, as for the profit report, a customer or supplier in the query is
        // ignored. With it on, a document without a party never matches a wanted one.
        if (partyFilter && wanted && party != wanted) continue;
        matching.push_back(d);
    }
    newestFirst(matching, rule.dateKey);
    DocumentTotals t;
    const bool sale = QLatin1String(rule.kind) == QLatin1String("sales");
    for (const Json& d : matching) {
        const qint64 total = paiseAt(d, {"grand_total", "total"});
        const qint64 paid = paiseAt(d, {"paid_amount", "paid"});
        // Looking up a document that has no returns adds an entry of 0 to the map, which is the
        // amount wanted here.
        const qint64 ret = returned[intAt(d, "id").value_or(-1)];
        Json row{{"id", d.value("id", Json(0))},
                 {"invoice_no", d.value("invoice_no", Json(""))},
                 {"date", textAt(d, rule.dateKey).toStdString()},
                 {sale ? "customer" : "supplier",
                  nameById(server, QString::fromLatin1(rule.partyKind), intAt(d, rule.partyKey))},
                 {"grand_total", rupees(total)},
                 {"paid_amount", rupees(paid)},
                 {"return_amount", rupees(ret)},
                 {"net_total", rupees(total - ret)},
                 {"balance", rupees(total - ret - paid)}};
        t.rows.push_back(std::move(row));
        t.total += total;
        t.returned += ret;
        t.paid += paid;
    }
    return t;
}

// The summary is taken from the sums over all matching rows, so it reads the same on every page.
Json documentReport(FakeServer& server, const FakeRequest& r, const DocumentRule& rule) {
    const DocumentTotals t = documentRows(server, rule, Filter::of(r), true);
    Json summary{{rule.totalKey, rupees(t.total)},
                 {"total_return", rupees(t.returned)},
                 {rule.netKey, rupees(t.total - t.returned)},
                 {"total_paid", rupees(t.paid)},
                 {"total_balance", rupees(t.total - t.returned - t.paid)}};
    return paged(server, r, t.rows, std::move(summary));
}

// Works on a copy and adds the names beside the voucher's own fields, so the plain ids stay in the
// row as well.
Json voucherRow(FakeServer& server, const Json& v) {
    Json row = v;
    row["account_head"] = nameById(server, QStringLiteral("account-heads"), intAt(v, "account_head_id"));
    row["customer"] = nameById(server, QStringLiteral("customers"), intAt(v, "customer_id"));
    row["supplier"] = nameById(server, QStringLiteral("suppliers"), intAt(v, "supplier_id"));
    return row;
}

// Dates and the customer narrow the list; a branch or supplier in the query has no effect. The
// total is summed over every match before paged() cuts out the page.
Json voucherReport(FakeServer& server, const FakeRequest& r, const char* kind, const char* totalKey) {
    const Filter f = Filter::of(r);
    std::vector<Json> matching;
    for (const Json& v : documents(server, QString::fromLatin1(kind))) {
        if (!f.inDates(dayOf(v, "date"))) continue;
        if (f.customer && intAt(v, "customer_id") != f.customer) continue;
        matching.push_back(v);
    }
    newestFirst(matching, "date");
    Json rows = Json::array();
    qint64 total = 0;
    for (const Json& v : matching) {
        rows.push_back(voucherRow(server, v));
        total += paiseAt(v, {"amount"});
    }
    return paged(server, r, rows, Json{{totalKey, rupees(total)}});
}

// Both halves use one filter, so they cover the same days and branch. A return lowers the period
// in which its sale or purchase was made, not the period of the return itself.
Json profitReport(FakeServer& server, const FakeRequest& r) {
    const Filter f = Filter::of(r);
    const DocumentTotals s = documentRows(server, kSales, f, false);
    const DocumentTotals p = documentRows(server, kPurchases, f, false);
    const qint64 netSales = s.total - s.returned, netPurchase = p.total - p.returned;
    return Json{{"status", true},
                {"data",
                 {{"sales", {{"total_sales", rupees(s.total)}, {"total_return", rupees(s.returned)}, {"net_sales", rupees(netSales)}}},
                  {"purchase",
                   {{"total_purchase", rupees(p.total)}, {"total_return", rupees(p.returned)}, {"net_purchase", rupees(netPurchase)}}},
                  {"profit", rupees(netSales - netPurchase)}}}};
}

// One line of the ledger or day book, with its amount on one side and 0 on the other. The date
// keeps its full text, so that entries of one day can be ordered by time.
struct Entry {
    QString date;
    QString type;
    QString ref;
    qint64 credit = 0, debit = 0; // paise
};

// Entries before the range make the opening; those in it the rows, oldest first, each with
// the running balance.
Json entryAnswer(std::vector<Entry> entries, const Filter& f, bool ledger) {
    // The running balance depends on this order. Entries with equal date text keep the order in
    // which dayEntries added them.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.date < b.date; });
    qint64 opening = 0, credit = 0, debit = 0;
    Json rows = Json::array();
    for (const Entry& e : entries) {
        const QString day = e.date.left(10);
        // Entries after the range are dropped here and reach neither the opening nor the totals.
        if (!f.to.isEmpty() && day > f.to) continue;
        if (!f.from.isEmpty() && day < f.from) {
            // With 250 received and 900 paid before the range, the opening is -650; a first
            // receipt of 325 inside it then shows a balance of -325.
            opening += e.credit - e.debit;
            continue;
        }
        credit += e.credit;
        debit += e.debit;
        rows.push_back(Json{{"date", e.date.toStdString()},
                            {"type", e.type.toStdString()},
                            {"ref_no", e.ref.toStdString()},
                            {"credit", rupees(e.credit)},
                            {"debit", rupees(e.debit)},
                            {"balance", rupees(opening + credit - debit)}});
    }
    Json summary{{"total_credit", rupees(credit)}, {"total_debit", rupees(debit)},
                 {"closing_balance", rupees(opening + credit - debit)}};
    // The closing balance includes the opening in both reports, but only the ledger names the
    // opening as a field of its own.
    if (ledger) summary["opening_balance"] = rupees(opening);
    return Json{{"status", true}, {"data", std::move(rows)}, {"summary", std::move(summary)}};
}

// A document without a number of its own is named by prefix and id, so a receipt with id 12
// becomes "RC-12".
QString refOf(const Json& d, const char* key, const char* prefix) {
    const QString ref = textAt(d, key);
    return ref.isEmpty() ? QString::fromLatin1(prefix) + QString::number(intAt(d, "id").value_or(0)) : ref;
}

// Collects entries without applying the dates, because entryAnswer needs the earlier ones for the
// opening balance. Money coming in is credit and money going out is debit. With a head given, only
// what names that head is taken.
std::vector<Entry> dayEntries(FakeServer& server, const Filter& f, bool vouchers, bool documentsToo,
                              std::optional<qint64> head) {
    std::vector<Entry> out;
    const auto headMatches = [&head](const Json& d) { return !head || intAt(d, "account_head_id") == head; };
    if (documentsToo) {
        // Under a head a sale counts with the amount paid through it, otherwise with its whole
        // total: a sale of 724 with 362 paid is a credit of 362 in that head's ledger and of 724
        // in the day book. Purchases below follow the same rule on the debit side.
        for (const Json& d : documents(server, QStringLiteral("sales")))
            if (f.inBranch(d) && headMatches(d))
                out.push_back({textAt(d, "sale_date"), QStringLiteral("sale"), refOf(d, "invoice_no", "S-"),
                               head ? paiseAt(d, {"paid_amount"}) : paiseAt(d, {"grand_total", "total"}), 0});
        for (const Json& d : documents(server, QStringLiteral("purchases")))
            if (f.inBranch(d) && headMatches(d))
                out.push_back({textAt(d, "purchase_date"), QStringLiteral("purchase"), refOf(d, "invoice_no", "P-"), 0,
                               head ? paiseAt(d, {"paid_amount", "paid"}) : paiseAt(d, {"grand_total", "total"})});
        // Returns take the opposite side of their document: a sale return is a debit, a purchase
        // return a credit. They are left out when a single head is asked for.
        if (!head) {
            for (const Json& d : documents(server, QStringLiteral("sale-returns")))
                if (f.inBranch(d))
                    out.push_back({textAt(d, "return_date"), QStringLiteral("sale return"), refOf(d, "return_no", "SR-"),
                                   0, paiseAt(d, {"total"})});
            for (const Json& d : documents(server, QStringLiteral("purchase-returns")))
                if (f.inBranch(d))
                    out.push_back({textAt(d, "return_date"), QStringLiteral("purchase return"),
                                   refOf(d, "return_no", "PR-"), paiseAt(d, {"total"}), 0});
        }
    }
    // Vouchers are not tested for a branch, so a branch in the query narrows the documents above
    // but not these.
    if (vouchers) {
        for (const Json& v : documents(server, QStringLiteral("receipts")))
            if (headMatches(v))
                out.push_back({textAt(v, "date"), QStringLiteral("receipt"), refOf(v, "ref_no", "RC-"),
                               paiseAt(v, {"amount"}), 0});
        for (const Json& v : documents(server, QStringLiteral("payments")))
            if (headMatches(v))
                out.push_back({textAt(v, "date"), QStringLiteral("payment"), refOf(v, "ref_no", "PY-"), 0,
                               paiseAt(v, {"amount"})});
    }
    return out;
}

} // namespace

// Makes the list on first use and returns a reference into the server's own state, so rows pushed
// through it show up in the next report.
Json& reportDocuments(FakeServer& server, const QString& kind) {
    Json& all = server.state()["report_documents"];
    if (!all.is_object()) all = Json::object();
    Json& list = all[kind.toStdString()];
    if (!list.is_array()) list = Json::array();
    return list;
}

// Branches, customers, suppliers and the account head come first, because the documents after them
// refer to their ids. Call it once per server: each call appends the report-only rows again, with
// ids starting from 9001.
void seedReportHistory(FakeServer& server) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The product needs 64 bits: 40 days are 3456000000 ms.
    const auto stamp = [now](int daysAgo) { return now - qint64(daysAgo) * 86400000LL; };
    // The hour is put into the format as two digits, which the date formatting copies through
    // unchanged, so day(2, 9) is 09:00:00 two days ago.
    const auto day = [](int daysAgo, int hour) {
        return QDateTime::currentDateTime()
            .addDays(-daysAgo)
            .toString(QStringLiteral("yyyy-MM-dd %1:00:00").arg(hour, 2, 10, QLatin1Char('0')))
            .toStdString();
    };
    // Pads n to the twelve digits of the last group. n moves on with each record put below, which
    // keeps the uuids distinct.
    const auto uuid = [](int n) { return QStringLiteral("5e2b0c1a-6d3f-4c8e-9a10-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString(); };
    int n = 1;
    std::vector<qint64> branches;
    for (const char* name : {"Main Branch", "Market Road Branch"}) {
        // A branch of that name seeded before (the purchase masters' main branch) is used as it
        // is, so that the branch lists do not show the name twice.
        std::optional<qint64> existing;
        for (const Json& b : FakeSyncRoutes::all(server, QStringLiteral("branches")))
            if (b.value("name", std::string()) == name && !b.value("deleted", false)) existing = b["id"].get<qint64>();
        if (existing) {
            // Each name adds exactly one id, found or new, so branches has two entries in the
            // order of the names and the front one is the main branch.
            branches.push_back(*existing);
            continue;
        }
        const Json b = FakeSyncRoutes::put(server, QStringLiteral("branches"),
                                           Json{{"uuid", uuid(n++)}, {"shop_id", 1}, {"name", name},
                                                {"phone", "9800000100"}, {"address", "Town"}, {"status", true},
                                                {"updated_at", stamp(40)}, {"deleted", false}, {"device_id", "server"}});
        branches.push_back(b["id"].get<qint64>());
    }
    // The loop works on a copy of each user, so the change takes effect only through updateUser.
    // Permissions already held are not added twice.
    for (FakeServer::User user : server.users()) {
        if (user.role != QLatin1String("staff")) continue;
        user.branchId = branches.front();
        for (const char* key : {"reports.sales", "reports.purchase", "reports.receipt", "reports.payment", "reports.stock"})
            if (!user.permissions.contains(QString::fromLatin1(key))) user.permissions << QString::fromLatin1(key);
        server.updateUser(user);
    }
    std::vector<qint64> customers, suppliers;
    // Customers and suppliers already on the server come first in the lists, and the ones added
    // below guarantee that neither is empty when the documents take an index modulo its size.
    for (const Json& c : FakeSyncRoutes::all(server, QStringLiteral("customers"))) customers.push_back(c["id"].get<qint64>());
    for (const Json& s : FakeSyncRoutes::all(server, QStringLiteral("suppliers"))) suppliers.push_back(s["id"].get<qint64>());
    for (const char* name : {"Lakshmi Textiles", "Arun Kumar", "Sita Bakery"}) {
        const Json c = FakeSyncRoutes::put(server, QStringLiteral("customers"),
                                           Json{{"uuid", uuid(n++)}, {"shop_id", 1}, {"name", name},
                                                {"phone", "98450" + std::to_string(10000 + n)}, {"email", nullptr},
                                                {"updated_at", stamp(40)}, {"deleted", false}, {"device_id", "server"}});
        customers.push_back(c["id"].get<qint64>());
    }
    for (const char* name : {"Deccan Traders", "Coastal Oils"}) {
        const Json s = FakeSyncRoutes::put(server, QStringLiteral("suppliers"),
                                           Json{{"uuid", uuid(n++)}, {"shop_id", 1}, {"name", name},
                                                {"phone", "98451" + std::to_string(10000 + n)}, {"email", nullptr},
                                                {"address", "Mandi"}, {"status", true}, {"updated_at", stamp(40)},
                                                {"deleted", false}, {"device_id", "server"}});
        suppliers.push_back(s["id"].get<qint64>());
    }
    // 0 stands for no head found. If there are several, the last one listed is used; "Cash" is
    // made only when there is none.
    qint64 head = 0;
    for (const Json& h : FakeSyncRoutes::all(server, QStringLiteral("account-heads"))) head = h["id"].get<qint64>();
    if (!head)
        head = FakeSyncRoutes::put(server, QStringLiteral("account-heads"),
                                   Json{{"uuid", uuid(n++)}, {"shop_id", 1}, {"name", "Cash"}, {"type", "asset"},
                                        {"status", true}, {"updated_at", stamp(40)}, {"deleted", false},
                                        {"device_id", "server"}})["id"]
                   .get<qint64>();

    // Report-only documents: ids from 9001 so that they never meet pushed ones.
    qint64 id = 9001;
    Json& sales = reportDocuments(server, QStringLiteral("sales"));
    // The remainders spread the cases: of every four sales one is paid in full, one not at all and
    // two by half, and every fifth has no customer. For i = 1 the total is 450 + 137 + 0.5 = 587.5
    // with nothing paid. The integer division i * 5 / 3 puts the last sale, i = 35, 58 days back.
    for (int i = 0; i < 36; ++i) {
        const double total = 450 + (i * 137) % 2900 + 0.5 * (i % 2);
        const double paid = i % 4 == 0 ? total : (i % 4 == 1 ? 0 : std::floor(total / 2));
        Json customer = i % 5 == 4 ? Json(nullptr) : Json(customers[i % customers.size()]);
        sales.push_back(Json{{"id", id++}, {"invoice_no", "INV-" + std::to_string(1001 + i)},
                             {"sale_date", day(i * 5 / 3, 9 + i % 8)}, {"customer_id", customer},
                             {"branch_id", branches[(i / 2) % 2]}, {"account_head_id", head}, {"grand_total", total},
                             {"paid_amount", paid}});
    }
    Json& saleReturns = reportDocuments(server, QStringLiteral("sale-returns"));
    // 9003 is the sale made at i = 2, as the ids count up from 9001; changing the start or the
    // order of the sales means changing this number too.
    saleReturns.push_back(Json{{"id", id++}, {"sale_id", 9003}, {"return_no", "SR-1"}, {"return_date", day(2, 11)},
                               {"branch_id", branches[0]}, {"customer_id", customers[2 % customers.size()]}, {"total", 120.0}});
    Json& purchases = reportDocuments(server, QStringLiteral("purchases"));
    // Every third purchase is paid in full, the others at 60 percent rounded down: for i = 1 the
    // total is 773 and 463 is paid. The last one lies 57 days back.
    for (int i = 0; i < 24; ++i) {
        const double total = 600 + (i * 173) % 2600;
        const double paid = i % 3 == 0 ? total : std::floor(total * 0.6);
        purchases.push_back(Json{{"id", id++}, {"invoice_no", "PUR-" + std::to_string(501 + i)},
                                 {"purchase_date", day(i * 5 / 2, 10 + i % 6)},
                                 {"supplier_id", suppliers[i % suppliers.size()]}, {"branch_id", branches[i % 2]},
                                 {"account_head_id", head}, {"grand_total", total}, {"paid_amount", paid}});
    }
    Json& purchaseReturns = reportDocuments(server, QStringLiteral("purchase-returns"));
    purchaseReturns.push_back(Json{{"id", id++}, {"purchase_id", purchases[1]["id"]}, {"return_no", "PR-1"},
                                   {"return_date", day(3, 12)}, {"branch_id", branches[1]},
                                   {"supplier_id", purchases[1]["supplier_id"]}, {"total", 300.0}});
    Json& receipts = reportDocuments(server, QStringLiteral("receipts"));
    Json& payments = reportDocuments(server, QStringLiteral("payments"));
    for (int i = 0; i < 18; ++i) {
        receipts.push_back(Json{{"id", id++}, {"account_head_id", head}, {"customer_id", customers[i % customers.size()]},
                                {"supplier_id", nullptr}, {"amount", 250.0 + 75 * i}, {"date", day(i * 3, 12)},
                                {"note", i % 3 ? "Part payment" : ""}});
        // Payments normally name a supplier alone; those at i = 5, 11 and 17 also name the first
        // customer, so that the payments report has rows to find by customer_id.
        payments.push_back(Json{{"id", id++}, {"account_head_id", head}, {"supplier_id", suppliers[i % suppliers.size()]},
                                {"customer_id", i % 6 == 5 ? Json(customers[0]) : Json(nullptr)},
                                {"amount", 900.0 + 40 * i}, {"date", day(i * 3 + 1, 15)},
                                {"note", i % 2 ? "Cheque " + std::to_string(200 + i) : "Cash"}});
    }
}

} // namespace testsupport

MONDREL_FAKE_SERVER_ROUTES(reports) {
    using namespace ::testsupport;
    QPointer<FakeServer> guard(&server);
    // Each report is installed through this wrapper, so the token check stands in one place and
    // runs before any figures are computed. The handler keeps its own copies of guard and answer
    // because it is called long after this function has returned.
    const auto route = [&server, guard](const char* path, std::function<Json(FakeServer&, const FakeRequest&)> answer) {
        server.addRoute("GET", QString::fromLatin1(path), [guard, answer](const FakeRequest& r) {
            if (!guard->authenticate(r)) return FakeResponse::json(Json{{"message", "Unauthenticated."}}, 401);
            return FakeResponse::json(answer(*guard, r));
        });
    };
    route("/reports/sales", [](FakeServer& s, const FakeRequest& r) { return documentReport(s, r, kSales); });
    route("/reports/purchase", [](FakeServer& s, const FakeRequest& r) { return documentReport(s, r, kPurchases); });
    route("/reports/receipts",
          [](FakeServer& s, const FakeRequest& r) { return voucherReport(s, r, "receipts", "total_receipt"); });
    route("/reports/payments",
          [](FakeServer& s, const FakeRequest& r) { return voucherReport(s, r, "payments", "total_payment"); });
    route("/reports/profit", &profitReport);
    // The head is handed on as the query gave it; without one the ledger lists the same entries as
    // the day book.
    route("/reports/ledger", [](FakeServer& s, const FakeRequest& r) {
        const Filter f = Filter::of(r);
        return entryAnswer(dayEntries(s, f, true, true, f.head), f, true);
    });
    // Passing no head makes the day book ignore an account_head_id in the query.
    route("/reports/day-book", [](FakeServer& s, const FakeRequest& r) {
        const Filter f = Filter::of(r);
        return entryAnswer(dayEntries(s, f, true, true, std::nullopt), f, false);
    });
}
