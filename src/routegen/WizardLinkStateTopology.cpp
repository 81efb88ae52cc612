/*
 * Owns the routers of a generated link-state topology and hands out their addresses and router
 * ids. Every router sits in m_routers, with its node id equal to its index at creation, and
 * emulated routers are also listed in m_emulatedRouters. DeleteNodes deletes each router once.
 * IPv4 and IPv6 networks come from running counters that ResetAutoIp sets to the base network;
 * point-to-point and broadcast requests advance the same counter by their own prefix length.
 * AssignRouterIds fills the ids still at zero. SaveTopology writes a Graphviz graph in which each
 * router pair is drawn at most once.
 */
#include "routegen/WizardLinkStateTopology.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <locale>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "frame/FileLogger.h"
#include "frame/PrefixArithmetic.h"
#include "framework/Exceptions.h"
#include "framework/TaskManager.h"
#include "routegen/ReplacingFile.h"
#include "routegen/RouteGenParams.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane");

using common::CIpAddress;
using common::CIpv6Address;
using Topology = CWizardLinkStateTopology;

/// One network of a prefix length further on.
CIpAddress NextNetwork(const CIpAddress& address, uint8_t prefixLength)
{
    return GetNextIp(address, prefixLength, 1, 1);
}
CIpv6Address NextNetwork(const CIpv6Address& address, uint8_t prefixLength)
{
    return address.GetNextIp(prefixLength, 1, 1);
}

/// The address after the highest that the hub or a member holds. When it
/// begins a new network of the broadcast length, the network must be free:
/// one below the running network may belong to a later link, so the member
/// moves on to the running network. Either way the running network moves past
/// the member's network, and later links do not reuse its addresses.
template <class Addr, class MemberAddr>
Addr NextMemberAddr(const CWizardLinkStateRouterBcIfc& hub, MemberAddr addrOf, Addr& running, uint8_t bcLength)
{
    Addr highest = addrOf(hub);
    for (const CWizardLinkStateRouterBcIfc* member : hub.m_peerIfcs)
        highest = std::max(highest, addrOf(*member));
    // Say the broadcast networks hold 8 addresses each and the hub's network starts at N. If the
    // highest address is N + 5, the candidate N + 6 is returned and the counter is left alone. If
    // the highest is N + 7, the candidate N + 8 starts a new network; if the counter is already at
    // N + 24, the member takes N + 24 and the counter moves to N + 32.
    Addr candidate = highest + 1u;
    if (candidate.GetNetwork(bcLength) != candidate)
        return candidate;
    if (candidate < running)
        candidate = running;
    running = std::max(running, NextNetwork(candidate.GetNetwork(bcLength), bcLength));
    return candidate;
}

/// Writes the IPv4 text, the IPv6 text, both joined by " and ", or `number`
/// when the families hold neither.
void WriteFamiliesText(std::ostream& out, uint32_t families, const CIpAddress& ipv4, const CIpv6Address& ipv6,
                       uint32_t number)
{
    // The two families are bit flags, so both may be set at once.
    const bool v4 = families & Topology::IPV4_FAMILY;
    const bool v6 = families & Topology::IPV6_FAMILY;
    if (v4)
        out << ipv4;
    if (v4 && v6)
        out << " and ";
    if (v6)
        out << ipv6;
    if (!v4 && !v6)
        out << number;
}

void WriteIfcText(std::ostream& out, const Topology& topology, const CWizardLinkStateRouterIfc& ifc)
{
    WriteFamiliesText(out, topology.m_ipFamilies, ifc.m_ipv4Addr, ifc.m_ipv6Addr, ifc.m_ifNumber);
}

/// The node's id as GetNodeIdString gives it, written without a string of its own.
struct NodeId {
    const CWizardLinkStateRouter& node;
};
std::ostream& operator<<(std::ostream& out, NodeId id)
{
    return out << "rtr" << id.node.m_nodeId;
}

/// At most one edge between two nodes: the pairs already joined, by node
/// number, the lower first.
class CJoinedPairs {
public:
    /// False when the nodes were joined already.
    bool Join(const CWizardLinkStateRouter& a, const CWizardLinkStateRouter& b)
    {
        // minmax makes (3, 1) and (1, 3) the same key; insert reports false for a pair that is
        // already present.
        return m_pairs.insert(std::minmax(a.m_nodeId, b.m_nodeId)).second;
    }

private:
    std::set<std::pair<uint32_t, uint32_t>> m_pairs;
};

