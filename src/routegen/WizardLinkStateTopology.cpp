#include "routegen/WizardLinkStateTopology.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <memory_resource>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "frame/FileLogger.h"
#include "frame/PrefixArithmetic.h"
#include "framework/Exceptions.h"
#include "framework/TaskManager.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateRouterBcIfc.h"
#include "routegen/WizardLinkStateRouterPtpIfc.h"

#include "routegen/RouteGenParams.h"
#include "routegen/TopologyBlockCache.h"
#include "routegen/TopologyFileWriter.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane");

using common::CIpAddress;
using common::CIpv6Address;

/// One network of a prefix length further on.
CIpAddress NextIpv4Network(const CIpAddress& address, uint8_t prefixLength)
{
    return GetNextIp(address, prefixLength, 1, 1);
}
/// The same as GetNextIp gives it, without the general step and count that
/// cost each link a 128-bit shift: one block, 2^((128 - L) mod 128), placed
/// in its half and added.
CIpv6Address NextIpv6Network(const CIpv6Address& address, uint8_t prefixLength)
{
    const uint32_t shift = (uint32_t{CIpv6Address::MAX_PREFIX_LENGTH} - prefixLength) % CIpv6Address::MAX_PREFIX_LENGTH;
    const CIpv6Address block =
        shift >= 64 ? CIpv6Address(uint64_t{1} << (shift - 64), 0) : CIpv6Address(0, uint64_t{1} << shift);
    return address + block;
}

/// The address after the highest that the hub or a member holds. When it
/// begins a new network of the broadcast length, the network must be free:
/// one below the running network may belong to a later link, so the member
/// moves on to the running network. Either way the running network moves past
/// the member's network, and later links do not reuse its addresses.
template <class Addr, class MemberAddr, class NextNetwork>
Addr NextMemberAddr(const CWizardLinkStateRouterBcIfc& hub, MemberAddr addrOf, Addr& running, uint8_t bcLength,
                    NextNetwork next)
{
    Addr highest = addrOf(hub);
    for (const CWizardLinkStateRouterBcIfc* member : hub.m_peerIfcs)
        highest = std::max(highest, addrOf(*member));
    Addr candidate = highest + 1u;
    if (candidate.GetNetwork(bcLength) != candidate)
        return candidate;
    if (candidate < running)
        candidate = running;
    running = std::max(running, next(candidate.GetNetwork(bcLength), bcLength));
    return candidate;
}

/// The first block of a topology's node store; each next one is half again
/// as large.
constexpr std::size_t STORE_FIRST_BLOCK = 64 * 1024;
/// What AllocateInStore takes from the store at a time.
constexpr std::size_t STORE_PIECE = 16 * 1024;

} // namespace

CWizardLinkStateTopology::CWizardLinkStateTopology() : m_store(STORE_FIRST_BLOCK, &CTopologyBlockCache::Instance())
{
    ResetAutoIp();
}

CWizardLinkStateTopology::~CWizardLinkStateTopology()
{
    DeleteRouters();
}

void CWizardLinkStateTopology::DeleteRouters()
{
    for (CWizardLinkStateRouter* node : m_routers)
        node->~CWizardLinkStateRouter();
    m_routers.clear();
    m_emulatedRouters.clear();
    m_store.release();
    m_pieceNext = m_pieceEnd = 0;
}

void* CWizardLinkStateTopology::AllocateInNewPiece(std::size_t bytes, std::size_t alignment)
{
    if (bytes > STORE_PIECE / 4)
        return m_store.allocate(bytes, alignment);
    m_pieceNext = reinterpret_cast<std::uintptr_t>(m_store.allocate(STORE_PIECE, alignof(std::max_align_t)));
    m_pieceEnd = m_pieceNext + STORE_PIECE;
    return AllocateInStore(bytes, alignment);
}

CWizardLinkStateRouter* CWizardLinkStateTopology::CreateRouter(core::CRouter* router)
{
    auto* node = new (AllocateInStore(sizeof(CWizardLinkStateRouter), alignof(CWizardLinkStateRouter)))
        CWizardLinkStateRouter(router, this, &m_pieces);
    node->m_nodeId = static_cast<uint32_t>(m_routers.size());
    m_routers.push_back(node);
    if (router)
        m_emulatedRouters.push_back(node);
    return node;
}

