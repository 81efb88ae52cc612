#pragma once

// The room a tuned writer promises to stay inside (its longest record, what
// a copy of whole pieces may store past its text), checked where a build is
// made to find faults: debug builds (no NDEBUG) and sanitizer builds, whose
// own checks see only the end of a buffer, not a budget overrun inside it.
// Release builds check nothing and pay nothing.

#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG)
#define KELVANE_BUDGET_CHECKS 1
#elif defined(__SANITIZE_ADDRESS__)
// GCC's flag for -fsanitize=address.
#define KELVANE_BUDGET_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define KELVANE_BUDGET_CHECKS 1
#endif
#endif
#ifndef KELVANE_BUDGET_CHECKS
#define KELVANE_BUDGET_CHECKS 0
#endif

#if KELVANE_BUDGET_CHECKS
/// Aborts with the budget's text when `condition` fails.
#define KELVANE_CHECK_BUDGET(condition, budget)                                                                        \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: budget exceeded: %s (%s)\n", __FILE__, __LINE__, budget, #condition);         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
#else
/// The condition is not evaluated; it stays compiled, so that it cannot rot.
#define KELVANE_CHECK_BUDGET(condition, budget)                                                                        \
    do {                                                                                                               \
        if (false && (condition)) {                                                                                    \
        }                                                                                                              \
    } while (false)
#endif
