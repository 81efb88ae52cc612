// The interface manager's binders, the interface stack and the creator's
// fault injection.
#include "core/IfManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ProjectFixture.h"
#include "core/Ipv4If.h"
#include "core/MplsIf.h"
#include "framework/ScriptableForTest.h"

namespace zel::core {
namespace {

using ::testing::ElementsAre;

// A stub binder. Resolve, abort and detach report false, Bind counts its calls and accepts them,
// and UnBind records each handle it is given, so a test can see which binder was told about which
// interface.
class CountingBinder : public CIBinder {
public:
    bool ResolveNow(InterfaceVec&) override { return false; }
    bool AbortResolve(InterfaceVec&) override { return false; }
    bool DetachBinder(InterfaceVec&) override { return false; }
    bool Bind(BindInfo&) override
    {
        ++m_binds;
        return true;
    }
    void UnBind(uint32_t handle) override { m_unbound.push_back(handle); }
    int m_binds = 0;
    std::vector<uint32_t> m_unbound;
};

class IfManagerTest : public ::testing::Test {
protected:
    // CIfManager is a singleton, so every name and binder pair a test may have registered is
    // removed here; pairs that were never registered are simply refused.
    ~IfManagerTest() override
    {
        CIfManager::Instance().UnregisterBinder("Test", &m_binder);
        CIfManager::Instance().UnregisterBinder("Test", &m_other);
        CIfManager::Instance().UnregisterBinder("Other", &m_other);
    }
    // Creates an MplsIf under the project; its label resolver name picks the binder that serves
    // it.
    CMplsIf* MakeMplsIf(const std::string& resolver)
    {
        auto* mplsIf = framework::CScriptableCreator().CreateT<CMplsIf>(&m_fx.Project());
        mplsIf->SetLabelResolver(resolver);
        return mplsIf;
    }

