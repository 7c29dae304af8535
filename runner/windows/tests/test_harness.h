#pragma once

#include <cstdio>
#include <functional>
#include <vector>

// A minimal test runner: each case passes when none of its checks failed.
// main prints each case with its time, every failed check and
// "N passed, N failed".
namespace harness {

struct Case
{
    const char *name;
    std::function<void()> run;
};

std::vector<Case> &cases();
void fail(const char *file, int line, const char *expression);

struct Registration
{
    Registration(const char *name, std::function<void()> run)
    {
        cases().push_back({ name, std::move(run) });
    }
};

} // namespace harness

#define TEST_CASE(name)                                                                            \
    static void name();                                                                            \
    static const harness::Registration name##Registration(#name, name);                            \
    static void name()

#define CHECK(expression)                                                                          \
    do {                                                                                           \
        if (!(expression))                                                                         \
            harness::fail(__FILE__, __LINE__, #expression);                                        \
    } while (false)

// Ends the case at once when expression is false.
#define REQUIRE(expression)                                                                        \
    do {                                                                                           \
        if (!(expression)) {                                                                       \
            harness::fail(__FILE__, __LINE__, #expression);                                        \
            return;                                                                                \
        }                                                                                          \
    } while (false)