void CWizardLinkStateTopology::AssignRouterIds(CIpAddress start, CIpAddress step)
{
    std::set<uint32_t> taken;
    for (const CWizardLinkStateRouter* node : m_emulatedRouters)
        if (node->m_routerId.ToU32() != 0)
            taken.insert(node->m_routerId.ToU32());
    uint32_t cur = start.ToU32();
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

void CWizardLinkStateTopology::MarkEdgeRouters(unsigned ifLimit)
{
    for (CWizardLinkStateRouter* node : m_routers)
        node->m_edge = node->GetPtpInterfaceCount() + node->GetBcInterfaceCount() <= ifLimit;
}

void CWizardLinkStateTopology::Clear()
{
    m_numRootNodes = 0;
    DeleteRouters();
    ResetAutoIp();
}

void CWizardLinkStateTopology::ResetAutoIp()
{
    m_nextIpv4Network = GetNetwork(m_ipv4Base, m_ipv4PtpPrefixLength);
    m_nextIpv6Network = m_ipv6Base & GetIpv6Netmask(m_ipv6PtpPrefixLength);
}

CIpAddress CWizardLinkStateTopology::GetNextNetwork()
{
    const CIpAddress network = m_nextIpv4Network;
    m_nextIpv4Network = NextIpv4Network(network, m_ipv4PtpPrefixLength);
    return network;
}

CIpAddress CWizardLinkStateTopology::GetNextBcNetwork()
{
    const CIpAddress network = m_nextIpv4Network;
    m_nextIpv4Network = NextIpv4Network(network, m_ipv4BcPrefixLength);
    return network;
}

CIpv6Address CWizardLinkStateTopology::GetNextIpv6Network()
{
    const CIpv6Address network = m_nextIpv6Network;
    m_nextIpv6Network = NextIpv6Network(network, m_ipv6PtpPrefixLength);
    return network;
}

CIpv6Address CWizardLinkStateTopology::GetNextIpv6BcNetwork()
{
    const CIpv6Address network = m_nextIpv6Network;
    m_nextIpv6Network = NextIpv6Network(network, m_ipv6BcPrefixLength);
    return network;
}

CIpAddress CWizardLinkStateTopology::NextIpv4MemberAddr(const CWizardLinkStateRouterBcIfc& hub)
{
    return NextMemberAddr(hub, [](const CWizardLinkStateRouterIfc& ifc) { return ifc.m_ipv4Addr; },
                          m_nextIpv4Network, m_ipv4BcPrefixLength, &NextIpv4Network);
}

CIpv6Address CWizardLinkStateTopology::NextIpv6MemberAddr(const CWizardLinkStateRouterBcIfc& hub)
{
    return NextMemberAddr(hub, [](const CWizardLinkStateRouterIfc& ifc) { return ifc.m_ipv6Addr; },
                          m_nextIpv6Network, m_ipv6BcPrefixLength, &NextIpv6Network);
}

bool CWizardLinkStateTopology::GetIfIpv4AddrRange(CIpAddress& first, CIpAddress& last) const
{
    const CIpAddress base = GetNetwork(m_ipv4Base, m_ipv4PtpPrefixLength);
    if (m_nextIpv4Network <= base)
        return false;
    first = base;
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
    std::string text;
    AppendIfcText(text, *ifc);
    return text;
}

void CWizardLinkStateTopology::AppendIfcText(std::string& text, const CWizardLinkStateRouterIfc& ifc) const
{
    char chars[CTopologyFileWriter::IFC_TEXT_MAX];
    text.append(chars, CTopologyFileWriter::WriteIfcText(chars, m_ipFamilies, ifc));
}

void CWizardLinkStateTopology::SaveTopology(std::string fileName, bool withLabels) const
{
    std::ofstream file(fileName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file)
        throw framework::CZelRunTimeError("Cannot open the topology file " + fileName);
    CTopologyFileWriter(file).Write(*this, withLabels);
    file.close();
    if (!file)
        throw framework::CZelRunTimeError("Cannot write the topology file " + fileName);
}

CIpAddress CWizardLinkStateTopology::IncrAddr(CIpAddress& address)
{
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
