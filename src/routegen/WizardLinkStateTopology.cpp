#include "routegen/WizardLinkStateTopology.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <memory_resource>
#include <new>
#include <set>
#include <string>
#include <string_view>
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
/// cost each link a 128-bit shift: one block, 2^((128 - L) mod 128), added
/// with the carry into the upper half.
CIpv6Address NextIpv6Network(const CIpv6Address& address, uint8_t prefixLength)
{
    const uint32_t shift = (uint32_t{CIpv6Address::MAX_PREFIX_LENGTH} - prefixLength) % CIpv6Address::MAX_PREFIX_LENGTH;
    if (shift >= 64)
        return CIpv6Address(address.GetHigh() + (uint64_t{1} << (shift - 64)), address.GetLow());
    const uint64_t low = address.GetLow() + (uint64_t{1} << shift);
    return CIpv6Address(address.GetHigh() + (low < address.GetLow() ? 1 : 0), low);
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

/// The interfaces of a large topology are out of the cache when a walk over
/// the nodes reaches them: asking early for those of the node this many
/// turns ahead lets their loads overlap.
constexpr std::size_t PREFETCH_AHEAD = 8;

/// The first block of a topology's node store; each next one is half again
/// as large.
constexpr std::size_t STORE_FIRST_BLOCK = 64 * 1024;
/// What AllocateInStore takes from the store at a time.
constexpr std::size_t STORE_PIECE = 16 * 1024;

/// Writes the `count` lowest hexadecimal digits of `value`, lower case.
char* WriteHexDigits(char* out, uint32_t value, unsigned count)
{
    for (unsigned i = count; i-- > 0; value >>= 4)
        out[i] = "0123456789abcdef"[value & 0xF];
    return out + count;
}

/// Each number below 100 as its two digits.
constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (unsigned i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

/// Writes `value` in decimal at `out`, which has room for ten characters;
/// returns the end. Numbers below 10,000, as node numbers mostly are, take a
/// short way.
char* WriteDecimal(char* out, uint32_t value)
{
    if (value >= 10000)
        return std::to_chars(out, out + 10, value).ptr;
    uint32_t low = value;
    if (value >= 100) {
        const uint32_t high = value / 100;
        low = value - 100 * high;
        if (high >= 10) {
            std::memcpy(out, &DIGIT_PAIRS[2 * high], 2);
            out += 2;
        } else {
            *out++ = static_cast<char>('0' + high);
        }
    } else if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    std::memcpy(out, &DIGIT_PAIRS[2 * low], 2);
    return out + 2;
}

/// The longest interface text: both addresses and " and " between them.
constexpr std::size_t IFC_TEXT_MAX = CIpAddress::TEXT_MAX + 5 + CIpv6Address::TEXT_MAX;

/// Writes an interface's text for the address families at `out`, which has
/// room for IFC_TEXT_MAX characters, with `ipv4` and `ipv6` writing its
/// addresses; returns the end.
template <class WriteIpv4, class WriteIpv6>
char* WriteIfcText(char* out, uint32_t families, uint32_t ifNumber, WriteIpv4 ipv4, WriteIpv6 ipv6)
{
    constexpr uint32_t IPV4 = CWizardLinkStateTopology::IPV4_FAMILY;
    constexpr uint32_t IPV6 = CWizardLinkStateTopology::IPV6_FAMILY;
    if (families & IPV4)
        out = ipv4(out);
    if (families & IPV6) {
        if (families & IPV4)
            out = std::copy_n(" and ", 5, out);
        out = ipv6(out);
    }
    if (!(families & (IPV4 | IPV6)))
        out = WriteDecimal(out, ifNumber);
    return out;
}

char* WriteIfcText(char* out, uint32_t families, const CWizardLinkStateRouterIfc& ifc)
{
    return WriteIfcText(
        out, families, ifc.m_ifNumber, [&ifc](char* at) { return ifc.m_ipv4Addr.WriteTo(at); },
        [&ifc](char* at) { return ifc.m_ipv6Addr.WriteTo(at); });
}

/// An address's text as written, and the address.
template <class Addr> struct WrittenAddr {
    Addr address;
    const char* begin = nullptr;
    const char* end = nullptr;
};

/// Copies the text of `near` without its last group, `lastDigits` long, in
/// pieces of 16 characters, which spares a copy of varying length: the
/// caller's room holds what the last piece adds past the kept part, and what
/// follows writes over it. The text of `near` lies before `out`, so the kept
/// part is read before anything is written over it; each piece is read whole
/// before it is written, as the last one may reach into `out`.
template <class Addr> char* CopyAllButLastGroup(char* out, const WrittenAddr<Addr>& near, unsigned lastDigits)
{
    constexpr std::size_t PIECE = 16;
    const auto kept = static_cast<std::size_t>(near.end - near.begin) - lastDigits;
    for (std::size_t at = 0; at < kept; at += PIECE)
        std::memmove(out + at, near.begin + at, PIECE);
    return out + kept;
}

unsigned DecimalDigits(uint32_t byte)
{
    return byte >= 100 ? 3 : byte >= 10 ? 2 : 1;
}

/// Hexadecimal digits of a group that is not zero.
unsigned HexDigits(uint16_t group)
{
    return static_cast<unsigned>(std::bit_width(group) + 3) / 4;
}

/// Writes `address`; when it shares its first three bytes with `near`, its
/// text is that of `near` with the last byte written anew.
char* WriteIpv4Near(char* out, const CIpAddress& address, const WrittenAddr<CIpAddress>& near)
{
    const uint32_t value = address.ToU32();
    const uint32_t nearValue = near.address.ToU32();
    if ((value ^ nearValue) >> 8 != 0)
        return address.WriteTo(out);
    out = CopyAllButLastGroup(out, near, DecimalDigits(nearValue & 0xFF));
    return WriteDecimal(out, value & 0xFF);
}

/// Writes `address`; when it differs from `near` only in its last 16-bit
/// group and neither last group is zero, the same groups are zero in both, so
/// "::" stands where it stood in the text of `near`, and that text with the
/// last group written anew is the address's own. An address whose text ends
/// in dotted form (IPv4-compatible or IPv4-mapped) is written in full.
char* WriteIpv6Near(char* out, const CIpv6Address& address, const WrittenAddr<CIpv6Address>& near)
{
    const uint64_t high = near.address.GetHigh();
    const uint64_t low = near.address.GetLow();
    const auto last = static_cast<uint16_t>(address.GetLow());
    const auto nearLast = static_cast<uint16_t>(low);
    const bool dotted = high == 0 && ((low >> 32) == 0 || (low >> 32) == 0xFFFF);
    if (address.GetHigh() != high || (address.GetLow() ^ low) >> 16 != 0 || last == 0 || nearLast == 0 || dotted)
        return address.WriteTo(out);
    out = CopyAllButLastGroup(out, near, HexDigits(nearLast));
    return WriteHexDigits(out, last, HexDigits(last));
}

/// Writes the texts of a link's two ends at `out`, `between` between them;
/// there must be room for twice IFC_TEXT_MAX characters and `between`, and
/// 16 more. The two ends' addresses mostly come from one link network, so the
/// far end's text is mostly the near end's with its last group written anew.
char* WriteLinkEndsText(char* out, uint32_t families, const CWizardLinkStateRouterIfc& nearEnd,
                        std::string_view between, const CWizardLinkStateRouterIfc& farEnd)
{
    WrittenAddr<CIpAddress> ipv4;
    WrittenAddr<CIpv6Address> ipv6;
    out = WriteIfcText(
        out, families, nearEnd.m_ifNumber,
        [&](char* at) {
            char* end = nearEnd.m_ipv4Addr.WriteTo(at);
            ipv4 = {nearEnd.m_ipv4Addr, at, end};
            return end;
        },
        [&](char* at) {
            char* end = nearEnd.m_ipv6Addr.WriteTo(at);
            ipv6 = {nearEnd.m_ipv6Addr, at, end};
            return end;
        });
    out = std::copy(between.begin(), between.end(), out);
    return WriteIfcText(
        out, families, farEnd.m_ifNumber, [&](char* at) { return WriteIpv4Near(at, farEnd.m_ipv4Addr, ipv4); },
        [&](char* at) { return WriteIpv6Near(at, farEnd.m_ipv6Addr, ipv6); });
}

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
    for (std::size_t i = 0; i < m_routers.size(); ++i) {
        if (i + PREFETCH_AHEAD < m_routers.size())
            m_routers[i + PREFETCH_AHEAD]->PrefetchIfcs();
        m_routers[i]->~CWizardLinkStateRouter();
    }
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
    char chars[IFC_TEXT_MAX];
    text.append(chars, WriteIfcText(chars, m_ipFamilies, ifc));
}

namespace {

/// A node pair in either order.
uint64_t PairKey(const CWizardLinkStateRouter& a, const CWizardLinkStateRouter& b)
{
    const uint32_t low = std::min(a.m_nodeId, b.m_nodeId);
    const uint32_t high = std::max(a.m_nodeId, b.m_nodeId);
    return (uint64_t{low} << 32) | high;
}

/// The node pairs already drawn, as PairKey gives them: open addressing over
/// a table of a power of two slots, at most half of them taken. Node ids stay
/// below 2^32 - 1, so no pair takes the key that marks a free slot.
class PairSet {
public:
    explicit PairSet(std::size_t expected)
        : m_slots(std::bit_ceil(std::max<std::size_t>(2 * expected, 16)), FREE, &CTopologyBlockCache::Instance())
    {
    }

    /// False when the pair was there already.
    bool Insert(uint64_t key)
    {
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        return Place(key);
    }

private:
    static constexpr uint64_t FREE = ~uint64_t{0};

    bool Place(uint64_t key)
    {
        const std::size_t mask = m_slots.size() - 1;
        // Fibonacci hashing: the high bits of the product mix both node ids.
        for (std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == key)
                return false;
            if (m_slots[i] == FREE) {
                m_slots[i] = key;
                ++m_count;
                return true;
            }
        }
    }
    void Grow()
    {
        std::pmr::vector<uint64_t> old(2 * m_slots.size(), FREE, m_slots.get_allocator());
        old.swap(m_slots);
        m_count = 0;
        for (const uint64_t key : old)
            if (key != FREE)
                Place(key);
    }

    std::pmr::vector<uint64_t> m_slots;
    std::size_t m_count = 0;
};

/// The node pairs already drawn, for a walk over the nodes in id order that
/// draws each pair at the first of its two nodes that reaches the other. A
/// pair drawn with a later node waits in that node's list until its turn,
/// which marks the peer, so each look-up stays among the nodes near the
/// visited one. Pairs with a node outside the node list go to a pair set.
class DrawnPairs {
public:
    explicit DrawnPairs(std::size_t nodes)
        : m_markedFor(nodes, NONE, &CTopologyBlockCache::Instance()), m_waiting(nodes, NONE, m_markedFor.get_allocator()),
          m_drawnEarlier(m_markedFor.get_allocator())
    {
        // A grid draws about two pairs per node.
        m_drawnEarlier.reserve(2 * nodes);
    }

    /// Starts the turn of `node`, whose pairs Insert then takes.
    void Visit(const CWizardLinkStateRouter& node)
    {
        m_visited = &node;
        if (!Listed(node))
            return;
        for (uint32_t i = m_waiting[node.m_nodeId]; i != NONE; i = m_drawnEarlier[i].next)
            m_markedFor[m_drawnEarlier[i].node] = node.m_nodeId;
    }
    /// False when the visited node and `peer` were drawn already.
    bool Insert(const CWizardLinkStateRouter& peer)
    {
        const uint32_t node = m_visited->m_nodeId;
        if (!Listed(*m_visited) || !Listed(peer))
            return m_outside.Insert(PairKey(*m_visited, peer));
        if (m_markedFor[peer.m_nodeId] == node)
            return false;
        m_markedFor[peer.m_nodeId] = node;
        if (peer.m_nodeId > node) {
            m_drawnEarlier.push_back({node, m_waiting[peer.m_nodeId]});
            m_waiting[peer.m_nodeId] = static_cast<uint32_t>(m_drawnEarlier.size() - 1);
        }
        return true;
    }

private:
    static constexpr uint32_t NONE = ~uint32_t{0};

    /// A node that drew a pair with a later one, and the next such entry of
    /// that later node.
    struct Entry {
        uint32_t node;
        uint32_t next;
    };

    bool Listed(const CWizardLinkStateRouter& node) const { return node.m_nodeId < m_waiting.size(); }

    /// Per node: the node whose turn found the pair with it drawn.
    std::pmr::vector<uint32_t> m_markedFor;
    /// Per node: its first entry in m_drawnEarlier.
    std::pmr::vector<uint32_t> m_waiting;
    std::pmr::vector<Entry> m_drawnEarlier;
    PairSet m_outside{0};
    const CWizardLinkStateRouter* m_visited = nullptr;
};

/// The texts of a point-to-point link's two ends in its record.
struct LinkEnds {
    uint32_t families;
    const CWizardLinkStateRouterIfc& nearEnd;
    const CWizardLinkStateRouterIfc& farEnd;
};

/// The file's text, formatted in memory and written to the file a piece of
/// CAPACITY bytes at a time: few enough writes that the file system's cost
/// per write stays small, in pieces that stay in the cache. Each record first
/// makes room for its longest form (Room); its pieces then go in without a
/// check of their own.
class TextBuffer {
public:
    /// More than the longest record: a transit network's opening lines and
    /// a member's line, with node numbers and transit counts of ten digits.
    static constexpr std::size_t RECORD_MAX = 512;
    static constexpr std::size_t CAPACITY = 1024 * 1024;

    explicit TextBuffer(std::ofstream& file) : m_file(file), m_end(m_text) {}
    ~TextBuffer() { CTopologyBlockCache::Instance().deallocate(m_text, CAPACITY); }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void Room(std::size_t bytes)
    {
        if (Size() + bytes > CAPACITY)
            Flush();
    }
    /// Writes what the buffer holds to the file.
    void Flush()
    {
        m_file.write(m_text, static_cast<std::streamsize>(Size()));
        m_end = m_text;
    }
    /// A literal: its length is known where it is written.
    template <std::size_t N> TextBuffer& operator<<(const char (&text)[N])
    {
        m_end = std::copy_n(text, N - 1, m_end);
        return *this;
    }
    TextBuffer& operator<<(std::string_view text)
    {
        m_end = std::copy(text.begin(), text.end(), m_end);
        return *this;
    }
    TextBuffer& operator<<(std::uint32_t number)
    {
        m_end = WriteDecimal(m_end, number);
        return *this;
    }
    TextBuffer& operator<<(const CWizardLinkStateRouter& node) { return *this << "rtr" << node.m_nodeId; }
    TextBuffer& operator<<(const CIpAddress& address)
    {
        m_end = address.WriteTo(m_end);
        return *this;
    }
    TextBuffer& operator<<(const CIpv6Address& address)
    {
        m_end = address.WriteTo(m_end);
        return *this;
    }
    TextBuffer& operator<<(const LinkEnds& ends)
    {
        m_end = WriteLinkEndsText(m_end, ends.families, ends.nearEnd, "\" headlabel=\"", ends.farEnd);
        return *this;
    }
    /// The interface's addresses, as IfcToString gives them.
    TextBuffer& Ifc(uint32_t families, const CWizardLinkStateRouterIfc& ifc)
    {
        m_end = WriteIfcText(m_end, families, ifc);
        return *this;
    }

private:
    std::size_t Size() const { return static_cast<std::size_t>(m_end - m_text); }

    std::ofstream& m_file;
    char* m_text = static_cast<char*>(CTopologyBlockCache::Instance().allocate(CAPACITY));
    char* m_end;
};

} // namespace

