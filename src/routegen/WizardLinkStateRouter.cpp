/*
 * Builds the router side of the links: each router owns its point-to-point and broadcast
 * interfaces as raw pointers in two lists and deletes them by kind in ClearIfcs. CreatePtpLink and
 * CreateBcLink first pass the root node index and the affinity router between the two routers
 * through CheckAff. They then add an interface on each side and take addresses from the topology's
 * running networks for each enabled family. Finally they point each interface at its peer.
 */
#include "routegen/WizardLinkStateRouter.h"

#include <memory>

#include "routegen/WizardLinkStateTopology.h"

namespace zel::kelvane {
namespace {

/// A new interface of `node`, numbered after all its interfaces of both kinds.
template <class Ifc> Ifc* AddIfc(CWizardLinkStateRouter& node, std::vector<CWizardLinkStateRouterIfc*>& ifcs)
{
    // If push_back throws, the unique_ptr still deletes the interface; ownership passes to the
    // list only after the push succeeds.
    auto ifc = std::make_unique<Ifc>(&node);
    // Counts are read before the push, so if the getters give 2 and 1 the new interface is number
    // 4.
    ifc->m_ifNumber = node.GetPtpInterfaceCount() + node.GetBcInterfaceCount() + 1;
    ifcs.push_back(ifc.get());
    return ifc.release();
}

/// The interfaces of one list, each deleted as the kind the list holds: the
/// base class has no virtual destructor.
template <class Ifc> void DeleteIfcs(std::vector<CWizardLinkStateRouterIfc*>& ifcs)
{
    for (CWizardLinkStateRouterIfc* ifc : ifcs)
        delete static_cast<Ifc*>(ifc);
    ifcs.clear();
}

} // namespace

CWizardLinkStateRouter::~CWizardLinkStateRouter()
{
    ClearIfcs();
}

std::string CWizardLinkStateRouter::GetNodeIdString() const
{
    return "rtr" + std::to_string(m_nodeId);
}

CWizardLinkStateRouterPtpIfc* CWizardLinkStateRouter::CreateNewPtpIfc()
{
    return AddIfc<CWizardLinkStateRouterPtpIfc>(*this, m_ptpIfcs);
}

CWizardLinkStateRouterBcIfc* CWizardLinkStateRouter::CreateNewBcIfc()
{
    return AddIfc<CWizardLinkStateRouterBcIfc>(*this, m_bcIfcs);
}

void CWizardLinkStateRouter::CheckAff(CWizardLinkStateRouter* peer)
{
    // A negative root index means unset, and it passes only from this router to its peer. The
    // affinity router fills whichever side lacks it.
    if (m_rootNodeIndex >= 0 && peer->m_rootNodeIndex < 0)
        peer->m_rootNodeIndex = m_rootNodeIndex;
    if (m_affRouter && !peer->m_affRouter)
        peer->m_affRouter = m_affRouter;
    else if (!m_affRouter && peer->m_affRouter)
        m_affRouter = peer->m_affRouter;
}

CWizardLinkStateRouterPtpIfc* CWizardLinkStateRouter::CreatePtpLink(CWizardLinkStateTopology* topology,
                                                                    CWizardLinkStateRouter* peer)
{
    CheckAff(peer);
    CWizardLinkStateRouterPtpIfc* a = CreateNewPtpIfc();
    CWizardLinkStateRouterPtpIfc* b = peer->CreateNewPtpIfc();
    // Each link takes its own network from the running counter: this side gets network + 1 and the
    // peer network + 2.
    if (topology->m_ipFamilies & CWizardLinkStateTopology::IPV4_FAMILY) {
        const common::CIpAddress network = topology->GetNextNetwork();
        a->m_ipv4Addr = network + 1u;
        b->m_ipv4Addr = network + 2u;
        a->m_ipv4PrefixLength = b->m_ipv4PrefixLength = topology->m_ipv4PtpPrefixLength;
    }
    if (topology->m_ipFamilies & CWizardLinkStateTopology::IPV6_FAMILY) {
        const common::CIpv6Address network = topology->GetNextIpv6Network();
        a->m_ipv6Addr = network + uint64_t{1};
        b->m_ipv6Addr = network + uint64_t{2};
        a->m_ipv6PrefixLength = b->m_ipv6PrefixLength = topology->m_ipv6PtpPrefixLength;
    }
    a->SetPeerIfc(b);
    b->SetPeerIfc(a);
    return a;
}

CWizardLinkStateRouterBcIfc* CWizardLinkStateRouter::CreateBcLink(CWizardLinkStateTopology* topology,
                                                                  CWizardLinkStateRouter* peer,
                                                                  CWizardLinkStateRouterBcIfc* hub)
{
    CheckAff(peer);
    const bool ipv4 = topology->m_ipFamilies & CWizardLinkStateTopology::IPV4_FAMILY;
    const bool ipv6 = topology->m_ipFamilies & CWizardLinkStateTopology::IPV6_FAMILY;
    // With no hub given, this router opens a new hub interface and sets its prefix lengths.
    if (!hub) {
        hub = CreateNewBcIfc();
        if (ipv4)
            hub->m_ipv4PrefixLength = topology->m_ipv4BcPrefixLength;
        if (ipv6)
            hub->m_ipv6PrefixLength = topology->m_ipv6BcPrefixLength;
    }
    CWizardLinkStateRouterBcIfc* member = peer->CreateNewBcIfc();
    if (ipv4) {
        // The first member opens a new broadcast network, with the hub at network + 1 and the
        // member at network + 2. Each later member takes the next free address that the topology
        // finds.
        if (hub->GetNumPeers() > 0) {
            member->m_ipv4Addr = topology->NextIpv4MemberAddr(*hub);
        } else {
            const common::CIpAddress network = topology->GetNextBcNetwork();
            hub->m_ipv4Addr = network + 1u;
            member->m_ipv4Addr = network + 2u;
        }
        member->m_ipv4PrefixLength = topology->m_ipv4BcPrefixLength;
    }
    if (ipv6) {
        if (hub->GetNumPeers() > 0) {
            member->m_ipv6Addr = topology->NextIpv6MemberAddr(*hub);
        } else {
            const common::CIpv6Address network = topology->GetNextIpv6BcNetwork();
            hub->m_ipv6Addr = network + uint64_t{1};
            member->m_ipv6Addr = network + uint64_t{2};
        }
        member->m_ipv6PrefixLength = topology->m_ipv6BcPrefixLength;
    }
    member->SetBc(false);
    hub->AddPeerIfc(member);
    member->AddPeerIfc(hub);
    // The hub is returned so that callers can pass it back to add more members to the same
    // network.
    return hub;
}

void CWizardLinkStateRouter::ClearIfcs()
{
    // The destructor relies on this to free every interface; both lists are left empty afterwards.
    DeleteIfcs<CWizardLinkStateRouterPtpIfc>(m_ptpIfcs);
    DeleteIfcs<CWizardLinkStateRouterBcIfc>(m_bcIfcs);
}

} // namespace zel::kelvane
