// The sweep over the commands that create an MPLS interface: each sets the
// new interface up (and its binding information) property by property, and
// each set runs the property's change delegates, which may delete any
// object: the resolving configuration, the router the interface is created
// under (and with it the interface), or any other. Each command runs with a
// port, a router, a router configuration or an MPLS interface deleted at its
// first call out, then at its second, and so on, freed or left marked
// deleted. It must read nothing it freed (the sanitizers check), and either
// return a whole interface or fail with its own error once the interface or
// what it needs is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SweepSupport.h"
#include "core/MplsBindInfo.h"
#include "frame/ClassList.h"
#include "mpls/MplsStaticLabelHandler.h"

namespace zel::kelvane::test {
namespace {

struct CreateRow {
    const char* name;
    framework::ClassId command;
    /// The protocol of the resolving configuration, or null for the static
    /// command, which takes the router.
    const char* protocol;
};

const CreateRow s_creates[] = {
    {"Static", KELVANE_MplsStaticBindIfCreateCommand, nullptr},
    {"Ipv4Prefix", KELVANE_MplsIpv4PrefixBindIfCreateCommand, "Ldp"},
    {"Ipv6Prefix", KELVANE_MplsIpv6PrefixBindIfCreateCommand, "Bgp"},
    {"Ipv4Vpn", KELVANE_MplsIpv4VpnBindIfCreateCommand, "Bgp"},
    {"Ipv6Vpn", KELVANE_MplsIpv6VpnBindIfCreateCommand, "Bgp"},
    {"Vc", KELVANE_MplsVcBindIfCreateCommand, "Ldp"},
    {"RsvpTunnel", KELVANE_MplsRsvpTunnelBindIfCreateCommand, "Rsvp"},
    {"Vpls", KELVANE_MplsVplsBindIfCreateCommand, "Bgp"},
};

/// Sets a property of a command by name, from text.
void SetText(framework::CScriptable& command, const char* name, const std::string& text)
{
    const framework::CMetaProperty* meta = command.GetMetaClass().FindProperty(name);
    ASSERT_NE(meta, nullptr) << name;
    command.Set(meta->GetPropertyId(), text);
}

/// Deletes a parentless object when the scope ends, unless a run did.
class CDeletedAtEnd {
public:
    explicit CDeletedAtEnd(const framework::CScriptable& object) : m_handle(object.GetObjectHandle()) {}
    ~CDeletedAtEnd()
    {
        if (framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(m_handle))
            object->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
    CDeletedAtEnd(const CDeletedAtEnd&) = delete;
    CDeletedAtEnd& operator=(const CDeletedAtEnd&) = delete;

private:
    framework::ObjectHandle m_handle;
};

/// The interface the command made under the first router, once it is made: 0 before.
framework::ObjectHandle NewInterface(const CSweepProject& project)
{
    const auto* router = project.Live<core::CRouter>(EnumVictim::ROUTER_A);
    framework::ScriptableVec interfaces;
    if (router)
        router->GetObjects(interfaces, core::CMplsIf::CLASS_ID);
    const std::vector<framework::ObjectHandle>& before = project.MplsIfs();
    for (const framework::CScriptable* mplsIf : interfaces)
        if (std::find(before.begin(), before.end(), mplsIf->GetObjectHandle()) == before.end())
            return mplsIf->GetObjectHandle();
    return 0;
}

/// What a run may delete: the project's objects, and what the command makes.
struct CreateVictim {
    const char* name;
    framework::ObjectHandle (*handle)(const CSweepProject& project);
};

#define KELVANE_PROJECT_VICTIM(NAME, ROLE)                                                                             \
    CreateVictim{NAME, [](const CSweepProject& project) { return project.Handle(EnumVictim::ROLE); }}

const CreateVictim s_createVictims[] = {
    KELVANE_PROJECT_VICTIM("PortA", PORT_A),     KELVANE_PROJECT_VICTIM("PortB", PORT_B),
    KELVANE_PROJECT_VICTIM("PortC", PORT_C),     KELVANE_PROJECT_VICTIM("RouterA", ROUTER_A),
    KELVANE_PROJECT_VICTIM("RouterB", ROUTER_B), KELVANE_PROJECT_VICTIM("RouterC", ROUTER_C),
    KELVANE_PROJECT_VICTIM("ConfigA", CONFIG_A), KELVANE_PROJECT_VICTIM("ConfigB", CONFIG_B),
    KELVANE_PROJECT_VICTIM("ConfigC", CONFIG_C), KELVANE_PROJECT_VICTIM("MplsIfA", MPLS_IF_A),
    KELVANE_PROJECT_VICTIM("MplsIfB", MPLS_IF_B), KELVANE_PROJECT_VICTIM("MplsIfC", MPLS_IF_C),
    {"NewMplsIf", NewInterface},
    {"NewBindInfo",
     [](const CSweepProject& project) {
         const auto* mplsIf = FindLiveObject<core::CMplsIf>(NewInterface(project));
         const framework::CScriptable* bindInfo = mplsIf ? mplsIf->GetObject(core::CMplsBindInfo::CLASS_ID) : nullptr;
         return bindInfo ? bindInfo->GetObjectHandle() : framework::ObjectHandle{0};
     }},
};

#undef KELVANE_PROJECT_VICTIM

/// Whether the command's one returned interface was whole (live, and with
/// its binding information when a protocol resolves it) each time its
/// status was set: the status's own change delegates, and the command's
/// state's, may take it after the command is done with it.
struct CStatusWatch {
    void OnStatus(framework::CScriptable*, framework::PropId)
    {
        const framework::CollectionProperty<uint32_t>& returned = command->GetReturnList();
        const auto* mplsIf = returned.Count() == 1 ? FindLiveObject<core::CMplsIf>(returned.GetAt(0)) : nullptr;
        wholeAtEachStatus = wholeAtEachStatus && mplsIf &&
                            (!withBindInfo || mplsIf->GetObject(core::CMplsBindInfo::CLASS_ID));
    }
    framework::CCreatorCommand* command;
    bool withBindInfo;
    bool wholeAtEachStatus = true;
};

class MplsCreateSweep : public ::testing::TestWithParam<std::tuple<CreateRow, CreateVictim, FreeAt>> {};

// Each creation command for the first router (the static one) or the first
// router's configuration (the others), a list of two static labels.
//
// Catches a command setting up an interface or binding information that the
// change delegates of an earlier set freed (with the router they were
// created under), reading the resolving configuration after a set freed it,
// returning an interface that went (by the time its status says so), one
// without its binding information, and a failure for a new interface that
// went that does not say so.
TEST_P(MplsCreateSweep, ReturnsAWholeInterfaceOrFails)
{
    const auto [row, victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        auto* command = dynamic_cast<framework::CCreatorCommand*>(framework::CScriptableCreator().Create(row.command));
        ASSERT_NE(command, nullptr);
        const CDeletedAtEnd deleted(*command);
        if (row.protocol) {
            project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A)->SetProtocolNameForTest(row.protocol);
            SetText(*command, "Protocol", std::to_string(project.Handle(EnumVictim::CONFIG_A)));
        } else {
            SetText(*command, "Router", std::to_string(project.Handle(EnumVictim::ROUTER_A)));
            SetText(*command, "IsRange", "false");
            SetText(*command, "LabelList", "16 17");
        }
        // Running already, so that the count starts at the command's own
        // sets: an input marked deleted before the command reads it is one
        // the user deleted, which its look-ups take by design.
        command->Set(framework::CCommand::PROP_STATE, static_cast<uint8_t>(framework::CCommand::STATE_RUNNING));
        CStatusWatch watch{command, row.protocol != nullptr};
        command->RegisterPropertyChangeDelegate(
            framework::CCommand::PROP_STATUS,
            framework::OnModifiedDelegate(fastdelegate::MakeDelegate(&watch, &CStatusWatch::OnStatus)));
        framework::ObjectHandle made = 0;
        hook.Arm([&] {
            made = NewInterface(project) ? NewInterface(project) : made;
            return victim.handle(project);
        });
        const EnumEnd end = RunToItsEnd([&] { command->Execute(); });
        hook.Disarm();

        const bool routerRemains = project.Live<core::CRouter>(EnumVictim::ROUTER_A) != nullptr;
        const bool configRemains = project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A) != nullptr;
        const bool newGone = made && !FindLiveObject<core::CMplsIf>(made);
        if (end == EnumEnd::COMMAND_ERROR) {
            // Only once what the command needs, or makes, is gone.
            EXPECT_TRUE(!routerRemains || (row.protocol && !configRemains) || newGone ||
                        std::string(victim.name) == "NewBindInfo")
                << command->GetStatus();
            if (std::string(victim.name) == "NewBindInfo") {
                EXPECT_EQ(command->GetStatus(),
                          "The binding information of the new MPLS interface was deleted while it was set up.");
            } else if (newGone) {
                EXPECT_EQ(command->GetStatus(), "The new MPLS interface was deleted while it was set up.");
            }
            EXPECT_EQ(command->GetReturnList().Count(), 0u);
        } else {
            ASSERT_EQ(end, EnumEnd::RESULT);
            ASSERT_EQ(command->GetReturnList().Count(), 1u);
            EXPECT_TRUE(watch.wholeAtEachStatus) << "an interface returned that went, or without its binding information";
            const auto* mplsIf = FindLiveObject<core::CMplsIf>(command->GetReturnList().GetAt(0));
            if (!mplsIf)
                return;
            EXPECT_EQ(mplsIf->GetParent(), project.Live<core::CRouter>(EnumVictim::ROUTER_A));
            EXPECT_EQ(mplsIf->GetLabelResolver(),
                      row.protocol ? row.protocol : CMplsStaticLabelHandler::Instance().GetResolverName());
            if (!row.protocol) {
                EXPECT_EQ(mplsIf->GetLabelList().GetValues(), (std::vector<uint32_t>{16, 17}));
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, MplsCreateSweep,
                         ::testing::Combine(::testing::ValuesIn(s_creates), ::testing::ValuesIn(s_createVictims),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::CALL_OUT}))),
                         [](const auto& info) { return RowName(info); });

} // namespace
} // namespace zel::kelvane::test
