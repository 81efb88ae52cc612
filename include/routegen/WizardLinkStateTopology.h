#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "common/IpAddress.h"
#include "common/Ipv6Address.h"
#include "frame/Export.h"
#include "routegen/WizardLinkStateRouter.h"

namespace zel::core {
class CRouter;
} // namespace zel::core

namespace zel::kelvane {

class CRouteGenParams;

/// An emulated link-state network: router nodes joined by point-to-point links
/// and transit networks, with interface addresses handed out from running
/// IPv4 and IPv6 networks. The calling wizard sets the public settings
/// directly. The topology owns its nodes; copies would share them, so there
/// are none.
class KELVANE_EXPORT CWizardLinkStateTopology {
public:
    using RouterList = std::list<CWizardLinkStateRouter*>;

    /// m_ipFamilies bits.
    static constexpr uint32_t IPV4_FAMILY = 1;
    static constexpr uint32_t IPV6_FAMILY = 2;

    CWizardLinkStateTopology();
    /// Deletes the nodes that remain, so a topology that is not cleared
    /// first leaks nothing.
    virtual ~CWizardLinkStateTopology();
    CWizardLinkStateTopology(const CWizardLinkStateTopology&) = delete;
    CWizardLinkStateTopology& operator=(const CWizardLinkStateTopology&) = delete;

    /// A node for an emulated router, or a simulated node for null.
    CWizardLinkStateRouter* CreateRouter(core::CRouter* router);

    /// Gives every node still at 0.0.0.0 the next id from `start` by `step`
    /// (0.0.0.0 counts as 1), avoiding the emulated nodes' ids and 0.0.0.0.
    /// Throws CZelRunTimeError when the sequence holds no free id.
    void AssignRouterIds(common::CIpAddress start, common::CIpAddress step);

    /// Each empties the list first unless `append`, then adds in creation order.
    void GetEdgeRouters(RouterList& out, bool append) const;
    void GetEmulatedRouters(RouterList& out, bool append) const;
    void GetSimulatedRouters(RouterList& out, bool append) const;
    /// Appends the nodes that advertise routes by the parameters' emulated and
    /// simulated router choices.
    void GetAdvertisingRouterIds(RouterList& out, CRouteGenParams* params) const;
    /// Marks the nodes with at most `ifLimit` interfaces as edge routers.
    void MarkEdgeRouters(unsigned ifLimit);

    /// Deletes the nodes and resets the running networks; settings stay.
    void Clear();
    /// The running networks start again at the bases.
    void ResetAutoIp();

    /// The next point-to-point or transit network; the counter moves on by one
    /// network of the point-to-point or broadcast length.
    common::CIpAddress GetNextNetwork();
    common::CIpAddress GetNextBcNetwork();
    common::CIpv6Address GetNextIpv6Network();
    common::CIpv6Address GetNextIpv6BcNetwork();

    /// The addresses handed out so far: false, arguments untouched, when none.
    bool GetIfIpv4AddrRange(common::CIpAddress& first, common::CIpAddress& last) const;
    bool GetIfIpv6AddrRange(common::CIpv6Address& first, common::CIpv6Address& last) const;

    /// The IPv4 prefix length whose network holds the hub, its peers, the
    /// network and the broadcast address, from the point-to-point length down.
    uint8_t GetTransitPrefixLength(const CWizardLinkStateRouterBcIfc* hub) const;

    /// The IPv4 address, the IPv6 address, both joined by " and ", or the
    /// interface number when no family is assigned.
    std::string IfcToString(const CWizardLinkStateRouterIfc* ifc) const;

    /// Writes the topology as a Graphviz digraph. Where a rename can replace
    /// the file, the new one is written beside it, in the same directory,
    /// takes its owner, group and mode, and is renamed over it once whole, so
    /// a save that fails leaves an earlier file as it was; elsewhere (other
    /// hard links, a directory the user cannot write, an owner or group the
    /// new file cannot take, ...) the file is written in place, as an open
    /// for writing does, and a failure part way leaves it cut short. Throws
    /// CZelRunTimeError, naming the file and the system's reason, when the
    /// file cannot be opened or fully written.
    void SaveTopology(std::string fileName, bool withLabels) const;

    /// Adds 1 to the address and returns the new value.
    static common::CIpAddress IncrAddr(common::CIpAddress& address);
    static common::CIpv6Address IncrIpv6Addr(common::CIpv6Address& address);
    static common::CIpAddress GetNetmask(uint8_t prefixLength);
    static common::CIpv6Address GetIpv6Netmask(uint8_t prefixLength);
    static common::CIpAddress GetNetwork(const common::CIpAddress& address, uint8_t prefixLength);

    common::CIpAddress m_nextIpv4Network;
    common::CIpv6Address m_nextIpv6Network;
    common::CIpAddress m_ipv4Base{0x01000001};
    common::CIpv6Address m_ipv6Base{0, 1};
    uint8_t m_ipv4PtpPrefixLength = 24;
    uint8_t m_ipv4BcPrefixLength = 24;
    uint8_t m_ipv6PtpPrefixLength = 64;
    uint8_t m_ipv6BcPrefixLength = 64;
    uint32_t m_numRootNodes = 0;
    /// IPV4_FAMILY | IPV6_FAMILY; 0 assigns no addresses.
    uint32_t m_ipFamilies = 0;
    /// Every node, in creation order, owned by the topology; a node's
    /// m_nodeId is its place here.
    std::vector<CWizardLinkStateRouter*> m_routers;
    /// The emulated routers' nodes, in creation order; m_routers owns them.
    std::vector<CWizardLinkStateRouter*> m_emulatedRouters;

private:
    friend class CWizardLinkStateRouter;

    void DeleteNodes();

    /// The addresses of a new member of `hub`'s transit network, after the
    /// hub's and its members'. An address that leaves the hub's network moves
    /// the running network past it, so that later networks do not reuse it.
    common::CIpAddress NextIpv4MemberAddr(const CWizardLinkStateRouterBcIfc& hub);
    common::CIpv6Address NextIpv6MemberAddr(const CWizardLinkStateRouterBcIfc& hub);
};

} // namespace zel::kelvane
