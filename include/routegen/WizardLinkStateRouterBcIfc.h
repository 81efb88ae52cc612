#pragma once

#include <cstdint>
#include <vector>

#include "frame/Export.h"
#include "routegen/WizardLinkStateRouterIfc.h"

namespace zel::kelvane {

/// An interface on a transit network. The hub (m_bc true, on the node that
/// owns the network) lists one member interface per other node; a member
/// (m_bc false) lists the hub alone.
class KELVANE_EXPORT CWizardLinkStateRouterBcIfc : public CWizardLinkStateRouterIfc {
public:
    explicit CWizardLinkStateRouterBcIfc(CWizardLinkStateRouter* parent) : CWizardLinkStateRouterIfc(parent) {}

    bool IsBc() const { return m_bc; }
    void SetBc(bool bc) { m_bc = bc; }
    uint32_t GetNumPeers() const { return static_cast<uint32_t>(m_peerIfcs.size()); }
    /// `index` from 0 to GetNumPeers() - 1.
    CWizardLinkStateRouterBcIfc* GetPeerIfc(int index) const { return m_peerIfcs.at(static_cast<size_t>(index)); }
    void AddPeerIfc(CWizardLinkStateRouterBcIfc* peer) { m_peerIfcs.push_back(peer); }

    std::vector<CWizardLinkStateRouterBcIfc*> m_peerIfcs;
    bool m_bc = true;
};

} // namespace zel::kelvane
