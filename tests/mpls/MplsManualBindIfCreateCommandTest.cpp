// The manual binding-interface creation commands: the router-configuration
// check of their base, the interface and bind info they create, and their
// meta classes.
#include "mpls/MplsManualBindIfCreateCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "MplsBindIfCreateTestSupport.h"
#include "core/Attributes.h"
#include "core/MplsIf.h"
#include "frame/ResourceIds.h"
#include "framework/PlatformMeta.h"
#include "framework/ScriptableForTest.h"
#include "mpls/MplsIpv4BindIfCreateCommand.h"
#include "mpls/MplsIpv4PrefixBindIfCreateCommand.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindIfCreateCommand.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsIpv6BindIfCreateCommand.h"
#include "mpls/MplsIpv6PrefixBindIfCreateCommand.h"
#include "mpls/MplsIpv6PrefixBindInfo.h"
#include "mpls/MplsIpv6VpnBindIfCreateCommand.h"
#include "mpls/MplsIpv6VpnBindInfo.h"
#include "mpls/MplsRsvpTunnelBindIfCreateCommand.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsVcBindIfCreateCommand.h"
#include "mpls/MplsVcBindInfo.h"
#include "mpls/MplsVplsBindIfCreateCommand.h"
#include "mpls/MplsVplsBindInfo.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

// One row per concrete manual bind-interface create command. It holds the registered name and
// class id, the protocols whose router configuration its Protocol handle may name, the bind info
// class it makes and the status set when that fails, the success status, and the
// CommandDescription attribute.
struct Member {
    const char* metaName;
    ClassId classId;
    // Protocol names a configuration must carry to be accepted, matched case by case. The first is
    // used for the wrong-case and failure rows, the last for the copying test.
    std::vector<std::string> accepted;
    ClassId bindInfoClass;
    // Status text the command is expected to set when its bind info cannot be created.
    const char* bindInfoFailure;
    const char* success;
    // Expected CommandDescription attribute; the VC, RSVP tunnel and VPLS rows share one text.
    const char* description;
    /// Inputs with values other than their defaults; each reaches the bind
    /// info under the same name.
    std::vector<std::pair<std::string, std::string>> inputs;
};

/// Names the row in test output instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const Member& m, std::ostream* os)
{
    *os << m.metaName;
}

// Shared IPv4 range inputs. StartIpAddr and PrefixLength differ from the defaults checked in
// AreAbstractCommandsWithTheirDefaults, so a setter left out shows as a mismatch.
const std::vector<std::pair<std::string, std::string>> IPV4_RANGE = {
    {"StartIpAddr", "10.1.2.0"}, {"PrefixLength", "16"}, {"NetworkCount", "7"}, {"AddrIncrement", "3"}};
// IPv6 counterpart of IPV4_RANGE; its address and prefix length likewise differ from the defaults
// checked below.
const std::vector<std::pair<std::string, std::string>> IPV6_RANGE = {
    {"StartIpv6Addr", "2001:db8::"}, {"PrefixLength", "48"}, {"NetworkCount", "9"}, {"AddrIncrement", "4"}};

// Takes the list by value, so the shared range is left unchanged. It returns a copy with one more
// pair at the end; the VPN rows use it to add a route distinguisher.
std::vector<std::pair<std::string, std::string>> With(std::vector<std::pair<std::string, std::string>> inputs,
                                                      std::pair<std::string, std::string> more)
{
    inputs.push_back(std::move(more));
    return inputs;
}

