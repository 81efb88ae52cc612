#pragma once

#include <cstddef>

namespace zel::host {

// The environment settings with which the host tests make a step of the main
// road run out of memory. Each names a step point: "<step>" at the step's
// start ("apply"), or "<step>@<n>" at its n-th point (a router built, a
// command about to run, an interface about to be bound or read: where the
// step would allocate next), so that a step fails midway. Nothing else sets
// them.

/// At the point, std::bad_alloc is thrown.
inline constexpr const char* OUT_OF_MEMORY_STEP_FOR_TEST = "KELVANE_HOST_OUT_OF_MEMORY_FOR_TEST";
/// At the point, the address space (RLIMIT_AS) is limited to what the process
/// has mapped then and MEMORY_LIMIT_MARGIN_FOR_TEST more: the step goes on
/// until an allocation of its own fails.
inline constexpr const char* MEMORY_LIMIT_STEP_FOR_TEST = "KELVANE_HOST_MEMORY_LIMIT_FOR_TEST";
/// At the point, the address space is limited as above and the step takes
/// all that the limit leaves, block by block, down to the smallest, and holds
/// it to the end of the process; the allocation that finds nothing left fails.
inline constexpr const char* MEMORY_TAKEN_STEP_FOR_TEST = "KELVANE_HOST_MEMORY_TAKEN_FOR_TEST";
inline constexpr size_t MEMORY_LIMIT_MARGIN_FOR_TEST = size_t{16} << 20;

/// A step begins (its point 0).
void StartStepForTest(const char* step);
/// The next point of the step begun last.
void StepPointForTest();

} // namespace zel::host
