/*
 * Tests CRoutingCommonObjHandler: its entries in the validator and apply registries, the project
 * validator's findings on MPLS interfaces, deletion of interfaces whose resolver is gone, the
 * delete-command hook that pulls in resolved interfaces, and the relinking of cloned interfaces.
 * Builder places resolvers (test router configs given a protocol name), MPLS interfaces and bind
 * infos under a fixture's routers, and runs the validator. CommonObjTest registers the plug-in
 * once per suite and combines a project fixture with Builder. DeletionTest and CloneTest build on
 * it, each starting from a resolver that already resolves an interface.
 */
#include "control/RoutingCommonObjHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "ProjectFixture.h"
#include "TestRouterConfig.h"
#include "core/ApplyContext.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/MplsIf.h"
#include "core/ValidatorRegistry.h"
#include "frame/ResourceIds.h"
#include "framework/CommandForTest.h"
#include "framework/LoggerForTest.h"
#include "plugin/init.h"
#include "framework/Logger.h"
#include "framework/Resource.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsVcBindInfo.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using core::CMplsIf;
using zel::test::CTestRouterConfig;

namespace {

// The relation from a resolver to the interfaces it resolves; these tests add it, remove it and
// read it to link interfaces to resolvers.
const RelationType RESOLVES{REL_RESOLVES_INTERFACE};

/// Adds MPLS interfaces, resolvers and bind infos to a project's routers.
class Builder {
public:
    explicit Builder(zel::test::ProjectFixture& project) : m_project(project) {}

    CTestRouterConfig* AddResolver(core::CRouter* router, const std::string& protocol, const std::string& name = "")
    {
        // The default name is the protocol plus " config", so AddResolver(r, "Ldp") yields "Ldp
        // config". The protocol name set next is what an interface's resolver name is compared
        // with.
        auto* rc = m_project.AddProtocolConfig<CTestRouterConfig>(router, name.empty() ? protocol + " config" : name);
        rc->SetProtocolNameForTest(protocol);
        return rc;
    }

    CMplsIf* AddMplsIf(core::CRouter* router, const std::string& resolverName, CScriptable* resolver = nullptr,
                       const std::string& name = "MPLS 1")
    {
        auto* mplsIf = CScriptableCreator().CreateT<CMplsIf>(router);
        mplsIf->SetName(name);
        // The resolver name is only a string. The RESOLVES relation, added below when a resolver
        // is passed, is the actual link; with no resolver the interface has none.
        mplsIf->SetLabelResolver(resolverName);
        if (resolver)
            resolver->AddObject(*mplsIf, RESOLVES);
        return mplsIf;
    }

    template <class T>
    T* AddBindInfo(CMplsIf* mplsIf, const std::string& name = "Bind 1")
    {
        // The bind info is created as a child of the interface, which is what the bind-info checks
        // and the deletion hook look at.
        T* info = CScriptableCreator().CreateT<T>(mplsIf);
        info->SetName(name);
        return info;
    }

    /// The texts the validator reported; every report names this source file and a line.
    std::vector<std::string> Validate()
    {
        // A fresh context per call, so findings from an earlier Validate are not carried over.
        core::ValidationContext context(&m_project.Project());
        CRoutingCommonObjHandler::Instance().OnValidateProject(context);
        std::vector<std::string> texts;
        for (const CBaseValidationContext::Finding& f : context.GetFindings()) {
            // The location is the handler's source file name followed directly by a line number,
            // with no separator.
            EXPECT_TRUE(std::regex_match(f.location, std::regex("RoutingCommonObjHandler\\.cpp[0-9]+"))) << f.location;
            EXPECT_TRUE(f.isError);
            texts.push_back(f.text);
        }
        return texts;
    }

    CTestRouterConfig* Resolver(const CScriptable& mplsIf) const
    {
        // Null when no resolver is related, or when the related object is not a CTestRouterConfig.
        return dynamic_cast<CTestRouterConfig*>(CRoutingCommonObjHandler::GetResolver(mplsIf));
    }

private:
    zel::test::ProjectFixture& m_project;
};

class CommonObjTest : public zel::test::ProjectTest, public Builder {
protected:
    CommonObjTest() : Builder(m_fx) {}
    // Runs once for the whole fixture suite; the registry test below reads the most recent
    // registry entries, which must be this handler's.
    static void SetUpTestSuite() { PluginRegister(); }
};

} // namespace