// The seven members each parameterized test runs over. The instance names come from metaName, and
// IsACreatableRoutingCommand checks that each class id is registered under that name.
const Member MEMBERS[] = {
    {"MplsIpv4PrefixBindIfCreateCommand",
     0x0601F000,
     {"Ldp", "Bgp"},
     CMplsIpv4PrefixBindInfo::CLASS_ID,
     "Fail to create Mpls Ipv4 Prefix Binding Information.",
     "Create mpls ipv4 prefix binding interface command is successful",
     "Create IPv4 Prefix MPLS Binding Interface",
     IPV4_RANGE},
    {"MplsIpv6PrefixBindIfCreateCommand",
     0x06020000,
     {"Bgp"},
     CMplsIpv6PrefixBindInfo::CLASS_ID,
     "Fail to create Mpls Ipv6 Prefix Binding Information.",
     "Create mpls ipv6 prefix binding interface command is successful",
     "Create IPv6 Prefix MPLS Binding Interface",
     IPV6_RANGE},
    {"MplsIpv4VpnBindIfCreateCommand",
     0x06024000,
     {"Bgp"},
     CMplsIpv4VpnBindInfo::CLASS_ID,
     "Fail to create Mpls Ipv4 Vpn Binding Information.",
     "Create mpls ipv4 vpn binding interface command is successful",
     "Create IPv4 VPN (RFC2547) MPLS Binding Interface",
     With(IPV4_RANGE, {"RouteDistinguisher", "10.0.0.1:5"})},
    {"MplsIpv6VpnBindIfCreateCommand",
     0x06025000,
     {"Bgp"},
     CMplsIpv6VpnBindInfo::CLASS_ID,
     "Fail to create Mpls Ipv6 Vpn Binding Information.",
     "Create mpls ipv6 vpn binding interface command is successful",
     "Create IPv6 VPN (6VPE) MPLS Binding Interface",
     With(IPV6_RANGE, {"RouteDistinguisher", "65000:7"})},
    {"MplsVcBindIfCreateCommand",
     0x06021000,
     {"Ldp"},
     CMplsVcBindInfo::CLASS_ID,
     "Fail to create Mpls Vc Binding Information.",
     "Create mpls vc binding interface command is successful",
     "Create VC MPLS Binding Interface",
     {{"StartVcId", "4294967295"}, {"VcIdCount", "65535"}, {"VcIdIncrement", "0"}}},
    {"MplsRsvpTunnelBindIfCreateCommand",
     0x06022000,
     {"Rsvp"},
     CMplsRsvpTunnelBindInfo::CLASS_ID,
     "Fail to create Mpls Rsvp Tunnel Binding Information.",
     "Create mpls rsvp tunnel binding interface command is successful",
     "Create VC MPLS Binding Interface",
     {{"TunnelId", "65535"}}},
    {"MplsVplsBindIfCreateCommand",
     0x06023000,
     {"Bgp"},
     CMplsVplsBindInfo::CLASS_ID,
     "Fail to create Mpls Vpls Binding Information.",
     "Create mpls vpls binding interface command is successful",
     "Create VC MPLS Binding Interface",
     {{"FarEndVeId", "0"},
      {"NearEndVeId", "65535"},
      {"RouteDistinguisher", "1.2.3.4:9"},
      {"RouteTarget", "100:1, 200:2"}}},
};

// Puts "/" only between names. {"Ldp", "Bgp"} gives "Ldp/Bgp", one name gives that name, and an
// empty list gives "", which AnEmptyListOfProtocolsMatchesNothing expects.
std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : "/") + n;
    return text;
}

/// A protocol of the three that the member does not accept.
std::string Refused(const Member& m)
{
    // Tries Ldp, Bgp and Rsvp in that order and returns the first the member does not accept.
    // {"Ldp", "Bgp"} gives "Rsvp" and {"Bgp"} gives "Ldp"; "Isis" is reached only if all three are
    // accepted.
    for (const char* p : {"Ldp", "Bgp", "Rsvp"})
        if (std::find(m.accepted.begin(), m.accepted.end(), p) == m.accepted.end())
            return p;
    return "Isis";
}

