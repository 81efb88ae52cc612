#pragma once

// Asks the cache for every line of an object at once, so that their misses
// overlap instead of coming one after another as the code reaches each
// field. A prefetch never faults: a size past the object's end only reads
// ahead. Null asks for nothing.

#include <cstddef>

namespace zel::kelvane {

constexpr std::size_t CACHE_LINE = 64;

/// For reading.
inline void PrefetchLines(const void* object, std::size_t bytes)
{
    if (!object)
        return;
    const auto* at = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < bytes; offset += CACHE_LINE)
        __builtin_prefetch(at + offset);
}

/// For writing: the lines come in owned, as a store needs them.
inline void PrefetchLinesForWrite(void* object, std::size_t bytes)
{
    if (!object)
        return;
    auto* at = static_cast<char*>(object);
    for (std::size_t offset = 0; offset < bytes; offset += CACHE_LINE)
        __builtin_prefetch(at + offset, 1);
}

} // namespace zel::kelvane