    test::ProjectFixture m_fx;
    CountingBinder m_binder;
    CountingBinder m_other;
};

// The interface's selector property picks the binder; one name has one
// binder per class.
TEST_F(IfManagerTest, TheResolverNameSelectsTheBinder)
{
    CIfManager& manager = CIfManager::Instance();
    EXPECT_TRUE(manager.RegisterBinder("Test", &m_binder, CMplsIf::CLASS_ID, CMplsIf::PROP_LABEL_RESOLVER));
    // A second binder under the same name and class is refused, and so is a null binder.
    EXPECT_FALSE(manager.RegisterBinder("Test", &m_other, CMplsIf::CLASS_ID, CMplsIf::PROP_LABEL_RESOLVER));
    EXPECT_FALSE(manager.RegisterBinder("Null", nullptr, CMplsIf::CLASS_ID, CMplsIf::PROP_LABEL_RESOLVER));

    CMplsIf* served = MakeMplsIf("Test");
    // No binder is registered as "Elsewhere", and Ipv4If is not the class the binder was
    // registered for, so both lookups below give null.
    CMplsIf* other = MakeMplsIf("Elsewhere");
    auto* ipv4 = framework::CScriptableCreator().CreateT<CIpv4If>(&m_fx.Project());
    EXPECT_EQ(manager.FindBinder(*served), &m_binder);
    EXPECT_EQ(manager.FindBinder(*other), nullptr);
    EXPECT_EQ(manager.FindBinder(*ipv4), nullptr);

    // Bind goes to the binder found from the encapsulator. An unserved or null encapsulator
    // returns false without reaching any binder, so the count stays at 1.
    CIBinder::BindInfo request;
    request.encapsulator = served;
    EXPECT_TRUE(manager.Bind(request));
    request.encapsulator = other;
    EXPECT_FALSE(manager.Bind(request));
    request.encapsulator = nullptr;
    EXPECT_FALSE(manager.Bind(request));
    EXPECT_EQ(m_binder.m_binds, 1);

    // Unregistering needs the binder that was actually registered under the name; after the right
    // pair is removed, the lookup finds nothing.
    EXPECT_FALSE(manager.UnregisterBinder("Test", &m_other));
    EXPECT_TRUE(manager.UnregisterBinder("Test", &m_binder));
    EXPECT_EQ(manager.FindBinder(*served), nullptr);
}

// Catches an unbind that reaches no binder, the wrong one, or one that is
// told another interface: the binder of the interface's resolver name gets
// the interface's handle.
TEST_F(IfManagerTest, UnbindTellsTheInterfacesBinderItsHandle)
{
    CIfManager& manager = CIfManager::Instance();
    ASSERT_TRUE(manager.RegisterBinder("Test", &m_binder, CMplsIf::CLASS_ID, CMplsIf::PROP_LABEL_RESOLVER));
    // A second binder for the same class under another name must not receive the unbind meant for
    // "Test".
    ASSERT_TRUE(manager.RegisterBinder("Other", &m_other, CMplsIf::CLASS_ID, CMplsIf::PROP_LABEL_RESOLVER));
    CMplsIf* served = MakeMplsIf("Test");
    CMplsIf* unserved = MakeMplsIf("Elsewhere");

    EXPECT_TRUE(manager.UnBind(*served));
    // Neither an unserved MplsIf nor an Ipv4If reaches a binder, so only the served interface's
    // handle is recorded.
    EXPECT_FALSE(manager.UnBind(*unserved));
    EXPECT_FALSE(manager.UnBind(*framework::CScriptableCreator().CreateT<CIpv4If>(&m_fx.Project())));
    EXPECT_THAT(m_binder.m_unbound, ElementsAre(served->GetObjectHandle()));
    EXPECT_TRUE(m_other.m_unbound.empty());
}

TEST_F(IfManagerTest, AnInterfaceStackRunsDownTheStackedOnInterfaces)
{
    framework::CScriptableCreator creator;
    auto* top = creator.CreateT<CIpv4If>(&m_fx.Project());
    auto* middle = creator.CreateT<CEmulatedIf>(&m_fx.Project());
    auto* bottom = creator.CreateT<CNetworkInterface>(&m_fx.Project());
    top->AddObject(*middle, framework::RelationType(REL_STACKED_ON));
    middle->AddObject(*bottom, framework::RelationType(REL_STACKED_ON));
    std::vector<CNetworkInterface*> stack;
    // The walk starts with the interface itself and then follows REL_STACKED_ON down, giving top,
    // middle, bottom.
    top->GetNetworkInterfaceStack(stack);
    EXPECT_THAT(stack, ElementsAre(top, middle, bottom));
    // A loop of relations ends the walk.
    bottom->AddObject(*top, framework::RelationType(REL_STACKED_ON));
    stack.clear();
    middle->GetNetworkInterfaceStack(stack);
    // Starting from middle, each interface is listed once, and the walk ends where the loop would
    // return to middle.
    EXPECT_THAT(stack, ElementsAre(middle, bottom, top));
}

TEST_F(IfManagerTest, TheCreatorFailsTheClassesATestNames)
{
    {
        // While this object lives, creating that class returns null and adds no child to the
        // parent; other classes are unaffected, and after the scope ends creation works again.
        framework::CreateFailureForTest failure(CMplsIf::CLASS_ID);
        EXPECT_EQ(framework::CScriptableCreator().Create(CMplsIf::CLASS_ID, &m_fx.Project()), nullptr);
        EXPECT_NE(framework::CScriptableCreator().Create(CIpv4If::CLASS_ID, &m_fx.Project()), nullptr);
        framework::ScriptableVec children;
        m_fx.Project().GetObjects(children, CMplsIf::CLASS_ID);
        EXPECT_TRUE(children.empty());
    }
    EXPECT_NE(framework::CScriptableCreator().Create(CMplsIf::CLASS_ID, &m_fx.Project()), nullptr);
}

} // namespace
} // namespace zel::core