std::string Lower(std::string text)
{
    // The unsigned char parameter keeps std::tolower defined for bytes above 127. "Ldp" becomes
    // "ldp", which the wrong-case row expects to be refused.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every TEST_P below runs once per MEMBERS row, and GetParam() gives that row.
class ManualBindIfCreateTest : public BindIfCreateFixture, public ::testing::TestWithParam<Member> {
protected:
    // Configurations are added under router 0, and the created interfaces are counted there.
    core::CRouter* Router() const { return m_fx.Router(0); }

    /// Runs the member with Protocol set to the handle; the exception it
    /// throws, if any, is left to the caller through `run`.
    struct Outcome {
        std::string status;
        // The rows compare this as an int: NONE is 0, COMMAND_ERROR 1 and LOGIC_ERROR 2, so the
        // order of the enumerators matters.
        enum { NONE, COMMAND_ERROR, LOGIC_ERROR } thrown = NONE;
        std::string what;
        // Number of MPLS interfaces the run added under router 0; a failed run must leave it at 0.
        size_t created = 0;
        std::vector<std::string> validation;
        // What Validate returned; the rows expect it true exactly when no validation text was
        // reported.
        bool valid = false;
    };
    // Validates first and then executes the same command. It counts router 0's interfaces before
    // and after, and records which of the two expected exception kinds was thrown. Any other
    // exception leaves Run and fails the test.
    Outcome Run(uint32_t handle) const
    {
        CommandObject command(GetParam().classId);
        command->Set(CMplsManualBindIfCreateCommand::PROP_PROTOCOL, handle);
        Outcome out;
        // Validate reports through out.validation and must not throw, even for handles that
        // Execute rejects.
        out.valid = command.Validate(out.validation);
        const size_t before = MplsIfsOf(*Router()).size();
        try {
            command->Execute();
        } catch (const CCommandErrorException& e) {
            out.thrown = Outcome::COMMAND_ERROR;
            out.what = e.what();
        } catch (const CZelLogicError& e) {
            out.thrown = Outcome::LOGIC_ERROR;
            out.what = e.what();
        }
        // Read after the catch blocks, so the status set before a failed run is still recorded.
        out.status = command->GetStatus();
        // Unsigned difference; a run is never expected to remove interfaces, so this is 0 or 1.
        out.created = MplsIfsOf(*Router()).size() - before;
        return out;
    }
};

} // namespace

// Each row is one kind of Protocol handle: a wrong handle must fail the run
// with nothing created, and validation must report it without a throw.
TEST_P(ManualBindIfCreateTest, ChecksTheRouterConfigurationHandle)
{
    const Member& m = GetParam();
    const std::string joined = Joined(m.accepted);
    // Expected status for a configuration of a refused protocol. For the IPv4 prefix member it
    // ends in "Ldp/Bgp protocol.".
    const std::string notOfKind = "Router Config handle is not belong to " + joined + " protocol.";
    // Matching validation text; it embeds the member's name as well as the joined protocol list.
    const std::string notOfKindText = "Invalid protocol argument for " + std::string(m.metaName) +
                                      ":  the argument does not belong to " + joined + " protocol.";
    // Validation text for a handle that names no router configuration, with the handle in decimal.
    auto invalidHandle = [&](uint32_t h) {
        return "Invalid Protocol argument (" + std::to_string(h) + ") for " + m.metaName + ".";
    };

    // One Protocol handle case. thrown uses Outcome's values, 0 none, 1 command error, 2 logic
    // error, and an empty validation list means the command validates.
    struct Row {
        std::string what;
        uint32_t handle;
        std::string status;
        int thrown;
        std::vector<std::string> validation;
    };
    // Handle 0 names no object, so both validation and Execute reject it.
    std::vector<Row> rows = {
        {"no object", 0, "Invalid Router Config handle 0", 1, {invalidHandle(0)}},
    };
    // A port is an object that is not a router configuration; its expected texts match handle 0's
    // but carry its own number.
    const uint32_t port = m_fx.Port(1)->GetObjectHandle();
    rows.push_back({"a port", port, "Invalid Router Config handle " + std::to_string(port), 1, {invalidHandle(port)}});
    // One success row per accepted protocol, each with a fresh configuration under router 0.
    for (const std::string& p : m.accepted)
        rows.push_back({"accepted " + p, AddConfig(Router(), p)->GetObjectHandle(), m.success, 0, {}});
    // Refused is deterministic, so both calls give the same protocol name.
    rows.push_back(
        {"refused " + Refused(m), AddConfig(Router(), Refused(m))->GetObjectHandle(), notOfKind, 1, {notOfKindText}});
    // A lower-cased accepted name is refused, so the protocol check is case sensitive.
    rows.push_back({"wrong case",
                    AddConfig(Router(), Lower(m.accepted.front()))->GetObjectHandle(),
                    notOfKind,
                    1,
                    {notOfKindText}});
    // Validation does not look at the configuration's parent.
    rows.push_back({"no parent router", AddConfig(m_fx.Port(0), m.accepted.front())->GetObjectHandle(), "", 2, {}});

    // Each row runs a new command; an interface must be created exactly when nothing was thrown.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome out = Run(row.handle);
        EXPECT_EQ(out.status, row.status);
        EXPECT_EQ(static_cast<int>(out.thrown), row.thrown);
        EXPECT_EQ(out.created, row.thrown == 0 ? 1u : 0u);
        EXPECT_EQ(out.validation, row.validation);
        EXPECT_EQ(out.valid, row.validation.empty());
        // A command error is expected to carry an empty what(); its text is in the status alone.
        if (row.thrown == 1) {
            EXPECT_EQ(out.what, "");
        }
        // The logic error for a configuration under a port carries the failed assertion's
        // expression.
        if (row.thrown == 2) {
            EXPECT_THAT(out.what, HasSubstr("Internal Error: Parent router not found Expression: "
                                            "rtr->IsTypeOf(CORE_Router)"));
        }
    }
}

