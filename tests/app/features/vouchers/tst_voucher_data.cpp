// Receipts and payments on the real store and the fake server: the repository (search over
// the note, links by uuid then server id, what a read-back voucher carries), the push body,
// the pull's relinking from embedded parties, and the two kinds kept apart (paths, boxes,
// console slots, preference keys).
#include <QtTest>

#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/account_head/account_head_kind.h"
#include "features/customers/customer_kind.h"
#include "features/supplier/supplier_kind.h"
#include "features/vouchers/voucher_provider.h"
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;

namespace {

// Puts a customer straight into the store through CustomerKind, already marked synced, without
// going through a repository or the server. A serverId of nullopt gives a customer that has no id
// on the server yet. Email and shop id are filled so that a test can see a read-back voucher leave
// them out.
CustomerEntity storeCustomer(const QString& uuid, const QString& name, std::optional<qint64> serverId) {
    CustomerEntity c;
    c.uuid = uuid;
    c.name = name;
    c.phone = "98450";
    c.email = "c@shop.test";
    c.shopId = 1;
    c.serverId = serverId;
    c.synced = true;
    c.updatedAt = 1;
    CustomerKind::put(c);
    return c;
}

// The supplier counterpart of storeCustomer. Phone and address are set for the same purpose: the
// party test checks that neither comes back with the voucher's supplier.
SupplierEntity storeSupplier(const QString& uuid, const QString& name, std::optional<qint64> serverId) {
    SupplierEntity s;
    s.uuid = uuid;
    s.name = name;
    s.phone = "98451";
    s.address = "Mandi Road";
    s.serverId = serverId;
    s.status = true;
    s.synced = true;
    s.updatedAt = 1;
    SupplierKind::put(s);
    return s;
}

AccountHeadEntity storeHead(const QString& uuid, const QString& name, std::optional<qint64> serverId) {
    AccountHeadEntity h;
    h.uuid = uuid;
    h.name = name;
    h.type = "expense";
    h.serverId = serverId;
    h.status = true;
    h.synced = true;
    h.updatedAt = 1;
    AccountHeadKind::put(h);
    return h;
}

// Builds a voucher of either kind that is not stored yet. All of them carry the same date, so the
// order of a loaded page cannot come from differing dates. The uuid may be empty: the search test
// creates three that way and reads three separate records back.
template <class V>
V voucher(const QString& uuid, double amount, const QString& note = {}) {
    V v;
    v.uuid = uuid;
    v.amount = amount;
    v.date = QDateTime(QDate(2024, 5, 31), QTime(10, 30));
    // A default QString is null and leaves the note unset; an empty but non-null string would be
    // set as an empty note.
    if (!note.isNull()) v.note = note;
    return v;
}

// The customer as the server nests it in a voucher. Without an id the key is still there and holds
// null. An empty uuid leaves the id as the one way to find the stored customer.
Json customerJson(const QString& uuid, std::optional<qint64> id, const QString& name) {
    Json j{{"uuid", uuid.toStdString()}, {"name", name.toStdString()}, {"phone", "9000"}, {"updated_at", 5}};
    j["id"] = id ? Json(*id) : Json(nullptr);
    return j;
}

} // namespace