TEST_F(CommonObjTest, RegistersTheProjectValidatorAndApplyHandlers)
{
    // back() is the most recently registered validator, which must be the handler's project
    // validator.
    const core::Validator& v = *core::ValidatorRegistry::Instance().GetValidators().back();
    EXPECT_EQ(v.GetName(), "RoutingCommonProject");
    EXPECT_EQ(v.GetCategoryName(), "Routing");
    EXPECT_EQ(v.GetClassId(), CProject::CLASS_ID);
    EXPECT_FALSE(v.GetUnregisterOnDelete());
    for (const auto* list : {&core::ApplyToILHandlerRegistry::Instance().GetOnApplyHandlers(),
                             &core::ApplyToILHandlerRegistry::Instance().GetPostApplyHandlers()}) {
        ASSERT_FALSE(list->empty());
        EXPECT_EQ(list->back()->GetName(), "RoutingCommonProject");
        EXPECT_EQ(list->back()->GetClassId(), CProject::CLASS_ID);
        EXPECT_FALSE(list->back()->GetUnregisterOnDelete());
    }
}

// Each row builds one interface under router 1 and lists what the validator reports.
TEST(CommonObj, ValidatorFindingsTable)
{
    // This test uses no fixture, so it registers the plug-in itself.
    PluginRegister();
    using Build = std::function<void(Builder&, core::CRouter*, core::CRouter*)>;
    struct Row {
        const char* what;
        Build build;
        std::vector<std::string> findings;
    };
    // Every row builds under router 1; only the cross-router row uses the second router.
    const Row rows[] = {
        {"matching Ldp with a prefix bind info",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             t.AddBindInfo<CMplsIpv4PrefixBindInfo>(t.AddMplsIf(r, "Ldp", t.AddResolver(r, "Ldp")));
         },
         {}},
        {"Ldp with a VPN bind info (not a prefix one)",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             t.AddBindInfo<CMplsIpv4VpnBindInfo>(t.AddMplsIf(r, "Ldp", t.AddResolver(r, "Ldp")));
         },
         {"Bind 1 has resolver name Ldp different than the actual {3} resolver ({4}) associated with it."}},
        {"matching Rsvp without a bind info",
         [](Builder& t, core::CRouter* r, core::CRouter*) { t.AddMplsIf(r, "Rsvp", t.AddResolver(r, "Rsvp")); },
         {}},
        {"Ldp with a tunnel bind info",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             t.AddBindInfo<CMplsRsvpTunnelBindInfo>(t.AddMplsIf(r, "Ldp", t.AddResolver(r, "Ldp")));
         },
         {"Bind 1 has resolver name Ldp different than the actual {3} resolver ({4}) associated with it."}},
        {"Bgp with a VC bind info",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             t.AddBindInfo<CMplsVcBindInfo>(t.AddMplsIf(r, "Bgp", t.AddResolver(r, "Bgp")));
         },
         {"Bind 1 has resolver name Bgp different than the actual {3} resolver ({4}) associated with it."}},
        {"Rsvp with a VC bind info",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             t.AddBindInfo<CMplsVcBindInfo>(t.AddMplsIf(r, "Rsvp", t.AddResolver(r, "Rsvp")));
         },
         {"Bind 1 has resolver name Rsvp different than the actual {3} resolver ({4}) associated with it."}},
        {"resolver of another protocol under another router",
         [](Builder& t, core::CRouter* r, core::CRouter* other) {
             // Two findings in this order: the protocol-name mismatch first, then the router
             // mismatch, which names both routers.
             t.AddMplsIf(r, "Bgp", t.AddResolver(other, "Ldp", "LDP 2"));
         },
         {"MPLS 1 has resolver name Bgp different than the actual Ldp resolver (LDP 2) associated with it.",
          "MPLS 1 and its resolver (LDP 2) are not under the same router.  MPLS 1 is under Router 1 and its resolver "
          "(LDP 2) is under Router 2."}},
        {"static list shorter than the interface count, two labels too large",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             CMplsIf* m = t.AddMplsIf(r, "Static");
             m->SetIsRange(false);
             m->SetLabelRepeatCount(0);
             // 1048576 and 2000000 both exceed 1048575, yet only one label-value finding is
             // expected, not one per label.
             m->GetLabelList().Assign({16, 1048576, 2000000});
             m->SetIfCountPerLowerIf(4);
         },
         {"MPLS 1 Label List count (3) is not equal to Interface Count (4) set in the interface.",
          "MPLS 1 Label List has label value larger than maximum label value of 1048575."}},
        // Each label serves (repeat count + 1) interfaces, as the static
        // binding command stores them: 2 labels repeated once make 4.
        {"static list with repeated labels",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             CMplsIf* m = t.AddMplsIf(r, "Static");
             m->SetIsRange(false);
             m->GetLabelList().Assign({16, 1048575});
             m->SetLabelRepeatCount(1);
             m->SetIfCountPerLowerIf(4);
         },
         {}},
        {"static list with repeated labels and a wrong count",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             CMplsIf* m = t.AddMplsIf(r, "Static");
             m->SetIsRange(false);
             m->GetLabelList().Assign({16, 17});
             m->SetLabelRepeatCount(1);
             // Two labels with repeat count 1 serve 2 × (1 + 1) = 4 interfaces, not the 2 set, so
             // a finding is raised; the message prints the list count and the interface count,
             // both 2.
             m->SetIfCountPerLowerIf(2);
         },
         {"MPLS 1 Label List count (2) is not equal to Interface Count (2) set in the interface."}},
        {"static range above both limits",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             CMplsIf* m = t.AddMplsIf(r, "Static");
             m->SetIsRange(true);
             m->SetLabel(1048576);
             // Start label and step both exceed 1048575, so two findings are expected; each
             // message cites the start label value.
             m->SetLabelStep(1048576);
         },
         {"MPLS 1 has start label value (1048576) has Label Value larger than maximum label value of 1048575.",
          "MPLS 1 has start label value (1048576) has Interface Count larger than maximum step size of 1048575."}},
        {"static range at the limit with a negative step",
         [](Builder& t, core::CRouter* r, core::CRouter*) {
             CMplsIf* m = t.AddMplsIf(r, "Static");
             m->SetIsRange(true);
             m->SetLabel(1048575);
             // A start at exactly the maximum with a step of -1 raises nothing.
             m->SetLabelStep(-1);
         },
         {}},
        {"unknown resolver name without a resolver",
         [](Builder& t, core::CRouter* r, core::CRouter*) { t.AddMplsIf(r, "Other"); },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new fixture per row, so no row sees another row's objects.
        zel::test::ProjectFixture fx;
        Builder builder(fx);
        row.build(builder, fx.Router(0), fx.Router(1));
        EXPECT_EQ(builder.Validate(), row.findings);
    }
}