// The interface must carry what the configuration resolves, and the bind
// info every input: a setter left out or swapped shows here.
TEST_P(ManualBindIfCreateTest, CopiesItsInputsOntoTheInterfaceAndItsBindInfo)
{
    const Member& m = GetParam();
    // The last accepted protocol, so for the IPv4 prefix member "Bgp" rather than the first,
    // "Ldp", must reach the label resolver.
    zel::test::CTestRouterConfig* config = AddConfig(Router(), m.accepted.back());
    CommandObject command(m.classId);
    command.Set("Protocol", std::to_string(config->GetObjectHandle()));
    // 65535 differs from the default "0" checked in AreAbstractCommandsWithTheirDefaults, so a
    // missing copy shows.
    command.Set("LabelRepeatCount", "65535");
    // Member inputs are set through their text form, as a script would set them.
    for (const auto& [name, value] : m.inputs)
        command.Set(name, value);
    // Left over from an earlier run: the return list must hold only the new interface.
    command->GetReturnList().Add(12345);
    command->Execute();

    const std::vector<core::CMplsIf*> mplsIfs = MplsIfsOf(*Router());
    ASSERT_EQ(mplsIfs.size(), 1u);
    core::CMplsIf* mplsIf = mplsIfs.front();
    // Exactly one element: the stale 12345 must have been cleared, and the new interface's handle
    // added.
    EXPECT_THAT(command->GetReturnList().GetValues(), ElementsAre(mplsIf->GetObjectHandle()));
    EXPECT_EQ(mplsIf->GetLabelResolver(), m.accepted.back());
    EXPECT_EQ(mplsIf->GetLabelResolveState(), 1);
    EXPECT_EQ(mplsIf->GetLabelRepeatCount(), 65535);
    EXPECT_FALSE(mplsIf->GetIsRange());
    // The resolves-interface relation is checked in both directions: forward from the
    // configuration, backward from the interface.
    EXPECT_EQ(config->GetObject(core::CMplsIf::CLASS_ID, RelationType(REL_RESOLVES_INTERFACE)), mplsIf);
    EXPECT_EQ(mplsIf->GetObject(CScriptable::CLASS_ID, RelationType(REL_RESOLVES_INTERFACE, RelationType::BACKWARD)),
              config);

    // The interface must have exactly one bind info child, and it must be of the member's own
    // class rather than only the base class.
    ScriptableVec bindInfos;
    mplsIf->GetObjects(bindInfos, core::CMplsBindInfo::CLASS_ID);
    ASSERT_EQ(bindInfos.size(), 1u);
    EXPECT_EQ(bindInfos.front()->GetClassId(), m.bindInfoClass);
    // Compares the text form of the same-named property on the bind info and on the command. One
    // check then covers addresses, counts and lists, and the streamed name identifies the failing
    // input.
    for (const auto& [name, value] : m.inputs)
        EXPECT_EQ(PropertyText(*bindInfos.front(), name), PropertyText(*command, name)) << name;
}

