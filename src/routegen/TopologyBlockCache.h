#pragma once

#include <cstddef>
#include <memory_resource>
#include <mutex>
#include <vector>

namespace zel::kelvane {

/// Where the topologies' node stores and the file writer's buffers come
/// from: keeps the blocks given back, the latest RETAINED_MAX bytes of them,
/// and hands one to the next request of the same size and alignment. A
/// topology built or saved after another then finds its memory already
/// mapped, where fresh pages would each cost a fault.
class CTopologyBlockCache : public std::pmr::memory_resource {
public:
    static constexpr std::size_t RETAINED_MAX = std::size_t{16} << 20;
    /// Room for this many kept blocks is reserved up front: giving a block
    /// back never allocates.
    static constexpr std::size_t BLOCKS_MAX = 64;

    CTopologyBlockCache() { m_blocks.reserve(BLOCKS_MAX); }

    /// The one cache of the program, never destroyed, so that stores released
    /// at exit still find it.
    static CTopologyBlockCache& Instance();

private:
    struct Block {
        void* address;
        std::size_t bytes;
        std::size_t alignment;
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* address, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    std::size_t m_retained = 0;
};

} // namespace zel::kelvane
