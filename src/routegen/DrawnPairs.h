#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "routegen/WizardLinkStateRouter.h"

namespace zel::kelvane {

/// The node pairs already drawn, for a walk over the nodes in id order that
/// draws each pair at the first of its two nodes that reaches the other. A
/// pair drawn with a later node waits in that node's list until its turn,
/// which marks the peer, so each look-up stays among the nodes near the
/// visited one. Pairs with a node outside the node list go to a pair set.
/// Its memory comes from the topology block cache.
class CDrawnPairs {
public:
    /// For the nodes of ids 0 to `nodes` - 1.
    explicit CDrawnPairs(std::size_t nodes);

    /// Starts the turn of `node`, whose pairs Insert then takes.
    void Visit(const CWizardLinkStateRouter& node)
    {
        m_visited = &node;
        if (!Listed(node))
            return;
        for (uint32_t i = m_waiting[node.m_nodeId]; i != NONE; i = m_drawnEarlier[i].next)
            m_markedFor[m_drawnEarlier[i].node] = node.m_nodeId;
    }
    /// False when the visited node and `peer` were drawn already.
    bool Insert(const CWizardLinkStateRouter& peer)
    {
        const uint32_t node = m_visited->m_nodeId;
        if (!Listed(*m_visited) || !Listed(peer))
            return m_outside.Insert(PairKey(*m_visited, peer));
        if (m_markedFor[peer.m_nodeId] == node)
            return false;
        m_markedFor[peer.m_nodeId] = node;
        if (peer.m_nodeId > node) {
            m_drawnEarlier.push_back({node, m_waiting[peer.m_nodeId]});
            m_waiting[peer.m_nodeId] = static_cast<uint32_t>(m_drawnEarlier.size() - 1);
        }
        return true;
    }

private:
    static constexpr uint32_t NONE = ~uint32_t{0};

    /// A node pair in either order.
    static uint64_t PairKey(const CWizardLinkStateRouter& a, const CWizardLinkStateRouter& b)
    {
        const uint32_t low = std::min(a.m_nodeId, b.m_nodeId);
        const uint32_t high = std::max(a.m_nodeId, b.m_nodeId);
        return (uint64_t{low} << 32) | high;
    }

    /// Pair keys: open addressing over a table of a power of two slots, at
    /// most half of them taken. Node ids stay below 2^32 - 1, so no pair
    /// takes the key that marks a free slot.
    class CPairSet {
    public:
        explicit CPairSet(std::size_t expected);
        /// False when the key was there already.
        bool Insert(uint64_t key)
        {
            if (2 * (m_count + 1) > m_slots.size())
                Grow();
            return Place(key);
        }

    private:
        static constexpr uint64_t FREE = ~uint64_t{0};

        bool Place(uint64_t key);
        void Grow();

        std::pmr::vector<uint64_t> m_slots;
        std::size_t m_count = 0;
    };

    /// A node that drew a pair with a later one, and the next such entry of
    /// that later node.
    struct Entry {
        uint32_t node;
        uint32_t next;
    };

    bool Listed(const CWizardLinkStateRouter& node) const { return node.m_nodeId < m_waiting.size(); }

    /// Per node: the node whose turn found the pair with it drawn.
    std::pmr::vector<uint32_t> m_markedFor;
    /// Per node: its first entry in m_drawnEarlier.
    std::pmr::vector<uint32_t> m_waiting;
    std::pmr::vector<Entry> m_drawnEarlier;
    CPairSet m_outside{0};
    const CWizardLinkStateRouter* m_visited = nullptr;
};

} // namespace zel::kelvane