// Interfaces that lost their resolver are deleted while the walk goes on: a
// second orphan and a later bad static interface are still seen.
TEST_F(CommonObjTest, OrphanedInterfacesAreDeletedAndTheWalkGoesOn)
{
    CMplsIf* ldp = AddMplsIf(m_fx.Router(0), "Ldp", nullptr, "LDP if");
    CMplsIf* bgp = AddMplsIf(m_fx.Router(0), "Bgp", nullptr, "BGP if");
    CMplsIf* rsvpUnrelated = AddMplsIf(m_fx.Router(0), "Rsvp", nullptr, "RSVP free");
    // Of the three orphan candidates, only this Rsvp interface is related to a resolver, so it
    // survives.
    CMplsIf* rsvpRelated = AddMplsIf(m_fx.Router(0), "Rsvp", m_fx.Config(0), "RSVP held");
    // Ospf is not one of the names handled as orphans: it is neither deleted nor warned about.
    CMplsIf* other = AddMplsIf(m_fx.Router(0), "Ospf", nullptr, "OSPF if");
    CMplsIf* bad = AddMplsIf(m_fx.Router(0), "Static", nullptr, "Static if");
    bad->SetIsRange(false);
    // A list interface with an empty label list and an interface count of 1 gives 0 against 1. The
    // finding shows the walk reached it after deleting the orphans.
    bad->SetIfCountPerLowerIf(1);

    LogCaptureForTest capture;
    EXPECT_EQ(Validate(), std::vector<std::string>{
                              "Static if Label List count (0) is not equal to Interface Count (1) set in the interface."});
    EXPECT_TRUE(ldp->IsDeleted());
    EXPECT_TRUE(bgp->IsDeleted());
    EXPECT_TRUE(rsvpUnrelated->IsDeleted());
    EXPECT_FALSE(rsvpRelated->IsDeleted());
    EXPECT_FALSE(other->IsDeleted());
    // One warning per deleted interface, in creation order; neither the related Rsvp interface nor
    // the Ospf one is mentioned.
    EXPECT_EQ(capture.Texts("user.Routing", LOG_WARN),
              (std::vector<std::string>{
                  "LDP if has resolver name Ldp, but has no valid resolver associated with it.  The LDP if will be "
                  "automatically deleted by the system",
                  "BGP if has resolver name Bgp, but has no valid resolver associated with it.  The BGP if will be "
                  "automatically deleted by the system",
                  "RSVP free has resolver name Rsvp, but has no valid resolver associated with it.  The RSVP free will "
                  "be automatically deleted by the system"}));
}