/// The transit network of a hub interface of `node`, named "transNet" and
/// `number`: its node line and the node's line to it come before the first
/// member whose node is not joined to `node` yet, then a line to each such
/// member. True when it was drawn.
bool WriteTransitNetwork(std::ostream& file, const Topology& topology, const CWizardLinkStateRouter& node,
                         const CWizardLinkStateRouterBcIfc& hub, uint32_t number, bool withLabels,
                         CJoinedPairs& joined)
{
    bool drawn = false;
    for (const CWizardLinkStateRouterBcIfc* member : hub.m_peerIfcs) {
        // A member whose router is already joined to node, by a point-to-point link or an earlier
        // network, is skipped. If every member is skipped, nothing is drawn and the number stays
        // unused.
        if (!joined.Join(node, *member->GetParent()))
            continue;
        if (!drawn) {
            drawn = true;
            file << "  transNet" << number << " [label=\"Transit Network\\n";
            WriteFamiliesText(file, topology.m_ipFamilies,
                              Topology::GetNetwork(hub.m_ipv4Addr, topology.m_ipv4PtpPrefixLength),
                              hub.m_ipv6Addr & Topology::GetIpv6Netmask(topology.m_ipv6PtpPrefixLength), number);
            file << "\" color=whitesmoke]\n";
            file << "  " << NodeId{node} << " -> transNet" << number;
            if (withLabels) {
                file << " [taillabel=\"";
                WriteIfcText(file, topology, hub);
                file << "\"]";
            }
            file << ";\n";
        }
        file << "  transNet" << number << " -> " << NodeId{*member->GetParent()};
        if (withLabels) {
            file << " [headlabel=\"";
            WriteIfcText(file, topology, *member);
            file << "\"]";
        }
        file << ";\n";
    }
    return drawn;
}

/// The Graphviz lines of the topology, in order, each written piece by piece;
/// yields once per node line, device line and interface.
void WriteTopology(std::ostream& file, const Topology& topology, bool withLabels)
{
    file << "digraph topology {\n"
         << "  size=\"600,600\"\n"
         << "  node [color=lightblue2, style=filled]\n"
         << "  edge [color=grey, arrowhead=none]\n"
         << "  dut [shape=box label=DUT color=gray];\n";

    // Yields to the task manager once before the node lines are written.
    framework::CTaskManager::Instance().CtmYield(0);
    framework::CTaskManager::CtmYielder yielder(10);
    for (const CWizardLinkStateRouter* node : topology.m_routers) {
        file << "  " << NodeId{*node} << " [label=\"Router\\n" << node->m_routerId << "\"";
        // Emulated routers are drawn in a different colour from simulated ones.
        if (node->m_emulated)
            file << " color=limegreen";
        file << "];\n";
        yielder.CtmYield();
    }
    // Each emulated router gets an edge from the DUT box.
    for (const CWizardLinkStateRouter* node : topology.m_emulatedRouters) {
        file << "  dut -> " << NodeId{*node} << ";\n";
        yielder.CtmYield();
    }

    CJoinedPairs joined;
    uint32_t transitCount = 0;
    for (const CWizardLinkStateRouter* node : topology.m_routers) {
        for (const CWizardLinkStateRouterIfc* ifc : node->m_ptpIfcs) {
            const auto* a = static_cast<const CWizardLinkStateRouterPtpIfc*>(ifc);
            const CWizardLinkStateRouterPtpIfc* b = a->GetPeerIfc();
            // Join drops the reverse direction when the peer's router comes up later in the loop.
            // It also drops a second link between the same pair, as in a two-node ring.
            if (b && joined.Join(*node, *b->GetParent())) {
                file << "  " << NodeId{*node} << " -> " << NodeId{*b->GetParent()};
                if (withLabels) {
                    file << " [taillabel=\"";
                    WriteIfcText(file, topology, *a);
                    file << "\" headlabel=\"";
                    WriteIfcText(file, topology, *b);
                    file << "\"]";
                }
                file << ";\n";
            }
            yielder.CtmYield();
        }
        // Each transit network is drawn from the first node on it, and
        // numbered when drawn.
        for (const CWizardLinkStateRouterIfc* ifc : node->m_bcIfcs) {
            const auto* hub = static_cast<const CWizardLinkStateRouterBcIfc*>(ifc);
            // transitCount rises only when a network is drawn, so the drawn networks are numbered
            // 0, 1, 2 and so on with no gaps.
            if (WriteTransitNetwork(file, topology, *node, *hub, transitCount, withLabels, joined))
                ++transitCount;
            yielder.CtmYield();
        }
    }
    file << "}\n";
}

} // namespace

