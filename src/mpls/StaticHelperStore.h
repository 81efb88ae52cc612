#pragma once

#include <cstddef>
#include <unordered_map>

#include "framework/Types.h"
#include "mpls/INetworkInterfaceInfoHelper.h"

namespace zel::core {
class CMplsIf;
} // namespace zel::core

namespace zel::kelvane {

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
/// CALLS_PER_HELPER + 1 for every CALLS_PER_HELPER calls since the last.
class CStaticHelperStore {
public:
    static constexpr std::size_t CALLS_PER_HELPER = 8;

    CStaticHelperStore();
    ~CStaticHelperStore();
    CStaticHelperStore(const CStaticHelperStore&) = delete;
    CStaticHelperStore& operator=(const CStaticHelperStore&) = delete;

    bool Contains(framework::ObjectHandle mplsIf) const { return m_helpers.count(mplsIf) != 0; }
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

private:
    void Sweep();

    /// A node's helper keeps its address while the node lives, as the interface points to it.
    std::unordered_map<framework::ObjectHandle, CINetworkInterfaceInfoHelper> m_helpers;
    std::size_t m_callsSinceSweep = 0;
    std::size_t m_callsBetweenSweeps = 0;
};

} // namespace zel::kelvane
