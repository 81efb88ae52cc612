/*
 * Implements the helper store: insertion keyed by the interface's handle, removal by handle, and
 * the sweep that frees helpers of dead interfaces.
 */
#include "mpls/StaticHelperStore.h"

#include "core/MplsIf.h"
#include "frame/LiveObject.h"

namespace zel::kelvane {

CStaticHelperStore::CStaticHelperStore() = default;

// Each helper detaches itself from its interface as it goes.
CStaticHelperStore::~CStaticHelperStore() = default;

CINetworkInterfaceInfoHelper& CStaticHelperStore::Emplace(core::CMplsIf& mplsIf)
{
    // try_emplace builds the helper in place from the interface pointer and null, and leaves an
    // existing entry untouched.
    return m_helpers.try_emplace(mplsIf.GetObjectHandle(), &mplsIf, nullptr).first->second;
}

bool CStaticHelperStore::Drop(framework::ObjectHandle mplsIf)
{
    return m_helpers.erase(mplsIf) != 0;
}

void CStaticHelperStore::Sweep()
{
    std::erase_if(m_helpers,
                  [](const auto& entry) { return !FindLiveObject<framework::CScriptable>(entry.first); });
    m_callsSinceSweep = 0;
    // A sweep that leaves no helpers sets the gap to 0, so the next CountCall sweeps again.
    m_callsBetweenSweeps = CALLS_PER_HELPER * m_helpers.size();
}

} // namespace zel::kelvane