CWizardLinkStateTopology::CWizardLinkStateTopology()
{
    ResetAutoIp();
}

CWizardLinkStateTopology::~CWizardLinkStateTopology()
{
    DeleteNodes();
}

CWizardLinkStateRouter* CWizardLinkStateTopology::CreateRouter(core::CRouter* router)
{
    auto node = std::make_unique<CWizardLinkStateRouter>(router);
    // The id is the list size before the push, so ids run 0, 1, 2 in creation order.
    node->m_nodeId = static_cast<uint32_t>(m_routers.size());
    m_routers.push_back(node.get());
    if (router) {
        // If adding to the emulated list throws, the node is taken back out of m_routers before
        // the unique_ptr deletes it, so no list keeps a dangling pointer.
        try {
            m_emulatedRouters.push_back(node.get());
        } catch (...) {
            m_routers.pop_back();
            throw;
        }
    }
    // Ownership passes to m_routers, and DeleteNodes frees it.
    return node.release();
}

void CWizardLinkStateTopology::AssignRouterIds(CIpAddress start, CIpAddress step)
{
    // Only the emulated routers' preset ids are collected here as ids to skip.
    std::set<uint32_t> taken;
    for (const CWizardLinkStateRouter* node : m_emulatedRouters)
        if (node->m_routerId.ToU32() != 0)
            taken.insert(node->m_routerId.ToU32());
    uint32_t cur = start.ToU32();
    // A step of 0 is treated as 1.
    const uint32_t inc = step.ToU32() != 0 ? step.ToU32() : 1;
    // cur runs through a cycle of 2^32 / (the largest power of two dividing
    // inc) values; from the position `cycle` on, every id repeats one.
    const uint64_t cycle = (uint64_t{1} << 32) >> std::countr_zero(inc);
    uint64_t position = 0;

    framework::CTaskManager::Instance().CtmYield(0);
    framework::CTaskManager::CtmYielder yielder(10);
    for (CWizardLinkStateRouter* node : m_routers) {
        if (node->m_routerId.ToU32() != 0)
            continue;
        // Zero and taken ids are skipped. position counts every step taken across all nodes, so
        // the error is raised once a whole cycle has been used.
        while (position < cycle && (cur == 0 || taken.contains(cur))) {
            cur += inc;
            ++position;
        }
        if (position >= cycle) {
            KELVANE_LOG(s_log, framework::LOG_ERROR, "No router id left for " << node->GetNodeIdString());
            throw framework::CZelRunTimeError("No router id left for " + node->GetNodeIdString() + ": the ids from " +
                                              start.ToString() + " by " + CIpAddress(inc).ToString() +
                                              " are all taken");
        }
        // A start of 0 with a step of 1 skips 0 and gives the first node id 1, then 2, and so on.
        node->m_routerId = CIpAddress(cur);
        cur += inc;
        ++position;
        yielder.CtmYield();
    }
}

void CWizardLinkStateTopology::GetEdgeRouters(RouterList& out, bool append) const
{
    if (!append)
        out.clear();
    for (CWizardLinkStateRouter* node : m_routers)
        if (node->m_edge)
            out.push_back(node);
}

void CWizardLinkStateTopology::GetEmulatedRouters(RouterList& out, bool append) const
{
    if (!append)
        out.clear();
    out.insert(out.end(), m_emulatedRouters.begin(), m_emulatedRouters.end());
}

