/*
 * Answers the account summary by replaying stored documents and vouchers against a list of
 * customers and suppliers, and seeds a small history for a new server. The accounts are chosen
 * first from the query's filters; a table of rules then says, for each kind of entry, which party
 * it belongs to and which fields credit or debit it. Amounts stay in whole paise until the rows
 * are written. Nothing is cached, so each request reflects the records held at that moment.
 */
#include "support/fake_voucher_routes.h"

#include "support/fake_report_routes.h"
#include "support/fake_sync_routes.h"

#include <QDateTime>
#include <QPointer>

#include <map>

namespace testsupport {

namespace {


// The opening is signed: it is positive when earlier credits outweigh earlier debits. credit and
// debit cover the asked period only.
struct Account {
    QString type;
    qint64 id = 0;
    QString name;
    qint64 opening = 0, credit = 0, debit = 0; // paise
};

// One stored entry against a party: which key names the party, its date key and what it
// credits and debits.
struct EntryRule {
    const char* kind;
    const char* partyKey;
    const char* dateKey;
    // The keys are alternatives in order of preference, not amounts to add up. An initializer_list
    // does not own its elements: they live as long as the local rules array, so a copied EntryRule
    // must not outlive that array.
    std::initializer_list<const char*> creditKeys;
    std::initializer_list<const char*> debitKeys;
};

Json summaryAnswer(FakeServer& server, const FakeRequest& r) {
    // Cut to ten characters like the result of dayOf, so that year-month-day texts can be compared
    // as plain strings in date order.
    const QString from = r.query.queryItemValue(QStringLiteral("from_date")).left(10);
    const QString to = r.query.queryItemValue(QStringLiteral("to_date")).left(10);
    const QString type = r.query.queryItemValue(QStringLiteral("account_type"));
    // Presence is kept apart from the value, because toLongLong gives 0 both for an absent id and
    // for an unreadable one.
    const bool hasCustomer = r.query.hasQueryItem(QStringLiteral("customer_id"));
    const bool hasSupplier = r.query.hasQueryItem(QStringLiteral("supplier_id"));
    const qint64 customerId = r.query.queryItemValue(QStringLiteral("customer_id")).toLongLong();
    const qint64 supplierId = r.query.queryItemValue(QStringLiteral("supplier_id")).toLongLong();
    const bool anyParty = hasCustomer || hasSupplier;

    std::vector<Account> accounts;
    std::map<std::pair<QString, qint64>, std::size_t> index;
    auto addAccounts = [&](const QString& kind, const QString& accountType, bool named, qint64 namedId) {
        if (!type.isEmpty() && type != accountType) return;
        // Once one id is given, a kind without its own id drops out: customer_id=7 lists that
        // customer and no suppliers. Together with account_type=supplier it lists nobody, as the
        // type test removes the customers too.
        if (anyParty && !named) return;
        for (const Json& party : FakeSyncRoutes::all(server, kind)) {
            const auto id = intAt(party, "id");
            if (!id || party.value("deleted", false) == true) continue;
            if (named && *id != namedId) continue;
            // Ids are counted separately for each kind, so customer 1 and supplier 1 can both
            // exist; the type in the key keeps their entries apart. The position is noted before
            // push_back, while size() is still the new account's index.
            index[{accountType, *id}] = accounts.size();
            accounts.push_back(Account{accountType, *id, QString::fromStdString(party.value("name", std::string())), 0, 0, 0});
        }
    };
    addAccounts(QStringLiteral("customers"), QStringLiteral("customer"), hasCustomer, customerId);
    addAccounts(QStringLiteral("suppliers"), QStringLiteral("supplier"), hasSupplier, supplierId);

    // Payments and receipts appear twice, once for each kind of party, and a voucher normally
    // takes part through the one id that is not null. A voucher naming both a customer and a
    // supplier would count for both. For sales, "grand_total" wins over "total": with 118 and 100
    // stored, 118 is debited.
    const EntryRule rules[] = {
        {"sales", "customer_id", "sale_date", {"paid_amount"}, {"grand_total", "total"}},
        {"sale-returns", "customer_id", "return_date", {"total"}, {}},
        {"receipts", "customer_id", "date", {"amount"}, {}},
        {"payments", "customer_id", "date", {}, {"amount"}},
        {"purchases", "supplier_id", "purchase_date", {"total"}, {"paid", "paid_amount"}},
        {"purchase-returns", "supplier_id", "return_date", {}, {"total"}},
        {"payments", "supplier_id", "date", {}, {"amount"}},
        {"receipts", "supplier_id", "date", {"amount"}, {}},
    };
    for (const EntryRule& rule : rules) {
        // The party key decides the account type, since the kind alone cannot tell a customer's
        // payment from a supplier's.
        const QString accountType = QLatin1String(rule.partyKey) == QLatin1String("customer_id")
                                        ? QStringLiteral("customer")
                                        : QStringLiteral("supplier");
        Json entries = FakeSyncRoutes::all(server, QString::fromLatin1(rule.kind));
        // Documents from the report routes pass the same filters as the stored ones. Nothing in
        // this loop compares the two sources, so a document present in both would be counted
        // twice.
        for (const Json& extra : reportDocuments(server, QString::fromLatin1(rule.kind))) entries.push_back(extra);
        for (const Json& entry : entries) {
            if (entry.value("deleted", false) == true) continue;
            const auto partyId = intAt(entry, rule.partyKey);
            if (!partyId) continue;
            auto found = index.find({accountType, *partyId});
            // Entries of parties that are deleted, unknown or filtered out have no account and add
            // nothing.
            if (found == index.end()) continue;
            const QString day = dayOf(entry, rule.dateKey);
            // An entry without a readable day is never cut off by the dates: it passes this test
            // and the one for the opening, and so counts in the period.
            if (!to.isEmpty() && !day.isEmpty() && day > to) continue;
            const qint64 credit = rule.creditKeys.size() ? paiseAt(entry, rule.creditKeys) : 0;
            const qint64 debit = rule.debitKeys.size() ? paiseAt(entry, rule.debitKeys) : 0;
            Account& account = accounts[found->second];
            // With from_date 2024-05-01, a sale of 500 with 200 paid on 2024-04-20 adds 20000 -
            // 50000 = -30000 paise to the opening. A receipt of 100 on 2024-05-03 then adds 10000
            // to the credit, and the row closes at -200.0.
            if (!from.isEmpty() && !day.isEmpty() && day < from) {
                account.opening += credit - debit;
            } else {
                account.credit += credit;
                account.debit += debit;
            }
        }
    }

    Json rows = Json::array();
    qint64 opening = 0, credit = 0, debit = 0, closing = 0;
    for (const Account& a : accounts) {
        const qint64 close = a.opening + a.credit - a.debit;
        rows.push_back(Json{{"account_id", a.id},
                            {"account_name", a.name.toStdString()},
                            {"type", a.type.toStdString()},
                            {"opening", rupees(a.opening)},
                            {"credit", rupees(a.credit)},
                            {"debit", rupees(a.debit)},
                            {"closing", rupees(close)}});
        // The totals are summed from paise, not from the converted row values, so total_closing
        // equals total_opening + total_credit - total_debit exactly before the conversion to
        // rupees.
        opening += a.opening;
        credit += a.credit;
        debit += a.debit;
        closing += close;
    }
    return Json{{"status", true},
                {"data", std::move(rows)},
                {"summary", Json{{"total_opening", rupees(opening)},
                                 {"total_credit", rupees(credit)},
                                 {"total_debit", rupees(debit)},
                                 {"total_closing", rupees(closing)}}}};
}

} // namespace

// The parties and the account head go in first, because the vouchers need the ids that put
// returns. The uuids are fixed, so a second call replaces these records under their old ids and
// adds no duplicates. From these two vouchers alone, an undated summary closes the customer at
// 1000.0 and the supplier at -3000.0.
void seedPartyHistory(FakeServer& server) {
    // The "updated_at" stamps are milliseconds, and 86400000 of them make a day. They must be
    // positive, or the changes route would not send these records on a first pull.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The voucher dates count back from today in local time. The hour is literal text in the
    // format, so each date reads 10:00 whatever the time of the call.
    const auto day = [&](int daysAgo) {
        return QDateTime::currentDateTime().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-ddT10:00:00.000")).toStdString();
    };
    const Json customer = FakeSyncRoutes::put(server, QStringLiteral("customers"),
                                              Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a1001"},
                                                   {"shop_id", 1},
                                                   {"name", "Meena Stores"},
                                                   {"phone", "9845000011"},
                                                   {"email", nullptr},
                                                   {"updated_at", now - 30 * 86400000LL},
                                                   {"deleted", false},
                                                   {"device_id", "server"}});
    const Json supplier = FakeSyncRoutes::put(server, QStringLiteral("suppliers"),
                                              Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a1002"},
                                                   {"shop_id", 1},
                                                   {"name", "Kaveri Wholesale"},
                                                   {"phone", "9845000022"},
                                                   {"email", nullptr},
                                                   {"address", "Mandi Road"},
                                                   {"status", true},
                                                   {"updated_at", now - 30 * 86400000LL},
                                                   {"deleted", false},
                                                   {"device_id", "server"}});
    const Json head = FakeSyncRoutes::put(server, QStringLiteral("account-heads"),
                                          Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a1003"},
                                               {"shop_id", 1},
                                               {"name", "Cash"},
                                               {"type", "asset"},
                                               {"status", true},
                                               {"updated_at", now - 30 * 86400000LL},
                                               {"deleted", false},
                                               {"device_id", "server"}});
    // Vouchers only: the other kinds' records are complete documents that their own features seed.
    FakeSyncRoutes::put(server, QStringLiteral("receipts"),
                        Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a2003"},
                             {"shop_id", 1},
                             {"account_head_id", head["id"]},
                             {"supplier_id", nullptr},
                             {"customer_id", customer["id"]},
                             {"amount", 1000.0},
                             {"date", day(10)},
                             {"note", "Part payment"},
                             {"updated_at", now - 10 * 86400000LL},
                             {"deleted", false},
                             {"device_id", "server"}});
    // The null customer is stored on purpose as a key: the answer then carries "customer": null,
    // and the summary's customer rule for payments skips the voucher because intAt finds no
    // integer.
    FakeSyncRoutes::put(server, QStringLiteral("payments"),
                        Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a2004"},
                             {"shop_id", 1},
                             {"account_head_id", head["id"]},
                             {"supplier_id", supplier["id"]},
                             {"customer_id", nullptr},
                             {"amount", 3000.0},
                             {"date", day(8)},
                             {"note", "Cheque 118"},
                             {"updated_at", now - 8 * 86400000LL},
                             {"deleted", false},
                             {"device_id", "server"}});
}

} // namespace testsupport

// The handler outlives this block, so it holds the server through a QPointer, which turns null
// when the server is destroyed instead of dangling.
MONDREL_FAKE_SERVER_ROUTES(vouchers_and_summary) {
    QPointer<::testsupport::FakeServer> guard(&server);
    server.addRoute("GET", QStringLiteral("/reports/summary"), [guard](const ::testsupport::FakeRequest& r) {
        return ::testsupport::FakeResponse::json(::testsupport::summaryAnswer(*guard, r));
    });
}