// Applying marks the interfaces clean, and a clean interface is not checked
// again, even with its resolver gone.
TEST_F(CommonObjTest, ApplyMarksInterfacesAppliedAndCleanOnesAreSkipped)
{
    CTestRouterConfig* rc = AddResolver(m_fx.Router(0), "Ldp");
    CMplsIf* mplsIf = AddMplsIf(m_fx.Router(0), "Ldp", rc);
    AddBindInfo<CMplsIpv4PrefixBindInfo>(mplsIf);
    ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    // A successful apply leaves the interface clean, and validation checks only dirty interfaces.
    EXPECT_FALSE(mplsIf->IsObjectDirty(true));

    rc->RemoveObject(*mplsIf, RESOLVES);
    // The relation is gone, but the interface is clean and is skipped: no finding and no deletion.
    EXPECT_TRUE(Validate().empty());
    EXPECT_FALSE(mplsIf->IsDeleted());

    // Changing the resolver name makes the interface dirty again. The next validation finds it
    // with no resolver and deletes it, raising only a log warning, not a finding.
    mplsIf->SetLabelResolver("Bgp");
    EXPECT_TRUE(Validate().empty());
    EXPECT_TRUE(mplsIf->IsDeleted());
}

TEST_F(CommonObjTest, ApplyOfANonProjectAsserts)
{
    // The context wraps a router rather than a project, so the handler's project lookup fails.
    core::ApplyContext context(*m_fx.Router(0));
    try {
        CRoutingCommonObjHandler::Instance().OnApplyProject(context);
        // Reached only when no CZelLogicError was thrown.
        FAIL() << "no assertion";
    } catch (const CZelLogicError& e) {
        EXPECT_NE(std::string(e.what()).find("Assertion Failed: Internal Error: Unable to get zel project from apply "
                                             "handler. Expression: proj"),
                  std::string::npos);
    }
}

namespace {

/// A resolver with a bind-info interface under router 1, and a delete command.
class DeletionTest : public CommonObjTest {
protected:
    DeletionTest()
    {
        m_rc = AddResolver(m_fx.Router(0), "Ldp");
        m_mplsIf = AddMplsIf(m_fx.Router(0), "Ldp", m_rc);
        AddBindInfo<CMplsIpv4PrefixBindInfo>(m_mplsIf);
        // Same resolver, but no bind info; the deletion tests expect this one never to be pulled
        // in.
        m_plain = AddMplsIf(m_fx.Router(0), "Ldp", m_rc, "MPLS without bind info");
        // Created without a parent and marked deleted by the destructor.
        m_delete = CScriptableCreator().CreateT<CDeleteCommand>();
    }
    ~DeletionTest() override
    {
        m_delete->MarkDelete();
    }

    void Delete(std::initializer_list<CScriptable*> objects, bool warn)
    {
        // Cleared first, so each call deletes only the objects passed to it.
        m_delete->GetConfigList().Clear();
        for (CScriptable* o : objects)
            m_delete->GetConfigList().Add(o->GetObjectHandle());
        m_delete->SetWarnOnAdditionalDelete(warn);
        m_delete->Execute();
    }

