#include <gtest/gtest.h>

#include <stdexcept>

#include "ProjectFixture.h"
#include "core/ApplyContext.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/RegistriesForTest.h"
#include "core/ValidatorRegistry.h"
#include "framework/ScriptableForTest.h"

namespace zel::core {
namespace {

std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

/// A sub-context that records when it is made and when it ends, with its ports.
class CTraceSubContext : public ApplySubContext {
public:
    static ApplySubContext* Make() { return new CTraceSubContext(); }
    static ApplySubContext* MakeThrowing()
    {
        auto* c = new CTraceSubContext();
        c->m_throw = true;
        return c;
    }
    CTraceSubContext() { Trace().push_back("subcontext created"); }
    ~CTraceSubContext() override
    {
        Trace().push_back("subcontext " + m_name + " ends with " + std::to_string(GetPorts().size()) + " ports");
        GetPorts().clear();
        if (m_throw)
            throw std::runtime_error("reconfiguration failed");
    }
    void SetName(const std::string& name) override { m_name = name; }
    std::string GetName() const override { return m_name; }
    int GetOrder() const override { return 0; }

private:
    std::string m_name;
    bool m_throw = false;
};

struct Hooks {
    void Validate(ValidationContext& ctx)
    {
        Trace().push_back("validate " + ctx.GetCurrentObject()->GetName());
        if (failValidation)
            ctx.AddValidationError("ApplyContextTest.cpp:1", "bad");
    }
    void OnApply(ApplyContext& ctx)
    {
        Trace().push_back("apply " + ctx.GetCurrentObject()->GetName() + (ctx.GetSubContext("Trace") ? " (sub)" : ""));
        ctx.AddProcessedObject(ctx.GetCurrentObject(), true);
        if (throwOnApply)
            throw std::runtime_error("apply failed");
    }
    void OnPostApply(ApplyContext& ctx) { Trace().push_back("post " + ctx.GetCurrentObject()->GetName()); }
    bool failValidation = false;
    bool throwOnApply = false;
};

class ApplyContextTest : public test::ProjectTest {
protected:
    void SetUp() override
    {
        Trace().clear();
        m_validator.SetName("TraceValidator");
        m_validator.SetClassId(CRouter::CLASS_ID);
        m_validator.SetValidateDelegate(fastdelegate::MakeDelegate(&m_hooks, &Hooks::Validate));
        ValidatorRegistry::Instance().RegisterValidator(&m_validator);
        m_onApply.SetClassId(CRouter::CLASS_ID);
        m_onApply.SetApplyDelegate(fastdelegate::MakeDelegate(&m_hooks, &Hooks::OnApply));
        ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&m_onApply);
        m_postApply.SetClassId(framework::CProject::CLASS_ID);
        m_postApply.SetApplyDelegate(fastdelegate::MakeDelegate(&m_hooks, &Hooks::OnPostApply));
        ApplyToILHandlerRegistry::Instance().RegisterPostApplyObjectHandler(&m_postApply);
        ApplyContext::RegisterSubContexFactory("Trace", fastdelegate::FastDelegate0<ApplySubContext*>(&CTraceSubContext::Make));
    }
    void TearDown() override { ApplyContext::UnregisterSubContexFactory("Trace"); }

    Hooks m_hooks;
    Validator m_validator;
    ApplyObjectHandler m_onApply;
    ApplyObjectHandler m_postApply;
};

// One apply runs validators, on-apply handlers (per object of their class),
// then ends the sub-context filled with the ports, then the post-apply handlers.
TEST_F(ApplyContextTest, RunsTheStepsInOrder)
{
    ASSERT_TRUE(ApplyContext::ApplyProject(m_fx.Project()));
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "validate Router 1", "validate Router 2", "subcontext created", "apply Router 1 (sub)",
                           "apply Router 2 (sub)", "subcontext Trace ends with 2 ports", "post Project 1"}));
    // The processed routers and their configurations are clean afterwards.
    EXPECT_FALSE(m_fx.Router(0)->IsObjectDirty(true));
    EXPECT_FALSE(m_fx.Router(1)->IsObjectDirty(true));
    EXPECT_TRUE(m_fx.Port(0)->IsObjectDirty());
}

// A validation error ends the apply before any handler or sub-context runs.
TEST_F(ApplyContextTest, ValidationErrorStopsTheApply)
{
    m_hooks.failValidation = true;
    ValidationContext findings(&m_fx.Project());
    EXPECT_FALSE(ApplyContext::ApplyProject(m_fx.Project(), &findings));
    ASSERT_EQ(findings.GetFindings().size(), 2u);
    EXPECT_EQ(findings.GetFindings()[0].text, "bad");
    EXPECT_EQ(Trace(), (std::vector<std::string>{"validate Router 1", "validate Router 2"}));
}

// Offline ports are left out of the sub-context outside simulation mode.
TEST_F(ApplyContextTest, SubContextGetsOnlyUsablePorts)
{
    framework::CZelSystem::Instance().SetInSimulationMode(false);
    m_fx.Port(1)->SetOnline(false);
    ASSERT_TRUE(ApplyContext::ApplyProject(m_fx.Project()));
    EXPECT_EQ(Trace()[5], "subcontext Trace ends with 1 ports");
}

