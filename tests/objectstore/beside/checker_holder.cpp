// A shared library that holds the store, as the application's core library does, for the test
// of where the checker is found (tst_checker_beside): the test loads copies of it from folders
// of its own and asks each to check store files.
#include "../test_model.h"

#include <cstring>
#include <string>

using namespace objectstore;
using namespace testmodel;

namespace {

void copyOut(const std::string& text, char* out, size_t size)
{
    if (size == 0) return;
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = '\0';
}

} // namespace

// Writes a store of one shop into `dir`.
extern "C" __attribute__((visibility("default"))) int holderStoreOneShop(const char* dir)
{
    try {
        auto store = Store::open(dir, model());
        Shop s = shop("u-1", "Nandi");
        store->box<Shop>().put(s);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// Checks the store files in `dir` and writes "+" and the number of records, or "-" and why not.
extern "C" __attribute__((visibility("default"))) void holderCheck(const char* dir, char* out, size_t size)
{
    try {
        copyOut("+" + std::to_string(checkStoreFiles(dir, model())), out, size);
    } catch (const std::exception& e) {
        copyOut(std::string("-") + e.what(), out, size);
    }
}
