#pragma once
// The one exception type of the object store. Every failure (a store that is already open,
// a model that does not match the stored one, a damaged record, a unique value used twice,
// an LMDB error, damaged files) is reported as a StoreException with a readable message and a code.
#include <stdexcept>
#include <string>
#include <string_view>

namespace objectstore {

enum class StoreError {
    General,
    AlreadyOpen,       // a store of this process already uses the directory
    Closed,            // the store (or the store a link refers to) is not open
    ModelInvalid,      // the model handed to the store contradicts itself
    ModelMismatch,     // the model differs from the one kept in the store's files
    UniqueViolation,   // a put would store a second record with a unique value
    DamagedRecord,     // a stored record fails verification or holds invalid UTF-8
    NotBound,          // no binding for a record type
    InvalidQuery,      // a condition does not fit the property it names
    Storage,           // LMDB or the file system reported an error
    Damaged,           // the store's files are damaged (a page LMDB cannot use): kept as they are
};

class StoreException : public std::runtime_error {
public:
    StoreException(StoreError code, const std::string& message)
        : std::runtime_error(message), _code(code) {}
    explicit StoreException(const std::string& message)
        : StoreException(StoreError::General, message) {}
    StoreError code() const noexcept { return _code; }

private:
    StoreError _code;
};

// Whether `message` is what a StoreException(Damaged) says of a store found damaged: for those
// that get the message alone (a screen's error state, a check run in a process of its own).
bool isDamagedMessage(std::string_view message);

} // namespace objectstore
