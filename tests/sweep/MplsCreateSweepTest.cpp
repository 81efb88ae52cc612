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

class MplsCreateSweep : public ::testing::TestWithParam<std::tuple<CreateRow, EnumVictim, FreeAt>> {};

// Each creation command for the first router (the static one) or the first
// router's configuration (the others), a list of two static labels.
//
// Catches a command setting up an interface or binding information that the
// change delegates of an earlier set freed (with the router they were
// created under), reading the resolving configuration after a set freed it,
// and returning an interface that is gone.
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
        hook.Arm(project.Handle(victim));
        const EnumEnd end = RunToItsEnd([&] { command->Execute(); });
        hook.Disarm();

        const bool routerRemains = project.Live<core::CRouter>(EnumVictim::ROUTER_A) != nullptr;
        const bool configRemains = project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A) != nullptr;
        if (end == EnumEnd::COMMAND_ERROR) {
            // Only once what the command needs, or makes, is gone.
            EXPECT_TRUE(!routerRemains || (row.protocol && !configRemains)) << command->GetStatus();
        } else {
            ASSERT_EQ(end, EnumEnd::RESULT);
            ASSERT_EQ(command->GetReturnList().Count(), 1u);
            const auto* mplsIf = FindLiveObject<core::CMplsIf>(command->GetReturnList().GetAt(0));
            // The return list's own sets run change delegates too: the
            // interface may go with its router after the command's last look.
            if (!mplsIf) {
                EXPECT_FALSE(routerRemains) << "the interface returned remains";
                return;
            }
            EXPECT_EQ(mplsIf->GetParent(), project.Live<core::CRouter>(EnumVictim::ROUTER_A));
            EXPECT_EQ(mplsIf->GetLabelResolver(),
                      row.protocol ? row.protocol : CMplsStaticLabelHandler::Instance().GetResolverName());
            if (row.protocol) {
                EXPECT_NE(mplsIf->GetObject(core::CMplsBindInfo::CLASS_ID), nullptr) << "its binding information";
            } else {
                EXPECT_EQ(mplsIf->GetLabelList().GetValues(), (std::vector<uint32_t>{16, 17}));
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, MplsCreateSweep,
                         ::testing::Combine(::testing::ValuesIn(s_creates), ::testing::ValuesIn(PROJECT_OBJECTS),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::CALL_OUT}))),
                         [](const auto& info) { return RowName(info); });

} // namespace
} // namespace zel::kelvane::test
