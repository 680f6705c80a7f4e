#pragma once
// The fake server's endpoints of the synchronised kinds, for every kind:
//   POST   "/<kind>-upsert"       stores the body by "uuid" (a new uuid gets the next id, a
//                                 known one keeps its id) and answers {"data": the record}
//   DELETE "/<kind>-uuid/<uuid>"  marks the record deleted with the body's "updated_at" and
//                                 "device_id"; 404 for an unknown uuid
//   GET    "/<kind>-changed"      {"data": the records whose "updated_at" is greater than
//                                 "since", oldest first}
// The records live in memory per server. Faults are staged with FakeServer::setFault.
// A kind may shape its answers as a server does (nesting the records its ids name) with
// setAnswerShaper; what is stored stays as it was pushed.
#include "support/fake_server.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace testsupport {

class FakeSyncRoutes {
public:
    // The REST names of the fourteen kinds ("products", "sale-returns", ...).
    static const QStringList& kinds();

    // Installs the endpoints of every kind on `server` (once; later calls do nothing).
    static void install(FakeServer& server);

    // Stores a record as the server's own (seeding a pull): gives it the next id when it has
    // none and replaces a record with the same uuid. Returns the stored record.
    static Json put(FakeServer& server, const QString& kind, Json record);
    // The stored record with that uuid, or null.
    static Json find(FakeServer& server, const QString& kind, const QString& uuid);
    // Every stored record of the kind, in the order first stored.
    static Json all(FakeServer& server, const QString& kind);
    static int count(FakeServer& server, const QString& kind);
    // How the upsert and changes answers of `kind` show a stored record (for every server).
    using AnswerShaper = Json (*)(FakeServer& server, const Json& record);
    static bool setAnswerShaper(const QString& kind, AnswerShaper shaper);

    // Stores a raw element that the changes answer includes as it is (a malformed record).
    static void putRaw(FakeServer& server, const QString& kind, Json element, qint64 updatedAt);

    // The stored record of the kind with that server id, or null (also for no id).
    static Json findById(FakeServer& server, const QString& kind, std::optional<qint64> id);
    // The record as a server answers with it: each record its flat ids name (customer_id,
    // supplier_id, branch_id, account_head_id, sale_id, purchase_id; a line's product_id and
    // unit_id) nested under its own key ("customer", ...; null when the server holds none),
    // unless the record already carries it.
    static Json nestLinks(FakeServer& server, const Json& record);
};

// Field readers for the routes that shape answers and sum reports.
// An integer field, or nothing when it is absent or no integer.
std::optional<qint64> intAt(const Json& record, const char* key);
// The first of the keys that holds a number (or a text of one); 0 when none does.
double numberAt(const Json& record, std::initializer_list<const char*> keys);
// The same amount in whole paise. Report figures are summed in paise, as a server keeping
// money to the paisa does: a thousand amounts of 0.10 add up to 100.0, not 99.99999999999986.
qint64 paiseAt(const Json& record, std::initializer_list<const char*> keys);
// Paise as the amount a report answer carries.
double rupees(qint64 paise);
// The day of a date text ("2024-05-31T10:00:00.000", "2024-05-31 00:00:00.000" or
// "2024-05-31"): its first ten characters; "" when there is none.
QString dayOf(const Json& record, const char* key);

} // namespace testsupport