// A bind info that cannot be made must not leave a half-made interface.
TEST_P(ManualBindIfCreateTest, DeletesTheInterfaceWhenItsBindInfoCannotBeCreated)
{
    const Member& m = GetParam();
    zel::test::CTestRouterConfig* config = AddConfig(Router(), m.accepted.front());
    CommandObject command(m.classId);
    command.Set("Protocol", std::to_string(config->GetObjectHandle()));
    // Makes creation of the member's bind info class fail, so Execute fails at the step after the
    // interface was made.
    CreateFailureForTest failure(m.bindInfoClass);
    EXPECT_THROW(command->Execute(), CCommandErrorException);
    EXPECT_EQ(command->GetStatus(), m.bindInfoFailure);
    // Both the interface and the configuration's resolves relation must be gone after the failure.
    EXPECT_TRUE(MplsIfsOf(*Router()).empty());
    EXPECT_EQ(config->GetObject(core::CMplsIf::CLASS_ID, RelationType(REL_RESOLVES_INTERFACE)), nullptr);
}

// Checks registration: the class is found by id under its name, it has exactly these three
// attributes in this order, and a new instance resets successfully.
TEST_P(ManualBindIfCreateTest, IsACreatableRoutingCommand)
{
    const Member& m = GetParam();
    const CMetaClass* meta = CMetaClassManager::Instance().GetClass(m.classId);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetName(), m.metaName);
    std::vector<std::pair<std::string, std::string>> attributes;
    // Collects each attribute as a name and its string value, so ElementsAre checks count, order
    // and values at once.
    for (const AttributeType* a : meta->GetAttributes())
        attributes.emplace_back(a->GetName(), a->GetValueAsString());
    EXPECT_THAT(attributes, ElementsAre(std::pair<std::string, std::string>{"Sequenceable", "false"},
                                        std::pair<std::string, std::string>{"CommandDescription", m.description},
                                        std::pair<std::string, std::string>{"CommandCategory", "Routing"}));
    CommandObject command(m.classId);
    EXPECT_TRUE(command->DoReset());
}

INSTANTIATE_TEST_SUITE_P(Members, ManualBindIfCreateTest, ::testing::ValuesIn(MEMBERS),
                         [](const ::testing::TestParamInfo<Member>& info) { return std::string(info.param.metaName); });

/// A manual command that accepts no protocol at all.
class CAcceptsNothingCommand : public CMplsManualBindIfCreateCommand {
public:
    // Class id of this test-only command; no MEMBERS row uses it.
    static constexpr ClassId CLASS_ID = 0x0FF0C000;
    static const CMetaClass& GetMetaClassStatic()
    {
        // Built on first call only, which is why the test below calls GetMetaClassStatic before
        // creating the command by class id.
        static const CMetaClass& meta = BuildPlatformMetaClass(
            CLASS_ID, "AcceptsNothingCommand", &CMplsManualBindIfCreateCommand::GetMetaClassStatic(),
            &CreatePlatformObject<CAcceptsNothingCommand>, &DestroyPlatformObject, {});
        return meta;
    }
    const CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
    bool Validate(CBaseValidationContext& context) override
    {
        // An empty accepted list, so every configuration is refused; the given name appears in the
        // validation text.
        return ValidateRouterConfigHandle(context, {}, "AcceptsNothingCommand");
    }
    void DoRun() override { CreateMplsIf({}); }

protected:
    // The constructor is protected, so instances are made through the platform create function
    // named in the meta class.
    ZEL_PLATFORM_CREATABLE;
    CAcceptsNothingCommand() = default;
};

// Fixture for the behaviour of the base class, without MEMBERS parameters.
class ManualBindIfCreateBaseTest : public BindIfCreateFixture, public ::testing::Test {};

// Joining no names must give an empty text, not cut a character that is not there.
TEST_F(ManualBindIfCreateBaseTest, AnEmptyListOfProtocolsMatchesNothing)
{
    // Registers the test class so that CommandObject can create it by its id.
    CAcceptsNothingCommand::GetMetaClassStatic();
    zel::test::CTestRouterConfig* config = AddConfig(m_fx.Router(0), "Ldp");
    CommandObject command(CAcceptsNothingCommand::CLASS_ID);
    command.Set("Protocol", std::to_string(config->GetObjectHandle()));
    std::vector<std::string> texts;
    EXPECT_FALSE(command.Validate(texts));
    // With no names, the joined list is empty, leaving "to  protocol" with two spaces.
    EXPECT_THAT(texts, ElementsAre("Invalid protocol argument for AcceptsNothingCommand:  the argument does not "
                                   "belong to  protocol."));
    EXPECT_THROW(command->Execute(), CCommandErrorException);
    EXPECT_EQ(command->GetStatus(), "Router Config handle is not belong to  protocol.");
    // The refused run must not have created an interface under router 0.
    EXPECT_TRUE(MplsIfsOf(*m_fx.Router(0)).empty());
}