    CTestRouterConfig* m_rc;
    CMplsIf* m_mplsIf;
    CMplsIf* m_plain;
    CDeleteCommand* m_delete;
};

} // namespace

TEST_F(DeletionTest, PromptCancelKeepsEverything)
{
    // Queues a cancel answer for the next prompt the delete raises.
    CActiveEventForTest::PushResponse(CActiveEvent::RESPONSE_CANCEL);
    Delete({m_rc}, true);
    EXPECT_TRUE(m_delete->WasCancelled());
    EXPECT_FALSE(m_rc->IsDeleted());
    EXPECT_FALSE(m_mplsIf->IsDeleted());
    const auto& prompts = CActiveEventForTest::GetPrompts();
    ASSERT_EQ(prompts.size(), 1u);
    // The prompt must use the RES_DELETING_RESOLVER text, with the level, request kind, flag and
    // source location shown.
    EXPECT_EQ(prompts[0].text, ResourceFormatter(RES_DELETING_RESOLVER).ToString());
    EXPECT_EQ(prompts[0].level, 2);
    EXPECT_EQ(prompts[0].requestKind, 0x21);
    EXPECT_TRUE(prompts[0].flag);
    EXPECT_TRUE(std::regex_match(prompts[0].source, std::regex("RoutingCommonObjHandler\\.cpp[0-9]+")));
}

// An answer other than cancel, or no warning at all, lets the second pass add
// the interface with a bind info; the one without is left alone.
TEST_F(DeletionTest, SecondPassDeletesTheResolvedInterface)
{
    for (bool warn : {true, false}) {
        SCOPED_TRACE(warn);
        CActiveEventForTest::Reset();
        // A new resolver and interface under router 2 in each iteration, because the previous
        // iteration deleted its pair.
        CTestRouterConfig* rc = AddResolver(m_fx.Router(1), "Ldp");
        CMplsIf* mplsIf = AddMplsIf(m_fx.Router(1), "Ldp", rc);
        AddBindInfo<CMplsVcBindInfo>(mplsIf);
        Delete({rc}, warn);
        EXPECT_FALSE(m_delete->WasCancelled());
        EXPECT_TRUE(rc->IsDeleted());
        EXPECT_TRUE(mplsIf->IsDeleted());
        EXPECT_EQ(CActiveEventForTest::GetPrompts().size(), warn ? 1u : 0u);
    }
    // The fixture's interface belongs to m_rc, which neither iteration deleted.
    EXPECT_FALSE(m_mplsIf->IsDeleted());
}

TEST_F(DeletionTest, DirectCallsByPass)
{
    CRoutingCommonObjHandler& handler = CRoutingCommonObjHandler::Instance();
    std::set<CScriptable*> objects{m_rc};
    std::list<CScriptable*> list{m_rc};
    bool cancel = false;

    // Asking pass without warnings: nothing asked, nothing added.
    m_delete->SetWarnOnAdditionalDelete(false);
    // A false last argument is the asking pass; with warnings off it neither prompts nor changes
    // the list.
    handler.ProcessObjectDeletion(*m_delete, objects, list, cancel, false);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(CActiveEventForTest::GetPrompts().empty());

    // Adding pass: at the end of the list and in the set.
    handler.ProcessObjectDeletion(*m_delete, objects, list, cancel, true);
    EXPECT_EQ(list, (std::list<CScriptable*>{m_rc, m_mplsIf}));
    EXPECT_EQ(objects.count(m_mplsIf), 1u);

    // Already in the set: added once only. A set cancel flag stops everything.
    handler.ProcessObjectDeletion(*m_delete, objects, list, cancel, true);
    // m_mplsIf is already in the set, so the list keeps its two entries.
    EXPECT_EQ(list.size(), 2u);
    std::list<CScriptable*> fresh{m_rc};
    std::set<CScriptable*> freshSet{m_rc};
    cancel = true;
    // With the cancel flag already set, the adding pass leaves the new list holding only m_rc.
    handler.ProcessObjectDeletion(*m_delete, freshSet, fresh, cancel, true);
    EXPECT_EQ(fresh.size(), 1u);
}

TEST_F(DeletionTest, DeletingTheInterfaceWithItsResolverAsksNothing)
{
    // The interface is among the deleted objects already, so nothing needs asking about.
    Delete({m_rc, m_mplsIf}, true);
    EXPECT_TRUE(CActiveEventForTest::GetPrompts().empty());
    EXPECT_TRUE(m_mplsIf->IsDeleted());
}