class TestVoucherData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<FakeServer> _server;
    ReceiptRepository _receipts;
    PaymentRepository _payments;

    // Runs one whole synchronisation of a single voucher kind with a service made for this call
    // and waits for its outcome. Nothing carries over between two calls in a test except what lies
    // in the store, the preferences and the fake server.
    template <class T>
    SyncOutcome sync() {
        VoucherSyncServiceImpl<T> service(std::make_shared<VoucherService<T>>());
        const data::SyncProgress none;
        return awaitTask(service.sync(none));
    }
    QStringList notes(const PaginatedReceipts& page) {
        QStringList out;
        for (const Receipt& r : page.items) out << r.note.value_or("<none>");
        return out;
    }

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    // Each test starts with no preferences, an empty store and a new server without records.
    // ApiClient is one shared instance, so it has to be pointed at the new server every time; the
    // timeout bounds the wait for an answer that does not come.
    void init() {
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<FakeServer>();
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        ApiClient::instance().setTimeout(std::chrono::milliseconds(3000));
    }
    void cleanup() { _server.reset(); }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    // A search of blanks alone lists every live receipt, the last created first. Otherwise the
    // text is matched in the note without regard to case, and a deleted receipt is left out.
    void searchLooksInTheNoteAsTyped() {
        _receipts.createLocal(voucher<Receipt>("", 10, "Rent for MAY"));
        _receipts.createLocal(voucher<Receipt>("", 20, "advance"));
        _receipts.createLocal(voucher<Receipt>("", 30));
        _receipts.createLocal(voucher<Receipt>("gone", 40, "may deposit"));
        _receipts.deleteLocal("gone");
        QCOMPARE(notes(awaitTask(_receipts.loadReceipts("   "))), QStringList({"<none>", "advance", "Rent for MAY"}));
        QCOMPARE(notes(awaitTask(_receipts.loadReceipts("may"))), QStringList({"Rent for MAY"}));
        QCOMPARE(notes(awaitTask(_receipts.loadReceipts("ADV"))), QStringList({"advance"}));
        // Blanks around a real search text count: " for" is found inside "Rent for MAY", while
        // "may " is not, because that note ends right after MAY.
        QCOMPARE(notes(awaitTask(_receipts.loadReceipts(" for"))), QStringList({"Rent for MAY"}));
        QCOMPARE(notes(awaitTask(_receipts.loadReceipts("may "))), QStringList()); // only the deleted one
        // Three live receipts and the deleted one make four; a deletion is itself a change that
        // still has to be sent.
        QCOMPARE(_receipts.getUnsyncedCount(), 4); // the deleted one until it is synchronised
        QCOMPARE(_payments.getUnsyncedCount(), 0);  // the other kind's box
    }

    // Each party takes another path through the link lookup: the customer has an unknown uuid but
    // a known server id, the supplier matches by uuid, and the account head matches by neither.
    // What is read back comes from the linked records, so names appear that the saved receipt did
    // not hold.
    void partiesLinkByUuidThenServerIdAndReadBackTrimmed() {
        storeCustomer("c-1", "Meena", 11);
        storeSupplier("s-1", "Kaveri", std::nullopt);
        storeHead("h-1", "Rent", 3);
        Receipt r = voucher<Receipt>("r-1", 250, "first");
        // The id and the deleted flag are set on purpose: a voucher created locally must take over
        // neither, as the checks on the read-back copy show.
        r.id = 99;
        r.deleted = true;
        r.customerId = 500; // scalar ids are never stored
        r.customer = Customer{};
        r.customer->uuid = "unknown-uuid";
        r.customer->id = 11; // found by server id
        r.supplier = Supplier{};
        r.supplier->uuid = "s-1";
        r.accountHead = AccountHead{};
        r.accountHead->uuid = "h-unknown"; // neither uuid nor id stored: no link
        _receipts.createLocal(r);

        const Receipt back = awaitTask(_receipts.loadReceipts(QString())).items.value(0);
        QCOMPARE(back.uuid, QString("r-1"));
        QVERIFY(!back.id);
        QVERIFY(!back.deleted);
        // The device id was not set on the receipt; creating it locally fills it in.
        QCOMPARE(back.deviceId, std::optional<QString>("unknown-device"));
        QCOMPARE(back.date, r.date);
        QCOMPARE(back.customer->name, QString("Meena"));
        // The id 11 comes from the linked customer; the 500 set above is gone.
        QCOMPARE(back.customerId, std::optional<qint64>(11));
        // The stored customer has both an email and a shop id, so their absence shows that the
        // voucher carries a shortened customer.
        QVERIFY(!back.customer->email && !back.customer->shopId);
        QCOMPARE(back.supplier->name, QString("Kaveri"));
        QVERIFY(!back.supplierId); // linked, but the supplier has no server id
        QVERIFY(!back.supplier->phone && !back.supplier->address);
        QVERIFY(!back.accountHead && !back.accountHeadId);

        // An update without a customer removes the link; the head now links by uuid.
        Receipt edit = back;
        edit.customer.reset();
        edit.accountHead = AccountHead{};
        edit.accountHead->uuid = "h-1";
        edit.amount = 300;
        _receipts.updateLocal(edit);
        const Receipt edited = awaitTask(_receipts.loadReceipts(QString())).items.value(0);
        QVERIFY(!edited.customer);
        QCOMPARE(edited.accountHead->name, QString("Rent"));
        QCOMPARE(edited.accountHeadId, std::optional<qint64>(3));
        QCOMPARE(edited.amount, 300.0);
    }

    // First the push: the receipt names its parties by uuid alone, and the body must carry their
    // server ids. Then the pull: the server's copy is changed and must update the same receipt and
    // its links.
    void pushSendsTheStoredLinksAndThePullRelinks() {
        storeCustomer("c-1", "Meena", 11);
        storeHead("h-1", "Rent", 3);
        Receipt r = voucher<Receipt>("r-1", 250.5, "cash");
        r.shopId = 1;
        r.customer = Customer{};
        r.customer->uuid = "c-1";
        r.accountHead = AccountHead{};
        r.accountHead->uuid = "h-1";
        _receipts.createLocal(r);

        QVERIFY(sync<ReceiptTraits>().ok());
        const auto pushed = _server->requestsTo("POST", "/receipts-upsert");
        QCOMPARE(pushed.size(), 1);
        const Json body = pushed[0].json();
        QStringList keys;
        for (const auto& [k, v] : body.items()) keys << QString::fromStdString(k);
        // The list comparison covers the order of the keys as well as their names, so a key added,
        // dropped or moved in the push body fails here.
        QCOMPARE(keys, QStringList({"id", "uuid", "shop_id", "account_head_id", "supplier_id", "customer_id", "amount",
                                    "date", "note", "updated_at", "deleted", "device_id"}));
        // The ids 3 and 11 were not on the receipt; they come from the stored head and customer it
        // is linked to. Without a linked supplier the key is sent as null instead of being left
        // out.
        QCOMPARE(body["account_head_id"], Json(3));
        QCOMPARE(body["customer_id"], Json(11));
        QVERIFY(body["supplier_id"].is_null());
        QCOMPARE(body["date"], Json("2024-05-31T10:30:00.000"));
        QCOMPARE(body["amount"], Json(250.5));
        QCOMPARE(body["deleted"], Json(false));
        QCOMPARE(_receipts.getUnsyncedCount(), 0);
        QVERIFY(_server->requestsTo("POST", "/payments-upsert").isEmpty());

        // The server changes the voucher: a customer it nests but this device has not stored
        // yet is stored from the nested copy and linked; no nested head leaves the head link.
        Json server = FakeSyncRoutes::find(*_server, "receipts", "r-1");
        // A higher updated_at makes the server's copy newer than the one pushed, so that it counts
        // as a change to take over.
        server["updated_at"] = server["updated_at"].get<qint64>() + 1;
        server["amount"] = 260.0;
        server["customer"] = customerJson("c-new", 12, "Ravi");
        server["account_head"] = nullptr;
        FakeSyncRoutes::put(*_server, "receipts", server);
        QVERIFY(sync<ReceiptTraits>().ok());
        const Receipt pulled = awaitTask(_receipts.loadReceipts(QString())).items.value(0);
        QCOMPARE(pulled.amount, 260.0);
        QCOMPARE(pulled.customer->name, QString("Ravi"));
        QCOMPARE(pulled.customerId, std::optional<qint64>(12));
        QCOMPARE(pulled.accountHead->name, QString("Rent"));
        QCOMPARE(pulled.deviceId, std::optional<QString>("unknown-device"));
    }

    void pulledVoucherWithoutEmbeddedPartyHasNoLink() {
        storeCustomer("c-1", "Meena", 11);
        // Scalar ids alone do not link; an embedded customer without uuid links by server id.
        FakeSyncRoutes::put(*_server, "payments",
                            Json{{"uuid", "p-1"}, {"customer_id", 11}, {"customer", nullptr}, {"account_head", nullptr},
                                 {"supplier", nullptr}, {"amount", 5}, {"updated_at", 10}});
        // With an empty uuid, server id 11 is the only thing that can lead to Meena.
        Json byId = customerJson("", 11, "Meena");
        FakeSyncRoutes::put(*_server, "payments",
                            Json{{"uuid", "p-2"}, {"customer", byId}, {"amount", "7.5"}, {"updated_at", 11},
                                 {"device_id", "tablet-2"}});
        // A payment without a uuid cannot be matched to a record. It is left out, so the page
        // below holds two payments and not three.
        FakeSyncRoutes::put(*_server, "payments", Json{{"uuid", ""}, {"amount", 1}, {"updated_at", 12}});
        QVERIFY(sync<PaymentTraits>().ok());
        const auto page = awaitTask(_payments.loadPayments(QString()));
        QCOMPARE(page.items.size(), 2);
        // The payment with the later updated_at, 11 against 10, comes first on the page.
        const Payment p2 = page.items[0];
        const Payment p1 = page.items[1];
        QCOMPARE(p1.uuid, QString("p-1"));
        QVERIFY(!p1.customer);
        // A pulled payment that names no device is stored with the device id "server"; one that
        // names its device keeps it, as p-2 does.
        QCOMPARE(p1.deviceId, std::optional<QString>("server"));
        QCOMPARE(p2.customer->name, QString("Meena"));
        // The server sent this amount as the text "7.5"; it must be read as a number.
        QCOMPARE(p2.amount, 7.5);
        QCOMPARE(p2.deviceId, std::optional<QString>("tablet-2"));
        QCOMPARE(_receipts.getUnsyncedCount(), 0);
        QVERIFY(awaitTask(_receipts.loadReceipts(QString())).items.isEmpty());
    }

    // One record that cannot be read must not stop the others: the good receipt is stored, while
    // the outcome reports the pull as failed and carries the error text.
    void unreadableServerVoucherIsSkippedAndLogged() {
        FakeSyncRoutes::put(*_server, "receipts", Json{{"uuid", "ok"}, {"amount", 5}, {"updated_at", 10}});
        // The id is text where a number is expected, which makes this record unreadable. It goes
        // in through putRaw, with its time of change given separately.
        FakeSyncRoutes::putRaw(*_server, "receipts", Json{{"id", "12"}, {"uuid", "bad"}, {"updated_at", 11}}, 11);
        const SyncOutcome outcome = sync<ReceiptTraits>();
        QVERIFY(!outcome.pullOk);
        QVERIFY(outcome.errors.join('\n').contains("Receipt PULL error: "));
        QCOMPARE(awaitTask(_receipts.loadReceipts(QString())).items.size(), 1);
    }

    // The known payment has been through a synchronisation and the local one has not when both are
    // deleted. The server is told about the first; the second disappears without any request,
    // neither a DELETE nor an upsert.
    void deletionIsSentByUuidOnlyWhenTheServerKnowsIt() {
        _payments.createLocal(voucher<Payment>("p-known", 5));
        QVERIFY(sync<PaymentTraits>().ok());
        _payments.createLocal(voucher<Payment>("p-local", 6));
        _payments.deleteLocal("p-known");
        _payments.deleteLocal("p-local");
        // Drops the requests of the first run, whose upsert would otherwise be counted in the
        // checks below.
        _server->clearRequests();
        QVERIFY(sync<PaymentTraits>().ok());
        const auto deletes = _server->requestsTo("DELETE", "/payments-uuid/p-known");
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes[0].json()["device_id"], Json("unknown-device"));
        QVERIFY(_server->requestsTo("DELETE", "/payments-uuid/p-local").isEmpty());
        QVERIFY(_server->requestsTo("POST", "/payments-upsert").isEmpty());
        // The deletion that needed no request is settled too, so nothing stays behind to be tried
        // again.
        QCOMPARE(_payments.getUnsyncedCount(), 0);
    }

    // Both kinds register themselves with SyncRegistry, each in a fixed slot. Synchronising
    // receipts must leave the payments controller and its preference key untouched.
    void controllersFillTheirConsoleSlots() {
        QVERIFY(SyncRegistry::instance().isAvailable(SyncKind::payments));
        QVERIFY(SyncRegistry::instance().isAvailable(SyncKind::receipts));
        QCOMPARE(syncKindIndex(SyncKind::payments), std::size_t(4));
        QCOMPARE(syncKindIndex(SyncKind::receipts), std::size_t(5));
        _receipts.createLocal(voucher<Receipt>("r-1", 5));
        auto receipts = SyncRegistry::instance().obtain(SyncKind::receipts);
        auto payments = SyncRegistry::instance().obtain(SyncKind::payments);
        QVERIFY(receipts && payments);
        QCOMPARE(receipts->lastSyncText(), QString("Never synced"));
        QVERIFY(awaitTask(receipts->syncOnly()).ok());
        // The preferences were emptied before this test, so a time under the receipts key was
        // written by this run, and none under the payments key shows that the two do not share
        // one.
        QVERIFY(state::Preferences::getInt64("receipts_last_sync").has_value());
        QVERIFY(!state::Preferences::getInt64("payments_last_sync").has_value());
        QCOMPARE(receipts->unsyncedCount(), 0);
        QCOMPARE(payments->lastSyncText(), QString("Never synced"));
    }
};

// The tests need an event loop for the awaited tasks but no windows, so a plain QCoreApplication
// is enough.
QTEST_GUILESS_MAIN(TestVoucherData)
#include "tst_voucher_data.moc"