// A failed framework creation of the interface is an internal error, not a
// command status.
TEST_F(ManualBindIfCreateBaseTest, AnInterfaceThatCannotBeCreatedIsAnInternalError)
{
    zel::test::CTestRouterConfig* config = AddConfig(m_fx.Router(0), "Ldp");
    CommandObject command(CMplsVcBindIfCreateCommand::CLASS_ID);
    command.Set("Protocol", std::to_string(config->GetObjectHandle()));
    // Makes MplsIf creation fail after a valid Ldp configuration has passed the protocol check.
    CreateFailureForTest failure(core::CMplsIf::CLASS_ID);
    EXPECT_THAT([&] { command->Execute(); },
                ::testing::ThrowsMessage<CZelLogicError>(
                    HasSubstr("Internal Error: failed to create new Mpls interface. Expression: false")));
}

// A configuration with no parent at all is reported as such, before the
// router class is looked at.
TEST_F(ManualBindIfCreateBaseTest, AConfigurationWithoutParentIsAnInternalError)
{
    zel::test::CTestRouterConfig* config = AddConfig(m_fx.Router(0), "Ldp");
    // Detaching the configuration from router 0 leaves it without any parent.
    m_fx.Router(0)->RemoveObject(*config);
    CommandObject command(CMplsVcBindIfCreateCommand::CLASS_ID);
    command.Set("Protocol", std::to_string(config->GetObjectHandle()));
    EXPECT_THAT([&] { command->Execute(); },
                ::testing::ThrowsMessage<CZelLogicError>(
                    HasSubstr("Internal Error: Unable to get parent of Router Config. Expression: rtr File:")));
    // Gives the configuration a parent again, under the project, after the check.
    m_fx.Project().AddObject(*config);
}

// The validation location names this source file and the line, the file
// by its name alone: the same on every machine.
TEST_F(ManualBindIfCreateBaseTest, ValidationNamesWhereItFailed)
{
    // Protocol is left at its default 0, so validation fails with one text and one location.
    CommandObject command(CMplsIpv4PrefixBindIfCreateCommand::CLASS_ID);
    std::vector<std::string> texts, locations;
    EXPECT_FALSE(command.Validate(texts, &locations));
    ASSERT_EQ(locations.size(), 1u);
    // The location is the bare file name directly followed by digits, with no directory part.
    EXPECT_THAT(locations.front(), MatchesRegex("MplsManualBindIfCreateCommand\\.cpp[0-9]+"));
    // Only Validate ran, so no status has been set.
    EXPECT_EQ(command->GetStatus(), "");
}

TEST(ManualBindIfCreateBases, AreAbstractCommandsWithTheirDefaults)
{
    // Each abstract base must refuse creation with a message naming the class.
    const std::pair<ClassId, const char*> abstract[] = {
        {CMplsManualBindIfCreateCommand::CLASS_ID, "CMplsManualBindIfCreateCommand"},
        {CMplsIpv4BindIfCreateCommand::CLASS_ID, "CMplsIpv4BindIfCreateCommand"},
        {CMplsIpv6BindIfCreateCommand::CLASS_ID, "CMplsIpv6BindIfCreateCommand"},
    };
    for (const auto& [id, name] : abstract)
        EXPECT_EQ(CreateError(id), std::string("Trying to create an abstract class : ") + name);
    // The manual base carries RequireApplyToIL set to "false", and the IPv4 base adds no attribute
    // of its own.
    const AttributeType* apply =
        CMplsManualBindIfCreateCommand::GetMetaClassStatic().FindAttribute(core::AttributeRequireApplyToIL::TYPE_ID);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->GetValueAsString(), "false");
    EXPECT_TRUE(CMplsIpv4BindIfCreateCommand::GetMetaClassStatic().GetAttributes().empty());

    // Defaults of a fresh command; MEMBERS and the copying test rely on setting values different
    // from these.
    CommandObject v4(CMplsIpv4PrefixBindIfCreateCommand::CLASS_ID);
    EXPECT_EQ(PropertyText(*v4, "Protocol"), "0");
    EXPECT_EQ(PropertyText(*v4, "LabelRepeatCount"), "0");
    EXPECT_EQ(PropertyText(*v4, "StartIpAddr"), "192.0.1.0");
    EXPECT_EQ(PropertyText(*v4, "PrefixLength"), "24");
    CommandObject v6(CMplsIpv6VpnBindIfCreateCommand::CLASS_ID);
    EXPECT_EQ(PropertyText(*v6, "StartIpv6Addr"), "2000::1");
    EXPECT_EQ(PropertyText(*v6, "PrefixLength"), "64");
    EXPECT_EQ(PropertyText(*v6, "RouteDistinguisher"), "100:1");
}

