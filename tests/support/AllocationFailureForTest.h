#pragma once

// Runs code with one of its allocations failing, to show what an operation
// leaves behind when memory runs out. The program's operator new and delete
// are replaced for it (AllocationFailureForTest.cpp, linked into the test
// programs that use it); outside the guard they only allocate and free.

#include <cstddef>
#include <functional>

namespace zel::test {

/// While it lives, the `nth` allocation through operator new on this thread
/// (1: the next one) throws std::bad_alloc; every other one succeeds.
class AllocationFailureForTest {
public:
    explicit AllocationFailureForTest(std::size_t nth);
    ~AllocationFailureForTest();
    AllocationFailureForTest(const AllocationFailureForTest&) = delete;
    AllocationFailureForTest& operator=(const AllocationFailureForTest&) = delete;

    /// Whether the failing allocation was reached.
    bool Reached() const;
};

/// Runs `operation` once with its first allocation failing, once with its
/// second, and so on, calling `afterFailure` after each of these runs (the
/// std::bad_alloc caught), until a run reaches no failing allocation: that
/// run did the operation. Returns the number of runs that failed.
std::size_t FailEachAllocationInTurnForTest(const std::function<void()>& operation,
                                            const std::function<void()>& afterFailure);

} // namespace zel::test
