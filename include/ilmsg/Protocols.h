#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "ilmsg/DaemonInterfaces.h"

namespace zel::kelvane {

/// The protocols the daemons run, and the kinds of results they report
/// apart from their protocol's, in the order of PROTOCOLS.
enum class ProtocolKind : unsigned {
    Bgp,
    Ospfv2,
    Isis,
    Rsvp,
    Ldp,
    Rip,
    Ospfv3,
    Pim,
    Stp,
    Mstp,
    Lacp,
    Bfd,
    RsvpLsp,
    LdpLsp,
    BfdIpv4Session,
    BfdIpv6Session,
};

struct Protocol {
    ProtocolKind kind;
    /// The protocol name of commands and scripts ("Bgp"), which the protocol
    /// configuration handler turns into bits; null for a kind of results
    /// only. Spanning tree runs on two daemons: both its rows are "Stp".
    const char* name;
    /// The name a protocol simulator gives itself ("BGP"), compared exactly;
    /// null where there is none.
    const char* simulatorName;
    /// The bits by which the daemons know it in control and counter-reset requests.
    std::uint32_t bits;
    /// The flag under which result delegates of its statistics are registered.
    std::uint32_t resultFlag;
    /// The daemon interface that runs it and reports its state and statistics.
    DaemonStack stack;

    constexpr const char* StateRequestName() const { return DAEMON_INTERFACES[stack].stateNotification; }
};

// clang-format off
inline constexpr Protocol PROTOCOLS[] = {
    // kind                          name      simulator  bits      result flag  stack
    {ProtocolKind::Bgp,              "Bgp",    "BGP",     0x1,      0x1,         NGC_STACK},
    {ProtocolKind::Ospfv2,           "Ospfv2", "OSPFV2",  0x2,      0x2,         NGC_STACK},
    {ProtocolKind::Isis,             "Isis",   "ISIS",    0x8,      0x8,         NGC_STACK},
    {ProtocolKind::Rsvp,             "Rsvp",   "RSVP",    0x10,     0x10,        NGC_STACK},
    {ProtocolKind::Ldp,              "Ldp",    "LDP",     0x20,     0x20,        NGC_STACK},
    {ProtocolKind::Rip,              "Rip",    "RIP",     0x44,     0x44,        NGC_STACK},
    {ProtocolKind::Ospfv3,           "Ospfv3", "OSPFV3",  0x80,     0x80,        NGC_STACK},
    {ProtocolKind::Pim,              "Pim",    "PIM",     0x100,    0x100,       PIM_STACK},
    {ProtocolKind::Stp,              "Stp",    "STP",     0x400,    0x10400,     STP_STACK},
    {ProtocolKind::Mstp,             "Stp",    "MSTP",    0x10000,  0x10400,     NGS_STACK},
    {ProtocolKind::Lacp,             "Lacp",   "LACP",    0x40000,  0x40000,     NGS_STACK},
    {ProtocolKind::Bfd,              "Bfd",    "BFD",     0x200000, 0x200000,    BFD_STACK},
    {ProtocolKind::RsvpLsp,          nullptr,  nullptr,   0x80000,  0x80000,     NGC_STACK},
    {ProtocolKind::LdpLsp,           nullptr,  nullptr,   0x100000, 0x100000,    NGC_STACK},
    {ProtocolKind::BfdIpv4Session,   nullptr,  nullptr,   0x400000, 0x400000,    BFD_STACK},
    {ProtocolKind::BfdIpv6Session,   nullptr,  nullptr,   0x800000, 0x800000,    BFD_STACK},
};
// clang-format on

/// Every protocol: what a request for all of them carries.
inline constexpr std::uint32_t ALL_PROTOCOL_BITS = 0xFFFFFFFF;

/// Bits, by stack index, that a daemon's counter reset answers to besides
/// those of its rows in PROTOCOLS: ngc_1 0x4000 and PIM_1 0x200 name no
/// protocol of this plug-in.
inline constexpr std::uint32_t UNNAMED_RESET_BITS[DAEMON_INTERFACE_COUNT] = {0x4000, 0, 0, 0x200, 0};

constexpr bool ProtocolsInKindOrder()
{
    for (unsigned i = 0; i < std::size(PROTOCOLS); ++i)
        if (static_cast<unsigned>(PROTOCOLS[i].kind) != i)
            return false;
    return true;
}
static_assert(ProtocolsInKindOrder(), "PROTOCOLS is indexed by ProtocolKind");

constexpr const Protocol& ProtocolOf(ProtocolKind kind)
{
    return PROTOCOLS[static_cast<unsigned>(kind)];
}

/// The bits of a protocol name, 0 for a name of no row; letter case counts.
constexpr std::uint32_t ProtocolBitsOf(std::string_view name)
{
    std::uint32_t bits = 0;
    for (const Protocol& p : PROTOCOLS)
        if (p.name && name == p.name)
            bits |= p.bits;
    return bits;
}

/// The protocol a simulator of that name simulates, or null.
constexpr const Protocol* FindSimulatedProtocol(std::string_view simulatorName)
{
    for (const Protocol& p : PROTOCOLS)
        if (p.simulatorName && simulatorName == p.simulatorName)
            return &p;
    return nullptr;
}

/// The bits for which a daemon interface is asked to reset its counters.
constexpr std::uint32_t ResetCountersBits(DaemonStack stack)
{
    std::uint32_t bits = UNNAMED_RESET_BITS[stack];
    for (const Protocol& p : PROTOCOLS)
        if (p.stack == stack)
            bits |= p.bits;
    return bits;
}

} // namespace zel::kelvane