// The property validators of the members: each row is one value set on one
// command's property and whether it is accepted.
TEST(ManualBindIfCreateMembers, ValidateTheirInputs)
{
    // One value set on one property of one command; accepted means Set does not throw
    // CZelInvalidArgument.
    struct Row {
        ClassId classId;
        const char* name;
        const char* value;
        bool accepted;
    };
    // Values on both sides of each limit: IPv4 prefix length 1 to 32, IPv6 up to 128, VcIdCount 1
    // to 65535. Route targets are comma-separated, and a trailing space or a semicolon is refused.
    const Row rows[] = {
        {CMplsIpv4PrefixBindIfCreateCommand::CLASS_ID, "PrefixLength", "0", false},
        {CMplsIpv4PrefixBindIfCreateCommand::CLASS_ID, "PrefixLength", "32", true},
        {CMplsIpv4PrefixBindIfCreateCommand::CLASS_ID, "PrefixLength", "33", false},
        {CMplsIpv6PrefixBindIfCreateCommand::CLASS_ID, "PrefixLength", "128", true},
        {CMplsIpv6PrefixBindIfCreateCommand::CLASS_ID, "PrefixLength", "129", false},
        {CMplsVcBindIfCreateCommand::CLASS_ID, "VcIdCount", "0", false},
        {CMplsVcBindIfCreateCommand::CLASS_ID, "VcIdCount", "1", true},
        {CMplsVcBindIfCreateCommand::CLASS_ID, "VcIdCount", "65535", true},
        {CMplsVcBindIfCreateCommand::CLASS_ID, "VcIdCount", "65536", false},
        {CMplsIpv4VpnBindIfCreateCommand::CLASS_ID, "RouteDistinguisher", "10.0.0.1:5", true},
        {CMplsIpv4VpnBindIfCreateCommand::CLASS_ID, "RouteDistinguisher", "100", false},
        {CMplsIpv6VpnBindIfCreateCommand::CLASS_ID, "RouteDistinguisher", "", false},
        {CMplsVplsBindIfCreateCommand::CLASS_ID, "RouteDistinguisher", "100:", false},
        {CMplsVplsBindIfCreateCommand::CLASS_ID, "RouteTarget", "100:1,10.0.0.1:7", true},
        {CMplsVplsBindIfCreateCommand::CLASS_ID, "RouteTarget", "100:1;200:2", false},
        {CMplsVplsBindIfCreateCommand::CLASS_ID, "RouteTarget", "100:1 ", false},
        {CMplsVplsBindIfCreateCommand::CLASS_ID, "RouteTarget", "999.999.999.999:1", true},
    };
    for (const Row& row : rows) {
        // A new command for each row, so no earlier Set affects the next.
        CommandObject command(row.classId);
        bool accepted = true;
        std::string message;
        // A refused value throws CZelInvalidArgument, which is caught here. Any other exception
        // leaves the test and fails it.
        try {
            command.Set(row.name, row.value);
        } catch (const CZelInvalidArgument& e) {
            accepted = false;
            message = e.what();
        }
        EXPECT_EQ(accepted, row.accepted) << row.name << " = '" << row.value << "'";
        // Only the two format-checked properties are expected to give a fixed message; the other
        // refusals are checked only for being refused.
        if (!accepted && std::string(row.name) == "RouteDistinguisher") {
            EXPECT_EQ(message, "Route Distinguisher must be in the format of AS:Value or IPv4:Value");
        }
        if (!accepted && std::string(row.name) == "RouteTarget") {
            EXPECT_EQ(message, "Route Target must be in the format of AS:Value or IPv4:Value");
        }
    }
}

} // namespace zel::kelvane::test
