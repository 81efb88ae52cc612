#pragma once

#include <string>

namespace zel::host {

/// The environment setting with which the host tests make a step of the main
/// road run out of memory: the step's name ("apply"). Nothing else sets it.
inline constexpr const char* OUT_OF_MEMORY_STEP_FOR_TEST = "KELVANE_HOST_OUT_OF_MEMORY_FOR_TEST";

/// Throws std::bad_alloc when the step is the one the setting names.
void RunOutOfMemoryForTest(const std::string& step);

} // namespace zel::host
