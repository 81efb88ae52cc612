#include "routegen/TopologyBlockCache.h"

#include <algorithm>

namespace zel::kelvane {

CTopologyBlockCache& CTopologyBlockCache::Instance()
{
    static auto* cache = new CTopologyBlockCache;
    return *cache;
}

void* CTopologyBlockCache::do_allocate(std::size_t bytes, std::size_t alignment)
{
    {
        const std::lock_guard lock(m_mutex);
        // The latest first: the blocks of the last topology, in its order.
        const auto same = std::find_if(m_blocks.rbegin(), m_blocks.rend(), [&](const Block& block) {
            return block.bytes == bytes && block.alignment == alignment;
        });
        if (same != m_blocks.rend()) {
            void* address = same->address;
            m_retained -= bytes;
            m_blocks.erase(std::next(same).base());
            return address;
        }
    }
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void CTopologyBlockCache::do_deallocate(void* address, std::size_t bytes, std::size_t alignment)
{
    if (bytes > RETAINED_MAX)
        return std::pmr::new_delete_resource()->deallocate(address, bytes, alignment);
    const std::lock_guard lock(m_mutex);
    // The oldest make room: a topology of another size leaves blocks that no
    // later one asks for.
    while (m_blocks.size() == BLOCKS_MAX || m_retained + bytes > RETAINED_MAX) {
        const Block oldest = m_blocks.front();
        m_blocks.erase(m_blocks.begin());
        m_retained -= oldest.bytes;
        std::pmr::new_delete_resource()->deallocate(oldest.address, oldest.bytes, oldest.alignment);
    }
    m_blocks.push_back({address, bytes, alignment});
    m_retained += bytes;
}

} // namespace zel::kelvane
