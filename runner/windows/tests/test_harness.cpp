/*
 * Runs the registered cases one after another and turns the number of failed ones into the exit
 * code.
 */
#include "test_harness.h"

#include <chrono>

namespace harness {

namespace {
int failedChecks = 0;
}

std::vector<Case> &cases()
{
    // Built on first use, because registrations in other files run before main in an order that is
    // not fixed between files.
    static std::vector<Case> all;
    return all;
}

void fail(const char *file, int line, const char *expression)
{
    ++failedChecks;
    std::printf("  %s:%d: %s\n", file, line, expression);
}

} // namespace harness

int main()
{
    int passed = 0;
    int failed = 0;
    for (const harness::Case &testCase : harness::cases()) {
        // A case fails when the total grew while it ran, however many checks failed.
        const int before = harness::failedChecks;
        const auto start = std::chrono::steady_clock::now();
        testCase.run();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        const bool ok = harness::failedChecks == before;
        (ok ? passed : failed) += 1;
        std::printf("%s %s (%lld ms)\n", ok ? "ok  " : "FAIL", testCase.name,
                    static_cast<long long>(elapsed.count()));
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
