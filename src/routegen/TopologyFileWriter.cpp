#include "routegen/TopologyFileWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "frame/BudgetCheck.h"
#include "framework/TaskManager.h"
#include "routegen/DrawnPairs.h"
#include "routegen/TopologyBlockCache.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateRouterBcIfc.h"
#include "routegen/WizardLinkStateRouterPtpIfc.h"
#include "routegen/WizardLinkStateTopology.h"

namespace zel::kelvane {
namespace {

using common::CIpAddress;
using common::CIpv6Address;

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

/// An address's text as written, and the address.
template <class Addr> struct WrittenAddr {
    Addr address;
    const char* begin = nullptr;
    const char* end = nullptr;
};

/// Copies the text of `near` without its last group, `lastDigits` long, in
/// pieces of COPY_PIECE characters, which spares a copy of varying length:
/// the room up to `roomEnd` holds what the last piece adds past the kept
/// part, and what follows writes over it. The text of `near` lies before
/// `out`, so the kept part is read before anything is written over it; each
/// piece is read whole before it is written, as the last one may reach into
/// `out`.
template <class Addr>
char* CopyAllButLastGroup(char* out, const WrittenAddr<Addr>& near, unsigned lastDigits,
                          [[maybe_unused]] const char* roomEnd)
{
    constexpr std::size_t PIECE = CTopologyFileWriter::COPY_PIECE;
    const auto kept = static_cast<std::size_t>(near.end - near.begin) - lastDigits;
    for (std::size_t at = 0; at < kept; at += PIECE) {
        KELVANE_CHECK_BUDGET(out + at + PIECE <= roomEnd, "link end text: a copied piece inside the record's room");
        std::memmove(out + at, near.begin + at, PIECE);
    }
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
char* WriteIpv4Near(char* out, const CIpAddress& address, const WrittenAddr<CIpAddress>& near, const char* roomEnd)
{
    const uint32_t value = address.ToU32();
    const uint32_t nearValue = near.address.ToU32();
    if ((value ^ nearValue) >> 8 != 0)
        return WriteIpv4Text(out, address);
    out = CopyAllButLastGroup(out, near, DecimalDigits(nearValue & 0xFF), roomEnd);
    return WriteDecimal(out, value & 0xFF);
}

/// Writes `address`; when it differs from `near` only in its last 16-bit
/// group and neither last group is zero, the same groups are zero in both, so
/// "::" stands where it stood in the text of `near`, and that text with the
/// last group written anew is the address's own. An address whose text may
/// end in dotted form (IPv4-compatible or IPv4-mapped) is written in full.
char* WriteIpv6Near(char* out, const Ipv6Halves& address, const WrittenAddr<Ipv6Halves>& near, const char* roomEnd)
{
    const uint64_t high = near.address.high;
    const uint64_t low = near.address.low;
    const auto last = static_cast<uint16_t>(address.low);
    const auto nearLast = static_cast<uint16_t>(low);
    const bool dotted = high == 0 && ((low >> 32) == 0 || (low >> 32) == 0xFFFF);
    if (address.high != high || (address.low ^ low) >> 16 != 0 || last == 0 || nearLast == 0 || dotted)
        return WriteIpv6Text(out, address);
    out = CopyAllButLastGroup(out, near, HexDigits(nearLast), roomEnd);
    return WriteIpv6Group(out, last);
}

} // namespace

/// The texts of a point-to-point link's two ends in its record.
struct CTopologyFileWriter::LinkEnds {
    uint32_t families;
    const CWizardLinkStateRouterIfc& nearEnd;
    const CWizardLinkStateRouterIfc& farEnd;
};

char* CTopologyFileWriter::WriteIfcText(char* out, uint32_t families, const CWizardLinkStateRouterIfc& ifc)
{
    return kelvane::WriteIfcText(
        out, families, ifc.m_ifNumber, [&ifc](char* at) { return WriteIpv4Text(at, ifc.m_ipv4Addr); },
        [&ifc](char* at) { return WriteIpv6Text(at, ifc.m_ipv6Addr); });
}

// The two ends' addresses mostly come from one link network, so the far
// end's text is mostly the near end's with its last group written anew.
char* CTopologyFileWriter::WriteLinkEndsText(char* out, const char* roomEnd, uint32_t families,
                                             const CWizardLinkStateRouterIfc& nearEnd, std::string_view between,
                                             const CWizardLinkStateRouterIfc& farEnd)
{
    WrittenAddr<CIpAddress> ipv4;
    WrittenAddr<Ipv6Halves> ipv6;
    out = kelvane::WriteIfcText(
        out, families, nearEnd.m_ifNumber,
        [&](char* at) {
            char* end = WriteIpv4Text(at, nearEnd.m_ipv4Addr);
            ipv4 = {nearEnd.m_ipv4Addr, at, end};
            return end;
        },
        [&](char* at) {
            const Ipv6Halves address = GetIpv6Halves(nearEnd.m_ipv6Addr);
            char* end = WriteIpv6Text(at, address);
            ipv6 = {address, at, end};
            return end;
        });
    out = std::copy(between.begin(), between.end(), out);
    return kelvane::WriteIfcText(
        out, families, farEnd.m_ifNumber,
        [&](char* at) { return WriteIpv4Near(at, farEnd.m_ipv4Addr, ipv4, roomEnd); },
        [&](char* at) { return WriteIpv6Near(at, GetIpv6Halves(farEnd.m_ipv6Addr), ipv6, roomEnd); });
}

CTopologyFileWriter::CTopologyFileWriter(std::ostream& file)
    : m_file(file), m_text(static_cast<char*>(CTopologyBlockCache::Instance().allocate(CAPACITY))), m_end(m_text),
      m_record(m_text)
{
}

CTopologyFileWriter::~CTopologyFileWriter()
{
    CTopologyBlockCache::Instance().deallocate(m_text, CAPACITY);
}

void CTopologyFileWriter::CheckRecord() const
{
    KELVANE_CHECK_BUDGET(m_end - m_record <= static_cast<std::ptrdiff_t>(RECORD_MAX),
                         "topology file: a record inside its room of RECORD_MAX");
}

void CTopologyFileWriter::Room()
{
    CheckRecord();
    if (Size() + RECORD_MAX > CAPACITY)
        Flush();
    m_record = m_end;
}

void CTopologyFileWriter::Flush()
{
    CheckRecord();
    m_file.write(m_text, static_cast<std::streamsize>(Size()));
    m_end = m_record = m_text;
}

template <std::size_t N> CTopologyFileWriter& CTopologyFileWriter::operator<<(const char (&text)[N])
{
    m_end = std::copy_n(text, N - 1, m_end);
    return *this;
}

CTopologyFileWriter& CTopologyFileWriter::operator<<(std::string_view text)
{
    m_end = std::copy(text.begin(), text.end(), m_end);
    return *this;
}

CTopologyFileWriter& CTopologyFileWriter::operator<<(uint32_t number)
{
    m_end = WriteDecimal(m_end, number);
    return *this;
}

CTopologyFileWriter& CTopologyFileWriter::operator<<(const CWizardLinkStateRouter& node)
{
    return *this << "rtr" << node.m_nodeId;
}

CTopologyFileWriter& CTopologyFileWriter::operator<<(const CIpAddress& address)
{
    m_end = WriteIpv4Text(m_end, address);
    return *this;
}

CTopologyFileWriter& CTopologyFileWriter::operator<<(const CIpv6Address& address)
{
    m_end = WriteIpv6Text(m_end, address);
    return *this;
}

CTopologyFileWriter& CTopologyFileWriter::operator<<(const LinkEnds& ends)
{
    m_end = WriteLinkEndsText(m_end, m_record + RECORD_MAX, ends.families, ends.nearEnd, "\" headlabel=\"", ends.farEnd);
    return *this;
}

CTopologyFileWriter& CTopologyFileWriter::Ifc(uint32_t families, const CWizardLinkStateRouterIfc& ifc)
{
    m_end = WriteIfcText(m_end, families, ifc);
    return *this;
}

void CTopologyFileWriter::Write(const CWizardLinkStateTopology& topology, bool withLabels)
{
    using Topology = CWizardLinkStateTopology;
    const std::vector<CWizardLinkStateRouter*>& routers = topology.m_routers;
    const uint32_t families = topology.m_ipFamilies;
    *this << "digraph topology {\n"
          << "  size=\"600,600\"\n"
          << "  node [color=lightblue2, style=filled]\n"
          << "  edge [color=grey, arrowhead=none]\n"
          << "  dut [shape=box label=DUT color=gray];\n";

    framework::CTaskManager::Instance().CtmYield(0);
    framework::CTaskManager::CtmYielder yielder(10);
    for (const CWizardLinkStateRouter* node : routers) {
        Room();
        *this << "  " << *node << " [label=\"Router\\n" << node->m_routerId << "\"";
        if (node->m_emulated)
            *this << " color=limegreen";
        *this << "];\n";
        yielder.CtmYield();
    }
    for (const CWizardLinkStateRouter* node : topology.m_emulatedRouters) {
        Room();
        *this << "  dut -> " << *node << ";\n";
        yielder.CtmYield();
    }

    CDrawnPairs joined(routers.size());
    uint32_t transitCount = 0;
    for (const CWizardLinkStateRouter* node : routers) {
        joined.Visit(*node);
        for (const CWizardLinkStateRouterIfc* ifc : node->m_ptpIfcs) {
            const auto* a = static_cast<const CWizardLinkStateRouterPtpIfc*>(ifc);
            const CWizardLinkStateRouterPtpIfc* b = a->GetPeerIfc();
            if (b && joined.Insert(*b->GetParent())) {
                Room();
                *this << "  " << *node << " -> " << *b->GetParent();
                if (withLabels)
                    *this << " [taillabel=\"" << LinkEnds{families, *a, *b} << "\"]";
                *this << ";\n";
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
                Room();
                if (!drawn) {
                    drawn = true;
                    ++transitCount;
                    *this << "  " << name << " [label=\"Transit Network\\n";
                    if (families & Topology::IPV4_FAMILY)
                        *this << Topology::GetNetwork(hub->m_ipv4Addr, topology.m_ipv4PtpPrefixLength);
                    if (families & Topology::IPV6_FAMILY)
                        *this << std::string_view(families & Topology::IPV4_FAMILY ? " and " : "")
                              << (hub->m_ipv6Addr & Topology::GetIpv6Netmask(topology.m_ipv6PtpPrefixLength));
                    if (!(families & (Topology::IPV4_FAMILY | Topology::IPV6_FAMILY)))
                        *this << transitCount - 1;
                    *this << "\" color=whitesmoke]\n";
                    *this << "  " << *node << " -> " << name;
                    if (withLabels) {
                        *this << " [taillabel=\"";
                        Ifc(families, *hub) << "\"]";
                    }
                    *this << ";\n";
                }
                *this << "  " << name << " -> " << peer;
                if (withLabels) {
                    *this << " [headlabel=\"";
                    Ifc(families, *member) << "\"]";
                }
                *this << ";\n";
            }
            yielder.CtmYield();
        }
    }
    Room();
    *this << "}\n";
    Flush();
}

} // namespace zel::kelvane
