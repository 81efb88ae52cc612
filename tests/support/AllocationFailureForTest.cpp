/*
 * Replaces the program's operator new and delete so that one chosen allocation on the current
 * thread throws std::bad_alloc. A guard arms a thread-local countdown; each allocation through
 * Allocate decrements it, and the one that brings it to zero throws and sets the reached flag.
 * FailEachAllocationInTurnForTest reruns an operation with its 1st, 2nd, 3rd allocation failing,
 * and so on, until a run never reaches the armed one. The deletes use std::free to match the
 * std::malloc in Allocate.
 */
#include "AllocationFailureForTest.h"

#include <cstdlib>
#include <new>

namespace zel::test {
namespace {

/// Allocations left until the failing one; 0 when none is to fail.
thread_local std::size_t t_countdown = 0;
thread_local bool t_reached = false;

void* Allocate(std::size_t size)
{
    // With nth 2, the first allocation takes the countdown to 1 and the second to 0 and throws;
    // the countdown then stays 0, so later allocations succeed.
    if (t_countdown != 0 && --t_countdown == 0) {
        t_reached = true;
        throw std::bad_alloc();
    }
    for (;;) {
        // std::malloc(0) may return null, so one byte is asked for and null then always means
        // failure.
        if (void* p = std::malloc(size == 0 ? 1 : size))
            return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        // The handler may free memory and the loop tries again, or it throws and the exception
        // leaves Allocate.
        handler();
    }
}

} // namespace

AllocationFailureForTest::AllocationFailureForTest(std::size_t nth)
{
    t_reached = false;
    t_countdown = nth;
}

AllocationFailureForTest::~AllocationFailureForTest()
{
    t_countdown = 0;
}

bool AllocationFailureForTest::Reached() const
{
    return t_reached;
}

std::size_t FailEachAllocationInTurnForTest(const std::function<void()>& operation,
                                            const std::function<void()>& afterFailure)
{
    for (std::size_t nth = 1;; ++nth) {
        {
            const AllocationFailureForTest failure(nth);
            try {
                operation();
            } catch (const std::bad_alloc&) {
                // What the run left behind is afterFailure's to judge.
            }
            // If the run never reached allocation nth, it finished with nth - 1 allocations, which
            // is also the number of runs that failed.
            if (!failure.Reached())
                return nth - 1;
        }
        // This runs after the guard's scope has ended, so its own allocations never fail.
        afterFailure();
    }
}

} // namespace zel::test

// Every allocation form that does not ask for an alignment of its own; the
// aligned forms stay the library's, with their own matching deletes.
void* operator new(std::size_t size)
{
    return zel::test::Allocate(size);
}

void* operator new[](std::size_t size)
{
    return zel::test::Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        // The armed failure also reaches callers of the nothrow forms, as a null result.
        return zel::test::Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return zel::test::Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
