#pragma once
// The customers' REST interface: "/customers-upsert", "/customers-uuid/<uuid>",
// "/customers-changed".
#include "core/data/rest_sync_service.h"
#include "features/customers/customer_kind.h"

class CustomerService : public data::RestSyncService<Customer> {
public:
    CustomerService() : RestSyncService(CustomerKind::spec()) {}

    QCoro::Task<Customer> upsertCustomer(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteCustomerByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed customers; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Customer>> fetchChangedCustomers(qint64 since) { return fetchChanged(since); }
};
