#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "routegen/WizardLinkStateRouterBcIfc.h"
#include "routegen/WizardLinkStateRouterPtpIfc.h"

namespace zel::core {
class CRouter;
} // namespace zel::core

namespace zel::kelvane {

class CWizardLinkStateTopology;

/// A router node of a link-state topology: an emulated router's node, or a
/// simulated router. It owns its interfaces; copies would share them, so
/// there are none.
class KELVANE_EXPORT CWizardLinkStateRouter {
public:
    /// `router` null makes a simulated node.
    explicit CWizardLinkStateRouter(core::CRouter* router) : m_affRouter(router), m_emulated(router != nullptr) {}
    /// Destroys the interfaces (ClearIfcs).
    virtual ~CWizardLinkStateRouter();
    CWizardLinkStateRouter(const CWizardLinkStateRouter&) = delete;
    CWizardLinkStateRouter& operator=(const CWizardLinkStateRouter&) = delete;

    /// "rtr" and the node number.
    std::string GetNodeIdString() const;
    uint32_t GetPtpInterfaceCount() const { return static_cast<uint32_t>(m_ptpIfcs.size()); }
    uint32_t GetBcInterfaceCount() const { return static_cast<uint32_t>(m_bcIfcs.size()); }

    CWizardLinkStateRouterPtpIfc* CreateNewPtpIfc();
    CWizardLinkStateRouterBcIfc* CreateNewBcIfc();
    /// Links this node to `peer` by a new point-to-point network of the
    /// topology; this side's interface takes the network's first address.
    /// Returns this side's interface.
    CWizardLinkStateRouterPtpIfc* CreatePtpLink(CWizardLinkStateTopology* topology, CWizardLinkStateRouter* peer);
    /// Adds `peer` as a member of the transit network of `hub`, a broadcast
    /// interface of this node; a null hub opens a new network on this node.
    /// Returns the hub.
    CWizardLinkStateRouterBcIfc* CreateBcLink(CWizardLinkStateTopology* topology, CWizardLinkStateRouter* peer,
                                              CWizardLinkStateRouterBcIfc* hub);
    /// Destroys every interface, each as its own kind, and empties both lists.
    void ClearIfcs();

    /// The root node the node belongs to; -1 for none.
    int32_t m_rootNodeIndex = -1;
    /// 0.0.0.0 until assigned.
    common::CIpAddress m_routerId;
    /// The emulated router the node stands for or belongs to.
    core::CRouter* m_affRouter;
    bool m_emulated;
    bool m_edge = false;
    /// The node's place in the topology's node list.
    uint32_t m_nodeId = 0;
    /// Point-to-point interfaces, in creation order, each a
    /// CWizardLinkStateRouterPtpIfc owned by the node.
    std::vector<CWizardLinkStateRouterIfc*> m_ptpIfcs;
    /// Broadcast interfaces, in creation order, each a
    /// CWizardLinkStateRouterBcIfc owned by the node.
    std::vector<CWizardLinkStateRouterIfc*> m_bcIfcs;

private:
    /// The peer takes this node's root index when it has none; the one of the
    /// two without an emulated router takes the other's.
    void CheckAff(CWizardLinkStateRouter* peer);
};

} // namespace zel::kelvane
