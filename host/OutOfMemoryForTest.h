#pragma once

#include <cstddef>

namespace zel::host {

/// The environment setting with which the host tests make a step of the main
/// road run out of memory: "<step>" at the step's start ("apply"), or
/// "<step>@<n>" at its n-th point (a router built, a command about to run,
/// an interface about to be bound or read: where the step would allocate
/// next), so that a step fails midway. Nothing else sets it.
inline constexpr const char* OUT_OF_MEMORY_STEP_FOR_TEST = "KELVANE_HOST_OUT_OF_MEMORY_FOR_TEST";

/// A step begins (its point 0): throws std::bad_alloc when the setting names
/// it without a point.
void StartStepForTest(const char* step);
/// The next point of the step begun last: throws std::bad_alloc when the
/// setting names that step and this point.
void StepPointForTest();

} // namespace zel::host
