/*
 * Checks the router-configuration base through a test subclass added under the fixture's first
 * router. It covers the base defaults and stubs, and how creating a BFD router configuration
 * reaches the creator registered with the BFD instance manager, handing it the parent router. It
 * also checks that the child-object configuration cannot be created.
 */
#include "model/RouterConfig.h"

#include <gtest/gtest.h>

#include "ProjectFixture.h"
#include "TestRouterConfig.h"
#include "frame/BfdInstanceManager.h"
#include "model/ChildObjectConfig.h"

namespace zel::kelvane::test {

using namespace zel::framework;

class RouterConfigTest : public zel::test::ProjectTest {
protected:
    // Adds a configuration of the test class under the fixture's router 0 and returns it.
    zel::test::CTestRouterConfig* Config() { return m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(m_fx.Router(0)); }
};

TEST_F(RouterConfigTest, DefaultsOfTheBase)
{
    auto* rc = Config();
    EXPECT_EQ(rc->GetIfChange(), 1);
    rc->SetIfChange(3);
    EXPECT_EQ(rc->GetIfChange(), 3);
    // A zero and a nonzero FEC id give the same text, so the base decodes no FEC.
    EXPECT_EQ(rc->GetFecInfo(0), "Invalid FEC");
    EXPECT_EQ(rc->GetFecInfo(0x12345), "Invalid FEC");
    std::vector<common::CIpAddress> routers{common::CIpAddress(1)};
    EXPECT_FALSE(rc->GetAdvertiseRouterFromEndpoint(nullptr, routers));
    EXPECT_EQ(routers.size(), 1u);
    rc->SetEnableBfd(true);
    // Turning BFD on does not stick on the base: the getter still reads false.
    EXPECT_FALSE(rc->GetEnableBfd());
    EXPECT_TRUE(rc->IsTypeOf(CRouterConfig::CLASS_ID));
    EXPECT_TRUE(rc->IsTypeOf(0x01005000));
}

struct BfdCreator {
    core::CRouter* seen = nullptr;
    bool Create(core::CRouter* router, bool)
    {
        seen = router;
        return true;
    }
};

TEST_F(RouterConfigTest, CreateBfdRouterConfigAsksTheManagerForItsRouter)
{
    auto* rc = Config();
    // The manager is a process-wide singleton. Clearing first makes the no-creator case certain,
    // and clearing at the end keeps this stack-local creator out of later tests.
    CBfdInstanceManager::Instance().ClearBfdInstanceCreator();
    EXPECT_FALSE(rc->CreateBfdRouterConfig());
    BfdCreator creator;
    CBfdInstanceManager::Instance().RegisterBfdInstanceCreator(
        CBfdInstanceManager::InstanceCreator(&creator, &BfdCreator::Create));
    EXPECT_TRUE(rc->CreateBfdRouterConfig());
    EXPECT_EQ(creator.seen, m_fx.Router(0));

    // Without a router parent the assertion fails and the manager is not asked.
    creator.seen = nullptr;
    // Moving the configuration under a port leaves it with no router parent.
    m_fx.Router(0)->RemoveObject(*rc);
    m_fx.Port(0)->AddObject(*rc);
    try {
        rc->CreateBfdRouterConfig();
        FAIL();
    } catch (const CZelLogicError& e) {
        EXPECT_NE(std::string(e.what()).find("Assertion Failed: Router Not found Expression: pRouter"), std::string::npos);
    }
    EXPECT_EQ(creator.seen, nullptr);
    CBfdInstanceManager::Instance().ClearBfdInstanceCreator();
}

TEST(ChildObjectConfig, IsAbstract)
{
    EXPECT_THROW(CScriptableCreator().Create(CChildObjectConfig::CLASS_ID), CZelLogicError);
}

} // namespace zel::kelvane::test
