#pragma once

#include <vector>

#include "core/NetworkBlock.h"
#include "frame/Export.h"
#include "framework/Types.h"

namespace zel::framework {
class CScriptable;
}

namespace zel::core {
class CNetworkInterface;
}

namespace zel::kelvane {

/// Names the interface whose traffic the network blocks under one owning
/// model object (the endpoint) use: the router's first IPv4 top-level
/// interface, else its first IPv6 one that is not link-local; the
/// affiliated router's instead when the router has one. The owner hands
/// itself to SetEndpoint and forwards its relation-change events to
/// OnRelationModified, which installs the helper's delegate on each network
/// block that becomes related and clears it from each one that is unrelated.
class KELVANE_EXPORT CTrafficEndpointHelper {
public:
    CTrafficEndpointHelper();
    /// The copy's delegate is bound to the copy; the blocks the original
    /// installed its delegate on stay the original's.
    CTrafficEndpointHelper(const CTrafficEndpointHelper& other);
    CTrafficEndpointHelper& operator=(const CTrafficEndpointHelper& other);
    /// Clears the delegate from every network block that still holds this helper's.
    virtual ~CTrafficEndpointHelper();

    void SetEndpoint(framework::CScriptable* endpoint) { m_endpoint = endpoint; }
    /// Installs the delegate on a network block that was related (added) or
    /// clears it from one that was unrelated; ignores other objects.
    void OnRelationModified(framework::RelationType type, framework::CScriptable& other, bool added);
    /// Null without a block or endpoint, for a block not among the
    /// endpoint's children, or when no suitable interface exists.
    core::CNetworkInterface* GetUpperMostOutboundInterface(const core::CNetworkBlock* networkBlock);

private:
    core::CNetworkBlock::OutboundInterfaceDelegate m_outboundIfDelegate;
    framework::CScriptable* m_endpoint = nullptr;
    /// Handles of the blocks this helper installed its delegate on.
    std::vector<framework::ObjectHandle> m_installedOn;
};

} // namespace zel::kelvane
