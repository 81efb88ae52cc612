#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "framework/Types.h"

namespace zel::framework {

class CScriptable;

/// Objects by handle. Handles are handed out in rising order and never given
/// twice, so the table is a list of fixed pages indexed by the handle's high
/// bits: a look-up is two array reads. A page is released once its last
/// object is gone and no later handle can fall into it.
class CHandleTable {
public:
    explicit CHandleTable(ObjectHandle first) : m_next(first) {}

    CScriptable* Find(ObjectHandle handle) const
    {
        const size_t page = handle >> PAGE_BITS;
        if (page >= m_pages.size() || !m_pages[page])
            return nullptr;
        return m_pages[page]->slots[handle & PAGE_MASK];
    }

    ObjectHandle Add(CScriptable* object)
    {
        const ObjectHandle handle = m_next++;
        const size_t page = handle >> PAGE_BITS;
        if (page >= m_pages.size())
            m_pages.resize(page + 1);
        if (!m_pages[page])
            m_pages[page] = std::make_unique<Page>();
        // A fresh handle: its slot is empty.
        m_pages[page]->slots[handle & PAGE_MASK] = object;
        ++m_pages[page]->live;
        ++m_size;
        return handle;
    }

    void Remove(ObjectHandle handle)
    {
        const size_t page = handle >> PAGE_BITS;
        if (page >= m_pages.size() || !m_pages[page])
            return;
        CScriptable*& slot = m_pages[page]->slots[handle & PAGE_MASK];
        if (!slot)
            return;
        slot = nullptr;
        --m_size;
        // The page of the next handle stays: it is about to be used again.
        if (--m_pages[page]->live == 0 && page != (m_next >> PAGE_BITS))
            m_pages[page].reset();
    }

    size_t Size() const { return m_size; }

private:
    static constexpr unsigned PAGE_BITS = 12;
    static constexpr ObjectHandle PAGE_MASK = (ObjectHandle(1) << PAGE_BITS) - 1;

    struct Page {
        size_t live = 0;
        std::array<CScriptable*, size_t(1) << PAGE_BITS> slots{};
    };

    std::vector<std::unique_ptr<Page>> m_pages;
    ObjectHandle m_next;
    size_t m_size = 0;
};

} // namespace zel::framework
