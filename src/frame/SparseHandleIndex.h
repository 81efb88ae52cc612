#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::kelvane {

/// 32-bit keys (object handles) to 32-bit values (places in a caller's
/// array), in one open-addressing array for keys far apart, such as the
/// router configurations of many interfaces: a look-up reads one or two
/// neighbouring slots. At most half the slots are in use. Handles handed
/// out one after another are better kept in a CHandleIndex.
class CSparseHandleIndex {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    /// The value of a key, or NONE.
    uint32_t Find(uint32_t key) const { return m_slots.empty() ? NONE : m_slots[SlotOf(key)].value; }
    /// Adds the key, or gives it the new value; `value` must not be NONE.
    void Set(uint32_t key, uint32_t value);
    std::size_t Size() const { return m_size; }

private:
    struct Slot {
        uint32_t key;
        uint32_t value;
    };

    /// Fibonacci hashing: the high bits of the product mix every bit of the key.
    std::size_t Home(uint32_t key) const { return static_cast<uint32_t>(key * 2654435769u) >> m_shift; }
    /// The slot that holds the key, or the free slot where it would go.
    std::size_t SlotOf(uint32_t key) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = Home(key);
        while (m_slots[at].value != NONE && m_slots[at].key != key)
            at = (at + 1) & mask;
        return at;
    }
    void Grow();

    std::vector<Slot> m_slots;
    /// 32 minus the number of bits of a slot's index.
    unsigned m_shift = 32;
    std::size_t m_size = 0;
};

} // namespace zel::kelvane