// A handler that throws leaves the sub-contexts ended without their work,
// and the exception reaches the caller.
TEST_F(ApplyContextTest, HandlerExceptionEndsSubContextsWithoutWork)
{
    m_hooks.throwOnApply = true;
    EXPECT_THROW(ApplyContext::ApplyProject(m_fx.Project()), std::runtime_error);
    EXPECT_EQ(Trace().back(), "subcontext Trace ends with 0 ports");
}

// A sub-context whose end throws: the others still end, the post-apply
// handlers do not run, and the exception reaches the caller.
TEST_F(ApplyContextTest, SubContextExceptionPassesOnAfterAllEnd)
{
    ApplyContext::RegisterSubContexFactory("Throwing",
                                           fastdelegate::FastDelegate0<ApplySubContext*>(&CTraceSubContext::MakeThrowing));
    EXPECT_THROW(ApplyContext::ApplyProject(m_fx.Project()), std::runtime_error);
    ApplyContext::UnregisterSubContexFactory("Throwing");
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "subcontext Throwing ends with 2 ports"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "subcontext Trace ends with 2 ports"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "post Project 1"), 0);
}

/// Further on-apply handlers: one more of the routers' class, and one of the
/// project's that deletes a router (marked deleted, or freed as well).
struct MoreHooks {
    void Again(ApplyContext& ctx) { Trace().push_back("again " + ctx.GetCurrentObject()->GetName()); }
    void Project(ApplyContext& ctx)
    {
        Trace().push_back("project " + ctx.GetCurrentObject()->GetName());
        framework::RemoveObjectForTest(doomed, removal);
    }
    framework::ObjectHandle doomed = 0;
    framework::EnumRemovalForTest removal = framework::EnumRemovalForTest::MARK_DELETED;
};

class ApplyContextDeletionTest : public ApplyContextTest,
                                 public ::testing::WithParamInterface<framework::EnumRemovalForTest> {};

// Handlers that share a class each visit its objects in their own turn, and a
// later one skips an object deleted since an earlier one visited it: the
// objects found for the first are neither another class's nor stale (a freed
// one is not read: a heap-use-after-free under the sanitizer).
TEST_P(ApplyContextDeletionTest, HandlersOfOneClassEachVisitItsLiveObjects)
{
    MoreHooks more{.doomed = m_fx.Router(1)->GetObjectHandle(), .removal = GetParam()};
    ApplyObjectHandler project;
    project.SetClassId(framework::CProject::CLASS_ID);
    project.SetApplyDelegate(fastdelegate::MakeDelegate(&more, &MoreHooks::Project));
    ApplyObjectHandler again;
    again.SetClassId(CRouter::CLASS_ID);
    again.SetApplyDelegate(fastdelegate::MakeDelegate(&more, &MoreHooks::Again));
    ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&project);
    ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&again);

    ASSERT_TRUE(ApplyContext::ApplyProject(m_fx.Project()));
    const std::vector<std::string> onApply(Trace().begin() + 3, Trace().begin() + 7);
    EXPECT_EQ(onApply, (std::vector<std::string>{"apply Router 1 (sub)", "apply Router 2 (sub)", "project Project 1",
                                                 "again Router 1"}));
}

INSTANTIATE_TEST_SUITE_P(Removal, ApplyContextDeletionTest,
                         ::testing::Values(framework::EnumRemovalForTest::MARK_DELETED,
                                           framework::EnumRemovalForTest::FREE),
                         [](const ::testing::TestParamInfo<framework::EnumRemovalForTest>& info) {
                             return info.param == framework::EnumRemovalForTest::FREE ? "Freed" : "MarkedDeleted";
                         });

TEST_F(ApplyContextTest, FactoryAndHandlersRegisterOnce)
{
    EXPECT_FALSE(ApplyContext::RegisterSubContexFactory("Trace", fastdelegate::FastDelegate0<ApplySubContext*>(&CTraceSubContext::Make)));
    EXPECT_FALSE(ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&m_onApply));
    EXPECT_FALSE(ValidatorRegistry::Instance().RegisterValidator(&m_validator));
}

// A handler that keeps its registration when destroyed stays registered;
// the default one leaves the registry.
TEST(ApplyObjectHandler, UnregisterOnDelete)
{
    {
        ApplyObjectHandler leaves;
        ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&leaves);
        auto* stays = new ApplyObjectHandler();
        stays->SetUnregisterOnDelete(false);
        ApplyToILHandlerRegistry::Instance().RegisterPostApplyObjectHandler(stays);
        delete stays;
    }
    EXPECT_TRUE(ApplyToILHandlerRegistry::Instance().GetOnApplyHandlers().empty());
    EXPECT_EQ(ApplyToILHandlerRegistry::Instance().GetPostApplyHandlers().size(), 1u);
    ApplyToILHandlerRegistryForTest::Clear();
}

} // namespace
} // namespace zel::core