void CWizardLinkStateTopology::SaveTopology(std::string fileName, bool withLabels) const
{
    std::ofstream file(fileName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file)
        throw framework::CZelRunTimeError("Cannot open the topology file " + fileName);
    TextBuffer out(file);
    out << "digraph topology {\n"
        << "  size=\"600,600\"\n"
        << "  node [color=lightblue2, style=filled]\n"
        << "  edge [color=grey, arrowhead=none]\n"
        << "  dut [shape=box label=DUT color=gray];\n";

    framework::CTaskManager::Instance().CtmYield(0);
    framework::CTaskManager::CtmYielder yielder(10);
    for (const CWizardLinkStateRouter* node : m_routers) {
        out.Room(TextBuffer::RECORD_MAX);
        out << "  " << *node << " [label=\"Router\\n" << node->m_routerId << "\"";
        if (node->m_emulated)
            out << " color=limegreen";
        out << "];\n";
        yielder.CtmYield();
    }
    for (const CWizardLinkStateRouter* node : m_emulatedRouters) {
        out.Room(TextBuffer::RECORD_MAX);
        out << "  dut -> " << *node << ";\n";
        yielder.CtmYield();
    }

    DrawnPairs joined(m_routers.size());
    uint32_t transitCount = 0;
    for (std::size_t i = 0; i < m_routers.size(); ++i) {
        const CWizardLinkStateRouter* node = m_routers[i];
        if (i + PREFETCH_AHEAD < m_routers.size())
            m_routers[i + PREFETCH_AHEAD]->PrefetchIfcs();
        // Half way there, the interfaces asked for have come and name their peers.
        if (i + PREFETCH_AHEAD / 2 < m_routers.size())
            m_routers[i + PREFETCH_AHEAD / 2]->PrefetchPeers();
        joined.Visit(*node);
        for (const CWizardLinkStateRouterIfc* ifc : node->m_ptpIfcs) {
            const auto* a = static_cast<const CWizardLinkStateRouterPtpIfc*>(ifc);
            const CWizardLinkStateRouterPtpIfc* b = a->GetPeerIfc();
            if (b && joined.Insert(*b->GetParent())) {
                out.Room(TextBuffer::RECORD_MAX);
                out << "  " << *node << " -> " << *b->GetParent();
                if (withLabels)
                    out << " [taillabel=\"" << LinkEnds{m_ipFamilies, *a, *b} << "\"]";
                out << ";\n";
            }
            yielder.CtmYield();
        }
        for (const CWizardLinkStateRouterIfc* ifc : node->m_bcIfcs) {
            const auto* hub = static_cast<const CWizardLinkStateRouterBcIfc*>(ifc);
            const std::string name = "transNet" + std::to_string(transitCount);
            bool drawn = false;
            for (const CWizardLinkStateRouterBcIfc* member : hub->m_peerIfcs) {
                const CWizardLinkStateRouter& peer = *member->GetParent();
                if (!joined.Insert(peer))
                    continue;
                out.Room(TextBuffer::RECORD_MAX);
                if (!drawn) {
                    drawn = true;
                    ++transitCount;
                    out << "  " << name << " [label=\"Transit Network\\n";
                    if (m_ipFamilies & IPV4_FAMILY)
                        out << GetNetwork(hub->m_ipv4Addr, m_ipv4PtpPrefixLength);
                    if (m_ipFamilies & IPV6_FAMILY)
                        out << std::string_view(m_ipFamilies & IPV4_FAMILY ? " and " : "")
                            << (hub->m_ipv6Addr & GetIpv6Netmask(m_ipv6PtpPrefixLength));
                    if (!(m_ipFamilies & (IPV4_FAMILY | IPV6_FAMILY)))
                        out << transitCount - 1;
                    out << "\" color=whitesmoke]\n";
                    out << "  " << *node << " -> " << name;
                    if (withLabels) {
                        out << " [taillabel=\"";
                        out.Ifc(m_ipFamilies, *hub) << "\"]";
                    }
                    out << ";\n";
                }
                out << "  " << name << " -> " << peer;
                if (withLabels) {
                    out << " [headlabel=\"";
                    out.Ifc(m_ipFamilies, *member) << "\"]";
                }
                out << ";\n";
            }
            yielder.CtmYield();
        }
    }
    out.Room(TextBuffer::RECORD_MAX);
    out << "}\n";
    out.Flush();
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
