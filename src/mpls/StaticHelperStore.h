#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame/HandleIndex.h"
#include "framework/Types.h"

namespace zel::core {
class CMplsIf;
} // namespace zel::core

namespace zel::kelvane {

class CINetworkInterfaceInfoHelper;

/// The information helpers that the static-label handler gave its MPLS
/// interfaces, owned here by interface handle, with the helpers of deleted
/// interfaces freed as the handler's calls go by.
///
/// Each handler call counts once (CountCall). A sweep looks at every helper
/// and frees those whose interface is gone or marked deleted; the next one
/// comes after CALLS_PER_HELPER calls per helper it left (so a helper is
/// looked at again within that many calls per helper held at the last
/// sweep). Sweeps cost less than one look-up per call, amortised: a call adds
/// at most one helper, so the helpers a sweep meets are at most
/// CALLS_PER_HELPER + 1 for every CALLS_PER_HELPER calls since the last. They
/// run as one loop over the helpers, so that the look-ups of neighbouring
/// interfaces overlap.
///
/// Helpers live in chunks the store keeps: the room of a freed helper goes to
/// the next one, as streams are unbound and bound again whenever traffic is
/// rebuilt, and a bind then neither asks the allocator nor faults in pages.
class CStaticHelperStore {
public:
    static constexpr std::size_t CALLS_PER_HELPER = 8;

    CStaticHelperStore();
    ~CStaticHelperStore();
    CStaticHelperStore(const CStaticHelperStore&) = delete;
    CStaticHelperStore& operator=(const CStaticHelperStore&) = delete;

    bool Contains(framework::ObjectHandle mplsIf) const { return m_slots.Find(mplsIf) != CHandleIndex::NONE; }
    /// A new helper of the interface, which must have none here; not yet attached to it.
    CINetworkInterfaceInfoHelper& Emplace(core::CMplsIf& mplsIf);
    /// Frees the interface's helper; false when it has none here.
    bool Drop(framework::ObjectHandle mplsIf);
    void CountCall()
    {
        if (++m_callsSinceSweep > m_callsBetweenSweeps)
            Sweep();
    }
    std::size_t Size() const { return m_helpers.size(); }

    /// Asks for the room the next helper takes, when the store has it.
    void PrefetchNextRoom() const;

private:
    struct OwnedHelper {
        framework::ObjectHandle mplsIf;
        CINetworkInterfaceInfoHelper* helper;
    };
    struct Chunk;

    void* TakeRoom();
    void Sweep();
    /// Frees the helper in that slot; the helper of the last slot takes its place.
    void DropSlot(std::size_t slot);

    /// In no particular order.
    std::vector<OwnedHelper> m_helpers;
    /// The slot in m_helpers of each interface's helper.
    CHandleIndex m_slots;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    /// The room of freed helpers, the last freed on top.
    std::vector<void*> m_freeRoom;
    std::size_t m_callsSinceSweep = 0;
    std::size_t m_callsBetweenSweeps = 0;
};

} // namespace zel::kelvane
