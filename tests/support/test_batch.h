#pragma once
// Tests under tests/app are compiled several to one source (see mondrel_add_batched_tests):
// each test file is wrapped in a namespace of its own, and its QTEST_MAIN registers the test
// under its CTest name instead of defining main(). The batch's main() runs the test named by
// its first argument, with the remaining arguments, so each test still runs in a process of
// its own as before.
#include <QtTest>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

using BatchedTestMain = int (*)(int argc, char** argv);

inline std::map<std::string, BatchedTestMain>& batchedTests() {
    static std::map<std::string, BatchedTestMain> tests;
    return tests;
}

// Adds a test to the executable's list; returns true so that it can initialise a static.
inline bool registerBatchedTest(const char* name, BatchedTestMain main) {
    batchedTests().emplace(name, main);
    return true;
}

// Runs the test named by argv[1] with argv[0] and argv[2...]; lists the tests when the name is
// missing or unknown.
inline int runBatchedTest(int argc, char** argv) {
    const auto& tests = batchedTests();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", argc > 0 ? argv[0] : "tests");
        for (const auto& entry : tests) std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(argc - 1, args.data());
}

} // namespace testsupport

#define MONDREL_BATCHED_MAIN(TestObject, ...)                                                  \
    static int mondrelBatchedMain(int argc, char* argv[]) {                                    \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                     \
        __VA_ARGS__                                                                            \
        TestObject tc;                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                             \
        return QTest::qExec(&tc, argc, argv);                                                  \
    }                                                                                          \
    [[maybe_unused]] static const bool mondrelBatchedRegistered =                              \
        ::testsupport::registerBatchedTest(MONDREL_BATCHED_TEST, &mondrelBatchedMain);
