#pragma once
// The reading of store files apart (recordCountOfFiles, checkStoreFiles, unflaggedRecordsOfFiles):
// the program objectstore-check does it, started afresh for each reading with a socket as its
// standard input and output. It is given the job ("count", "check" or "unflagged") and the
// folder as its arguments; for "check" it reads the model (serializeModel's text) from its input
// to its end, for "unflagged" the names of the three properties, a line each. It writes its
// answer, then ends.
#include <filesystem>
#include <string>
#include <string_view>

namespace objectstore::detail {

// The answer to `job` on the files in `directory`: "+" and the number of records (for
// "unflagged": the records picked, a line each), or "-" and why there is none (a
// StoreException's message, the files damaged or unreadable).
std::string answerCheck(std::string_view job, const std::filesystem::path& directory, const std::string& input);

} // namespace objectstore::detail
