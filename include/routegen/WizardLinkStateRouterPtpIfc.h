#pragma once

#include "frame/Export.h"
#include "routegen/WizardLinkStateRouterIfc.h"

namespace zel::kelvane {

/// One end of a point-to-point link.
class KELVANE_EXPORT CWizardLinkStateRouterPtpIfc : public CWizardLinkStateRouterIfc {
public:
    explicit CWizardLinkStateRouterPtpIfc(CWizardLinkStateRouter* parent) : CWizardLinkStateRouterIfc(parent) {}

    CWizardLinkStateRouterPtpIfc* GetPeerIfc() const { return m_peerIfc; }
    void SetPeerIfc(CWizardLinkStateRouterPtpIfc* peer) { m_peerIfc = peer; }

    /// The interface at the other end; null until linked.
    CWizardLinkStateRouterPtpIfc* m_peerIfc = nullptr;
};

} // namespace zel::kelvane
