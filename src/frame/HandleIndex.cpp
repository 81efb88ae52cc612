#include "frame/HandleIndex.h"

#include <utility>

namespace zel::kelvane {

void CHandleIndex::Set(uint32_t key, uint32_t value)
{
    const uint32_t number = key >> PAGE_BITS;
    uint32_t page = FindPage(number);
    if (page == NONE) {
        // Room first: once the page is taken, nothing can fail.
        if (2 * (m_pagesInUse + 1) > m_slots.size())
            GrowSlots();
        if (m_firstFreePage == NONE) {
            page = static_cast<uint32_t>(m_pages.size());
            m_pages.emplace_back();
        } else {
            page = m_firstFreePage;
            m_firstFreePage = m_pages[page].values[0];
        }
        m_pages[page].values.fill(NONE);
        m_pages[page].used = 0;
        m_slots[SlotOf(number)] = {number, page};
        ++m_pagesInUse;
    }
    uint32_t& held = m_pages[page].values[key & PAGE_MASK];
    if (held == NONE) {
        ++m_pages[page].used;
        ++m_size;
    }
    held = value;
}

bool CHandleIndex::Erase(uint32_t key)
{
    const uint32_t number = key >> PAGE_BITS;
    const uint32_t page = FindPage(number);
    if (page == NONE || m_pages[page].values[key & PAGE_MASK] == NONE)
        return false;
    m_pages[page].values[key & PAGE_MASK] = NONE;
    --m_size;
    if (--m_pages[page].used == 0) {
        EraseSlot(number);
        m_pages[page].values[0] = m_firstFreePage;
        m_firstFreePage = page;
        --m_pagesInUse;
    }
    return true;
}

void CHandleIndex::Clear()
{
    std::vector<Page>().swap(m_pages);
    std::vector<Slot>().swap(m_slots);
    m_firstFreePage = NONE;
    m_shift = 32;
    m_pagesInUse = m_size = 0;
}

void CHandleIndex::GrowSlots()
{
    unsigned bits = 3;
    while ((std::size_t{1} << bits) < 2 * (m_pagesInUse + 1))
        ++bits;
    std::vector<Slot> old(std::size_t{1} << bits, Slot{0, NONE});
    old.swap(m_slots);
    m_shift = 32 - bits;
    for (const Slot& slot : old)
        if (slot.page != NONE)
            m_slots[SlotOf(slot.number)] = slot;
}

void CHandleIndex::EraseSlot(uint32_t number)
{
    // Linear probing: later slots of the same run move back into the gap, so
    // that no look-up meets a free slot before its page.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t gap = SlotOf(number);
    m_slots[gap].page = NONE;
    for (std::size_t at = (gap + 1) & mask; m_slots[at].page != NONE; at = (at + 1) & mask) {
        // A slot stays where its home lies cyclically in (gap, at].
        if (((at - Home(m_slots[at].number)) & mask) < ((at - gap) & mask))
            continue;
        m_slots[gap] = m_slots[at];
        m_slots[at].page = NONE;
        gap = at;
    }
}

} // namespace zel::kelvane
