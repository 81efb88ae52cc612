/*
 * Inserts into and grows the open-addressing table, doubling it whenever an insert would leave
 * more than half the slots in use.
 */
#include "frame/SparseHandleIndex.h"

#include <utility>

namespace zel::kelvane {

void CSparseHandleIndex::Set(uint32_t key, uint32_t value)
{
    if (2 * (m_size + 1) > m_slots.size())
        Grow();
    Slot& slot = m_slots[SlotOf(key)];
    if (slot.value == NONE)
        ++m_size;
    slot = {key, value};
}

void CSparseHandleIndex::Grow()
{
    // The first growth makes 16 slots. Later ones add one bit: shift 28 gives 33 - 28 = 5 bits, so
    // 32 slots.
    const unsigned bits = m_slots.empty() ? 4 : 33 - m_shift;
    std::vector<Slot> old(std::size_t{1} << bits, Slot{0, NONE});
    old.swap(m_slots);
    m_shift = 32 - bits;
    for (const Slot& slot : old)
        if (slot.value != NONE)
            m_slots[SlotOf(slot.key)] = slot;
}

} // namespace zel::kelvane
