/*
 * Builds the REST path of one record, with ApiClient needed here but not in the header.
 */
#include "core/data/sync_kind_spec.h"

#include "core/api/api_client.h"

namespace data {

QString SyncKindSpec::uuidPath(const QString& uuid) const {
    return QLatin1Char('/') + pathName + QLatin1String("-uuid/") + ApiClient::encodeSegment(uuid);
}

} // namespace data
