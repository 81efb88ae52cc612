#pragma once

// Asks the cache for every line of an object at once, so that their misses
// overlap instead of coming one after another as the code reaches each
// field. A prefetch never faults: a size past the object's end only reads
// ahead. Null asks for nothing. An object seldom starts on a line: every
// line it reaches into is asked for, from the one its first byte lies on.

#include <cstddef>
#include <cstdint>

namespace zel::kelvane {

constexpr std::size_t CACHE_LINE = 64;

namespace detail {
/// Calls ask(line) for every line that [object, object + bytes) reaches into.
template <class Ask> void ForEachLine(const void* object, std::size_t bytes, Ask ask)
{
    if (!object || bytes == 0)
        return;
    const auto first = reinterpret_cast<std::uintptr_t>(object) / CACHE_LINE * CACHE_LINE;
    const auto end = reinterpret_cast<std::uintptr_t>(object) + bytes;
    for (std::uintptr_t line = first; line < end; line += CACHE_LINE)
        ask(reinterpret_cast<const void*>(line));
}
} // namespace detail

/// For reading.
inline void PrefetchLines(const void* object, std::size_t bytes)
{
    detail::ForEachLine(object, bytes, [](const void* line) { __builtin_prefetch(line); });
}

/// For writing: the lines come in owned, as a store needs them.
inline void PrefetchLinesForWrite(void* object, std::size_t bytes)
{
    detail::ForEachLine(object, bytes, [](const void* line) { __builtin_prefetch(line, 1); });
}

} // namespace zel::kelvane
