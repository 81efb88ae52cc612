#pragma once

#include <cstdio>
#include <exception>

namespace zel::host {

/// Runs one step of a destructor's clean-up. A destructor may run while a
/// failed step unwinds (out of memory among others), and what it throws then
/// ends the process: whatever the step throws is written to standard error,
/// without allocating, and goes no further, so the next step still runs.
template <typename Step>
void CleanUp(const char* what, Step&& step) noexcept
{
    try {
        step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvane_host: %s failed while cleaning up: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "kelvane_host: %s failed while cleaning up\n", what);
    }
}

} // namespace zel::host
