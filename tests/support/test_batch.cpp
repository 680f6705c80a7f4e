#include "support/test_batch.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

namespace {
std::map<std::string, BatchedTestMain>& batchedTests() {
    static std::map<std::string, BatchedTestMain> tests;
    return tests;
}
} // namespace

bool registerBatchedTest(const char* name, BatchedTestMain main) {
    batchedTests().emplace(name, main);
    return true;
}

int runBatchedTest(int argc, char** argv) {
    const auto& tests = batchedTests();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", argc > 0 ? argv[0] : "tests");
        for (const auto& [name, main] : tests) std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(argc - 1, args.data());
}

} // namespace testsupport