namespace {

/// An interface under router 1 resolved by its Ldp configuration, and a clone
/// of it under another router, related as the host's clone copies it.
class CloneTest : public CommonObjTest {
protected:
    CloneTest()
    {
        m_rc = AddResolver(m_fx.Router(0), "Ldp");
        // The original interface, so m_rc resolves exactly one interface before any clone exists.
        AddMplsIf(m_fx.Router(0), "Ldp", m_rc);
    }

    // The empty first argument passes no other relations; "MPLS copy" is the name that appears in
    // the handler's error log.
    void Clone(CMplsIf* clone) { clone->DoCloneCopyOtherRelations({}, "MPLS copy"); }

    CTestRouterConfig* m_rc;
};

} // namespace

TEST_F(CloneTest, RelationMovesToTheSameProtocolUnderTheNewRouter)
{
    // A Bgp resolver comes first, so the clone has to be matched by protocol name and not just to
    // the router's first configuration.
    AddResolver(m_fx.Router(1), "Bgp");
    CTestRouterConfig* newLdp = AddResolver(m_fx.Router(1), "Ldp", "LDP 2");
    // The clone starts out related to the old resolver under router 1, the way a copied relation
    // would leave it.
    CMplsIf* clone = AddMplsIf(m_fx.Router(1), "Ldp", m_rc, "MPLS 2");
    Clone(clone);
    EXPECT_EQ(Resolver(*clone), newLdp);
    ScriptableVec resolvedByOld;
    m_rc->GetObjects(resolvedByOld, CMplsIf::CLASS_ID, RESOLVES);
    // m_rc still resolves only the original, so the clone's relation was moved to the new resolver
    // rather than added to it.
    EXPECT_EQ(resolvedByOld.size(), 1u);
    EXPECT_FALSE(clone->IsDeleted());
}

TEST_F(CloneTest, CloneWithoutTheProtocolIsDeleted)
{
    AddResolver(m_fx.Router(1), "Bgp");
    // Router 2 has only a Bgp resolver, so no Ldp resolver exists to move to; the clone is deleted
    // and an error is logged.
    CMplsIf* clone = AddMplsIf(m_fx.Router(1), "Ldp", m_rc, "MPLS 2");
    LogCaptureForTest capture;
    Clone(clone);
    EXPECT_TRUE(clone->IsDeleted());
    EXPECT_EQ(capture.Texts("user.Routing", LOG_ERROR),
              std::vector<std::string>{"Fail to copy MPLS Interface MPLS copy under Router Router 2.  Protocol Ldp need "
                                       "to be define under Router Router 2 before MPLS Interface can be Copied."});
}

TEST_F(CloneTest, CloneUnderItsOwnRouterOrWithoutResolverIsLeftAlone)
{
    CMplsIf* sameRouter = AddMplsIf(m_fx.Router(0), "Ldp", m_rc, "MPLS 2");
    Clone(sameRouter);
    // Under the same router, the relation to m_rc is kept.
    EXPECT_EQ(Resolver(*sameRouter), m_rc);
    CMplsIf* unresolved = AddMplsIf(m_fx.Router(1), "Static", nullptr, "MPLS 3");
    // With no resolver relation there is nothing to move, and the clone is kept.
    Clone(unresolved);
    EXPECT_FALSE(unresolved->IsDeleted());
}

TEST_F(CloneTest, ResolverOutsideARouterAsserts)
{
    // The resolver is created with no router and moved under a port, so its parent router cannot
    // be found.
    CTestRouterConfig* underPort = AddResolver(nullptr, "Ldp");
    m_fx.Port(0)->AddObject(*underPort);
    CMplsIf* clone = AddMplsIf(m_fx.Router(1), "Ldp", underPort, "MPLS 2");
    try {
        Clone(clone);
        FAIL() << "no assertion";
    } catch (const CZelLogicError& e) {
        EXPECT_NE(std::string(e.what()).find("Can not retreive parent router for Mpls Label Resolver. Expression: resolverRouter"),
                  std::string::npos);
    }
}

} // namespace zel::kelvane::test
