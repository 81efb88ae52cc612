/*
 * Checks that IPv4 and IPv6 blocks both count as network blocks and that the IPv4 block reads back
 * what its setters and start list were given. It also checks that a PHY added to a port under the
 * port-PHY relation is found again with its speed.
 */
#include "core/NetworkBlock.h"

#include <gtest/gtest.h>

#include "core/Phy.h"
#include "core/Port.h"

namespace zel::core::test {

using namespace zel::framework;

// A block's setters and its start list must land in the family's own
// properties; a PHY is reached from its port by the port-PHY relation.
TEST(NetworkBlock, FamilyPropertiesAndPortPhy)
{
    auto* v4 = CScriptableCreator().CreateT<CIpv4NetworkBlock>();
    auto* v6 = CScriptableCreator().CreateT<CIpv6NetworkBlock>();
    EXPECT_TRUE(v4->IsTypeOf(CORE_NetworkBlock));
    EXPECT_TRUE(v6->IsTypeOf(CORE_NetworkBlock));
    v4->SetPrefixLength(16);
    v4->SetNetworkCount(7);
    v4->SetAddrIncrement(2);
    v4->GetStartIpList().Add(common::CIpAddress(0x0A000000));
    EXPECT_EQ(v4->GetPrefixLength(), 16);
    EXPECT_EQ(v4->GetNetworkCount(), 7u);
    EXPECT_EQ(v4->GetAddrIncrement(), 2u);
    ASSERT_EQ(v4->GetStartIpList().Count(), 1u);
    // The IPv6 block was never set, so a prefix of 64 and an empty start list are its defaults.
    EXPECT_EQ(v6->GetPrefixLength(), 64);
    EXPECT_EQ(v6->GetStartIpList().Count(), 0u);

    auto* port = CScriptableCreator().CreateT<CPort>();
    auto* phy = CScriptableCreator().CreateT<CPhy>();
    phy->SetSpeedInBitsPerSec(1e9);
    port->AddObject(*phy, RelationType(REL_PORT_PHY));
    auto* found = dynamic_cast<CPhy*>(port->GetObject(CORE_Phy, RelationType(REL_PORT_PHY)));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSpeedInBitsPerSec(), 1e9);
    // All four objects are marked first and then purged in one call.
    for (CScriptable* o : std::initializer_list<CScriptable*>{v4, v6, port, phy})
        o->MarkDelete();
    CScriptable::PurgeDeleted();
}

} // namespace zel::core::test
