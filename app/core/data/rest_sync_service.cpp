#include "core/data/rest_sync_service.h"

#include "core/state/async_value.h"

namespace data {

const jsonio::Json& answerData(const jsonio::Json& answer, bool wantList) {
    if (!answer.is_object()) jsonio::fail("data", "an answer object", &answer);
    const jsonio::Json* payload = jsonio::member(answer, "data");
    if (wantList && (!payload || !payload->is_array())) jsonio::fail("data", "a list", payload);
    if (!wantList && (!payload || !payload->is_object())) jsonio::fail("data", "an object", payload);
    return *payload;
}

QString currentErrorText() { return state::exceptionMessage(std::current_exception()); }

} // namespace data