void CWizardLinkStateTopology::GetSimulatedRouters(RouterList& out, bool append) const
{
    if (!append)
        out.clear();
    for (CWizardLinkStateRouter* node : m_routers)
        if (!node->m_emulated)
            out.push_back(node);
}

// Both lists are filled in append mode, so out keeps whatever the caller put in it.
void CWizardLinkStateTopology::GetAdvertisingRouterIds(RouterList& out, CRouteGenParams* params) const
{
    // EnumRouterLocationType: NONE 0, ALL 1, EDGE 2.
    if (params->GetEmulatedRouters() == 1)
        GetEmulatedRouters(out, true);
    if (params->GetSimulatedRouters() == 1)
        GetSimulatedRouters(out, true);
    else if (params->GetSimulatedRouters() == 2)
        GetEdgeRouters(out, true);
}

// A router with no interfaces counts as an edge router too.
void CWizardLinkStateTopology::MarkEdgeRouters(unsigned ifLimit)
{
    for (CWizardLinkStateRouter* node : m_routers)
        node->m_edge = node->GetPtpInterfaceCount() + node->GetBcInterfaceCount() <= ifLimit;
}

void CWizardLinkStateTopology::Clear()
{
    m_numRootNodes = 0;
    DeleteNodes();
    ResetAutoIp();
}

void CWizardLinkStateTopology::DeleteNodes()
{
    // The emulated list holds the same pointers, so it is only cleared; each router is deleted
    // once, through m_routers.
    m_emulatedRouters.clear();
    for (CWizardLinkStateRouter* node : m_routers)
        delete node;
    m_routers.clear();
}

void CWizardLinkStateTopology::ResetAutoIp()
{
    // Both counters start at the base masked by the point-to-point length; point-to-point and
    // broadcast networks then share each counter.
    m_nextIpv4Network = GetNetwork(m_ipv4Base, m_ipv4PtpPrefixLength);
    m_nextIpv6Network = m_ipv6Base & GetIpv6Netmask(m_ipv6PtpPrefixLength);
}

CIpAddress CWizardLinkStateTopology::GetNextNetwork()
{
    // Returns the current network and moves the counter by one point-to-point network.
    const CIpAddress network = m_nextIpv4Network;
    m_nextIpv4Network = NextNetwork(network, m_ipv4PtpPrefixLength);
    return network;
}

CIpAddress CWizardLinkStateTopology::GetNextBcNetwork()
{
    const CIpAddress network = m_nextIpv4Network;
    // Uses the same counter as the point-to-point path but steps by the broadcast length.
    m_nextIpv4Network = NextNetwork(network, m_ipv4BcPrefixLength);
    return network;
}

CIpv6Address CWizardLinkStateTopology::GetNextIpv6Network()
{
    const CIpv6Address network = m_nextIpv6Network;
    m_nextIpv6Network = NextNetwork(network, m_ipv6PtpPrefixLength);
    return network;
}

CIpv6Address CWizardLinkStateTopology::GetNextIpv6BcNetwork()
{
    const CIpv6Address network = m_nextIpv6Network;
    m_nextIpv6Network = NextNetwork(network, m_ipv6BcPrefixLength);
    return network;
}

CIpAddress CWizardLinkStateTopology::NextIpv4MemberAddr(const CWizardLinkStateRouterBcIfc& hub)
{
    return NextMemberAddr(hub, [](const CWizardLinkStateRouterIfc& ifc) { return ifc.m_ipv4Addr; },
                          m_nextIpv4Network, m_ipv4BcPrefixLength);
}

CIpv6Address CWizardLinkStateTopology::NextIpv6MemberAddr(const CWizardLinkStateRouterBcIfc& hub)
{
    return NextMemberAddr(hub, [](const CWizardLinkStateRouterIfc& ifc) { return ifc.m_ipv6Addr; },
                          m_nextIpv6Network, m_ipv6BcPrefixLength);
}

bool CWizardLinkStateTopology::GetIfIpv4AddrRange(CIpAddress& first, CIpAddress& last) const
{
    const CIpAddress base = GetNetwork(m_ipv4Base, m_ipv4PtpPrefixLength);
    // False when nothing has been handed out yet, that is, while the counter is still at the base.
    if (m_nextIpv4Network <= base)
        return false;
    first = base;
    // With a /30 length and the counter 12 addresses past the base, last is the block at base + 8
    // with its host bits set, which is base + 11.
    last = Subtract(m_nextIpv4Network, m_ipv4PtpPrefixLength, 1, 1);
    last.SetHost(CIpAddress(0xFFFFFFFFu), m_ipv4PtpPrefixLength);
    return true;
}

