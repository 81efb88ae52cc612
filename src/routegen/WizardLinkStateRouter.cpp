#include "routegen/WizardLinkStateRouter.h"

#include <new>

#include "routegen/WizardLinkStateRouterBcIfc.h"
#include "routegen/WizardLinkStateRouterPtpIfc.h"
#include "routegen/WizardLinkStateTopology.h"

namespace zel::kelvane {

CWizardLinkStateRouter::~CWizardLinkStateRouter()
{
    ClearIfcs();
}

std::string CWizardLinkStateRouter::GetNodeIdString() const
{
    return "rtr" + std::to_string(m_nodeId);
}

/// Inlined where a link makes both its ends, which then share one set-up of
/// the call.
template <class Ifc>
[[gnu::always_inline]] inline Ifc* CWizardLinkStateRouter::NewIfc(std::pmr::vector<CWizardLinkStateRouterIfc*>& ifcs)
{
    // A grid node has four links: room for them at once spares the list its growth.
    if (ifcs.capacity() == 0)
        ifcs.reserve(4);
    void* room = m_topology ? m_topology->AllocateInStore(sizeof(Ifc), alignof(Ifc)) : ::operator new(sizeof(Ifc));
    auto* ifc = new (room) Ifc(this);
    ifc->m_ifNumber = GetPtpInterfaceCount() + GetBcInterfaceCount() + 1;
    ifcs.push_back(ifc);
    return ifc;
}

template <class Ifc> void CWizardLinkStateRouter::DestroyIfcs(std::pmr::vector<CWizardLinkStateRouterIfc*>& ifcs)
{
    for (CWizardLinkStateRouterIfc* ifc : ifcs) {
        static_cast<Ifc*>(ifc)->~Ifc();
        if (!m_topology)
            ::operator delete(ifc);
    }
    ifcs.clear();
}

CWizardLinkStateRouterPtpIfc* CWizardLinkStateRouter::CreateNewPtpIfc()
{
    return NewIfc<CWizardLinkStateRouterPtpIfc>(m_ptpIfcs);
}

CWizardLinkStateRouterBcIfc* CWizardLinkStateRouter::CreateNewBcIfc()
{
    return NewIfc<CWizardLinkStateRouterBcIfc>(m_bcIfcs);
}

void CWizardLinkStateRouter::CheckAff(CWizardLinkStateRouter* peer)
{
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
    CWizardLinkStateRouterPtpIfc* a = NewIfc<CWizardLinkStateRouterPtpIfc>(m_ptpIfcs);
    CWizardLinkStateRouterPtpIfc* b = peer->NewIfc<CWizardLinkStateRouterPtpIfc>(peer->m_ptpIfcs);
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
    if (!hub) {
        hub = CreateNewBcIfc();
        if (ipv4)
            hub->m_ipv4PrefixLength = topology->m_ipv4BcPrefixLength;
        if (ipv6)
            hub->m_ipv6PrefixLength = topology->m_ipv6BcPrefixLength;
    }
    CWizardLinkStateRouterBcIfc* member = peer->CreateNewBcIfc();
    if (ipv4) {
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
    return hub;
}

void CWizardLinkStateRouter::ClearIfcs()
{
    DestroyIfcs<CWizardLinkStateRouterPtpIfc>(m_ptpIfcs);
    DestroyIfcs<CWizardLinkStateRouterBcIfc>(m_bcIfcs);
}

} // namespace zel::kelvane
