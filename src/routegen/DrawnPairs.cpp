/*
 * Builds the drawn-pair tracker and the pair set behind it. Every vector takes its memory from the
 * topology block cache, and the later vectors reuse the first one's allocator. The pair set places
 * keys by linear probing from a multiplicative hash. Insert doubles the table before a key would
 * leave it more than half full.
 */
#include "routegen/DrawnPairs.h"

#include <bit>

#include "routegen/TopologyBlockCache.h"

namespace zel::kelvane {

// Both per-node vectors start at NONE, so no node is marked and no node has waiting entries.
CDrawnPairs::CDrawnPairs(std::size_t nodes)
    : m_markedFor(nodes, NONE, &CTopologyBlockCache::Instance()), m_waiting(nodes, NONE, m_markedFor.get_allocator()),
      m_drawnEarlier(m_markedFor.get_allocator())
{
    // A grid draws about two pairs per node.
    m_drawnEarlier.reserve(2 * nodes);
}

// The table gets twice the expected count, at least 16 slots, rounded up to a power of two so the
// mask in Place works; 0 expected gives 16 slots, and 20 expected gives 40, rounded to 64.
CDrawnPairs::CPairSet::CPairSet(std::size_t expected)
    : m_slots(std::bit_ceil(std::max<std::size_t>(2 * expected, 16)), FREE, &CTopologyBlockCache::Instance())
{
}

bool CDrawnPairs::CPairSet::Place(uint64_t key)
{
    const std::size_t mask = m_slots.size() - 1;
    // Fibonacci hashing: the high bits of the product mix both node ids.
    for (std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;; i = (i + 1) & mask) {
        if (m_slots[i] == key)
            return false;
        if (m_slots[i] == FREE) {
            m_slots[i] = key;
            ++m_count;
            return true;
        }
    }
}

void CDrawnPairs::CPairSet::Grow()
{
    // The swap leaves the doubled, empty table in m_slots and the old keys in old; m_count
    // restarts at zero because Place counts each key again as it is re-placed.
    std::pmr::vector<uint64_t> old(2 * m_slots.size(), FREE, m_slots.get_allocator());
    old.swap(m_slots);
    m_count = 0;
    for (const uint64_t key : old)
        if (key != FREE)
            Place(key);
}

} // namespace zel::kelvane