bool CWizardLinkStateTopology::GetIfIpv6AddrRange(CIpv6Address& first, CIpv6Address& last) const
{
    const CIpv6Address base = m_ipv6Base & GetIpv6Netmask(m_ipv6PtpPrefixLength);
    if (m_nextIpv6Network <= base)
        return false;
    first = base;
    last = m_nextIpv6Network.Subtract(m_ipv6PtpPrefixLength, 1, 1);
    last.SetHost(CIpv6Address(~uint64_t{0}, ~uint64_t{0}), m_ipv6PtpPrefixLength);
    return true;
}

uint8_t CWizardLinkStateTopology::GetTransitPrefixLength(const CWizardLinkStateRouterBcIfc* hub) const
{
    // The network holds its own address, the hub, the peers and the broadcast address.
    const uint64_t routers = uint64_t{hub->GetNumPeers()} + 1;
    // The length never exceeds 32 or the point-to-point length; it only shrinks until the network
    // is big enough. Five peers make routers 6: a /30 holds 4, so the length drops to 29, which
    // holds 8. Six peers make routers 7: 8 equals routers + 1, so the length drops once more, to
    // 28.
    int len = std::min<int>(m_ipv4PtpPrefixLength, 32);
    auto size = [&len] { return uint64_t{1} << (32 - len); };
    while (len > 0 && size() <= routers)
        --len;
    if (len > 0 && size() == routers + 1)
        --len;
    return static_cast<uint8_t>(len);
}

std::string CWizardLinkStateTopology::IfcToString(const CWizardLinkStateRouterIfc* ifc) const
{
    std::ostringstream text;
    // The classic locale keeps digit grouping out of the numbers.
    text.imbue(std::locale::classic());
    WriteIfcText(text, *this, *ifc);
    return text.str();
}

void CWizardLinkStateTopology::SaveTopology(std::string fileName, bool withLabels) const
{
    // Each failure throws with the file name and the system text for the file's error code.
    const auto fail = [&fileName](const char* what, int error) {
        throw framework::CZelRunTimeError(std::string(what) + fileName + ": " + std::strerror(error));
    };
    CReplacingFile file(fileName);
    if (!file.Open())
        fail("Cannot open the topology file ", file.Error());
    // The numbers' text whatever the process's locale.
    file.Stream().imbue(std::locale::classic());
    WriteTopology(file.Stream(), *this, withLabels);
    // The open and write failures found at commit are told apart by the message they raise.
    if (!file.Commit())
        fail(file.OpenFailed() ? "Cannot open the topology file " : "Cannot write the topology file ", file.Error());
}

CIpAddress CWizardLinkStateTopology::IncrAddr(CIpAddress& address)
{
    // The address is moved forward in place, and the new value is returned as well.
    address += 1u;
    return address;
}

CIpv6Address CWizardLinkStateTopology::IncrIpv6Addr(CIpv6Address& address)
{
    address += uint64_t{1};
    return address;
}

CIpAddress CWizardLinkStateTopology::GetNetmask(uint8_t prefixLength)
{
    // Shifting a 32-bit value by 32 is undefined, so /32 is handled on its own. Otherwise the
    // shift is taken modulo 32: 24 gives the top 24 bits set, 0 gives an all-zero mask, and 40
    // acts as 8.
    if (prefixLength == 32)
        return CIpAddress(0xFFFFFFFFu);
    return CIpAddress(~(0xFFFFFFFFu >> (prefixLength % 32u)));
}

CIpv6Address CWizardLinkStateTopology::GetIpv6Netmask(uint8_t prefixLength)
{
    return CIpv6Address::MaskFromPrefixLength(prefixLength);
}

CIpAddress CWizardLinkStateTopology::GetNetwork(const CIpAddress& address, uint8_t prefixLength)
{
    return address & GetNetmask(prefixLength);
}

} // namespace zel::kelvane
