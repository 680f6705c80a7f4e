#include "core/data/pull_mark.h"

#include "core/objectbox/object_box_store.h"

#include <charconv>
#include <string>

namespace data {

std::optional<qint64> pullMark(const SyncKindSpec& spec) {
    const std::optional<std::string> kept = ObjectBoxStore::store().value(spec.pullSinceKey().toStdString());
    if (!kept) return std::nullopt;
    qint64 since = 0;
    const auto [end, error] = std::from_chars(kept->data(), kept->data() + kept->size(), since);
    // A value that is no time asks for everything again: the merge by uuid makes that safe.
    if (error != std::errc() || end != kept->data() + kept->size()) return std::nullopt;
    return since;
}

void setPullMark(const SyncKindSpec& spec, qint64 mark) {
    ObjectBoxStore::store().setValue(spec.pullSinceKey().toStdString(), std::to_string(mark));
}

qint64 pullSince(std::optional<qint64> mark) {
    if (!mark || *mark <= kPullLookBackMs) return 0;
    return *mark - kPullLookBackMs;
}

} // namespace data
