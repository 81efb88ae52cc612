#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::kelvane {

/// 32-bit keys (object handles) to 32-bit values (places in a caller's
/// array). Keys are kept in pages of PAGE_KEYS consecutive keys, each page
/// found by its number through a small open-addressing table: handles
/// handed out one after another share pages, so a walk over such handles,
/// in any order that goes up or down in steps, reads few distinct lines.
/// A page goes once its last key does; freed pages are used again.
class CHandleIndex {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    /// The value of a key, or NONE.
    uint32_t Find(uint32_t key) const
    {
        const uint32_t page = FindPage(key >> PAGE_BITS);
        return page == NONE ? NONE : m_pages[page].values[key & PAGE_MASK];
    }
    /// Adds the key, or gives it the new value; `value` must not be NONE.
    void Set(uint32_t key, uint32_t value);
    /// False when the key was not there.
    bool Erase(uint32_t key);
    std::size_t Size() const { return m_size; }
    void Clear();

private:
    static constexpr unsigned PAGE_BITS = 6;
    static constexpr uint32_t PAGE_KEYS = uint32_t{1} << PAGE_BITS;
    static constexpr uint32_t PAGE_MASK = PAGE_KEYS - 1;

    struct Page {
        std::array<uint32_t, PAGE_KEYS> values;
        uint32_t used;
    };
    /// A page number and the page's place in m_pages; page NONE marks a free slot.
    struct Slot {
        uint32_t number;
        uint32_t page;
    };

    /// The place in m_pages of a page, or NONE.
    uint32_t FindPage(uint32_t number) const
    {
        if (m_slots.empty())
            return NONE;
        return m_slots[SlotOf(number)].page;
    }
    /// Fibonacci hashing: the high bits of the product mix every bit of the number.
    std::size_t Home(uint32_t number) const { return static_cast<uint32_t>(number * 2654435769u) >> m_shift; }
    /// The slot that holds the page number, or the free slot where it would go.
    std::size_t SlotOf(uint32_t number) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = Home(number);
        while (m_slots[at].page != NONE && m_slots[at].number != number)
            at = (at + 1) & mask;
        return at;
    }
    /// Makes room for one page more in the slots.
    void GrowSlots();
    void EraseSlot(uint32_t number);

    std::vector<Page> m_pages;
    /// The first page in m_pages that holds no key; each free page names
    /// the next in its first value.
    uint32_t m_firstFreePage = NONE;
    std::vector<Slot> m_slots;
    /// 32 minus the number of bits of a slot's index.
    unsigned m_shift = 32;
    std::size_t m_pagesInUse = 0;
    std::size_t m_size = 0;
};

} // namespace zel::kelvane
