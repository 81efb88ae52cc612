#include "ilmsg/Protocols.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zel::kelvane::test {
namespace {

// A bit in two rows would send one protocol's control requests to two
// stacks; a simulator name twice would make the second row unreachable.
TEST(ProtocolsTest, NoBitAndNoSimulatorNameInTwoRows)
{
    std::uint32_t seen = 0;
    std::set<std::string> simulatorNames;
    for (const Protocol& p : PROTOCOLS) {
        SCOPED_TRACE(static_cast<unsigned>(p.kind));
        EXPECT_NE(p.bits, 0u);
        EXPECT_EQ(seen & p.bits, 0u);
        seen |= p.bits;
        if (p.simulatorName) {
            EXPECT_TRUE(simulatorNames.insert(p.simulatorName).second) << p.simulatorName;
        }
    }
}

// The results of a protocol go to the delegate that its plug-in registers
// with the protocol's bits ("Stp": those of both its daemons); a results-only
// kind has a flag of its own.
TEST(ProtocolsTest, ResultFlagIsTheBitsOfTheProtocolName)
{
    for (const Protocol& p : PROTOCOLS) {
        SCOPED_TRACE(static_cast<unsigned>(p.kind));
        EXPECT_EQ(p.resultFlag, p.name ? ProtocolBitsOf(p.name) : p.bits);
    }
}

// Catches a protocol or result bit on the wrong interface, or one missing
// from its interface's counter reset: the masks each daemon is asked with.
TEST(ProtocolsTest, CounterResetBitsOfEachInterface)
{
    const struct {
        DaemonStack stack;
        std::uint32_t bits;
    } rows[] = {
        {NGC_STACK, 0xFF | 0x184000}, {STP_STACK, 0x400}, {NGS_STACK, 0x50000},
        {PIM_STACK, 0x300},           {BFD_STACK, 0xE00000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ResetCountersBits(row.stack), row.bits) << DaemonInterfaceName(row.stack);
}

} // namespace
} // namespace zel::kelvane::test
