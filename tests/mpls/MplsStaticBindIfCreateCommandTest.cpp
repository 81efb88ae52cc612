// The static binding-interface creation command and its base: the router
// check, the labels it stores on the new interface, and the label blocks and
// interface counts it refuses.
#include "mpls/MplsStaticBindIfCreateCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MplsBindIfCreateTestSupport.h"
#include "core/Attributes.h"
#include "core/MplsIf.h"
#include "framework/ScriptableForTest.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Fixture for the static command. Each helper works on the fixture's first router, so every
// command and every check in these tests refers to that same router.
class StaticBindIfCreateTest : public BindIfCreateFixture, public ::testing::Test {
protected:
    core::CRouter* Router() const { return m_fx.Router(0); }

    // Builds a fresh command with its Router property set to the router's handle as text. All
    // other properties keep their defaults, so tests change only what they check.
    CommandObject MakeCommand() const
    {
        return CommandObject(CMplsStaticBindIfCreateCommand::CLASS_ID,
                             {{"Router", std::to_string(Router()->GetObjectHandle())}});
    }
    // The dynamic_cast to a reference throws std::bad_cast if the command is of another class. It
    // gives tests the typed setters and the label list, which the generic property interface does
    // not offer.
    static CMplsStaticBindIfCreateCommand& Static(const CommandObject& command)
    {
        return dynamic_cast<CMplsStaticBindIfCreateCommand&>(*command);
    }
    /// The status of a run that must fail with nothing created.
    std::string FailedRun(const CommandObject& command) const
    {
        // A failing run must throw CCommandErrorException and leave the router with no MPLS
        // interface. The status is returned so callers can compare the exact message.
        EXPECT_THROW(command->Execute(), CCommandErrorException);
        EXPECT_TRUE(MplsIfsOf(*Router()).empty());
        return command->GetStatus();
    }
    core::CMplsIf* OnlyMplsIf() const
    {
        // Records a failure unless exactly one interface exists. It returns null when there is
        // none, so callers must ASSERT_NE before dereferencing.
        const std::vector<core::CMplsIf*> mplsIfs = MplsIfsOf(*Router());
        EXPECT_EQ(mplsIfs.size(), 1u);
        return mplsIfs.empty() ? nullptr : mplsIfs.front();
    }
};

} // namespace

// Anything but a router fails the run with nothing created and fails
// validation without a status.
TEST_F(StaticBindIfCreateTest, ChecksTheRouterHandle)
{
    // A real object of the wrong class, so the configuration case tests the class check and not
    // only a missing handle.
    zel::test::CTestRouterConfig* config = AddConfig(Router(), "Ldp");
    const std::pair<const char*, uint32_t> wrong[] = {
        {"no object", 0}, {"a port", m_fx.Port(0)->GetObjectHandle()}, {"a configuration", config->GetObjectHandle()}};
    // Each wrong handle must fail twice. Validation reports it in the texts without touching the
    // status, while the run sets the status "Invalid router handle N".
    for (const auto& [what, handle] : wrong) {
        SCOPED_TRACE(what);
        CommandObject command(CMplsStaticBindIfCreateCommand::CLASS_ID);
        command.Set("Router", std::to_string(handle));
        std::vector<std::string> texts;
        EXPECT_FALSE(command.Validate(texts));
        EXPECT_THAT(texts, ElementsAre("Invalid router argument (" + std::to_string(handle) +
                                       ") for MplsStaticBindIfCreateCommand."));
        EXPECT_EQ(command->GetStatus(), "");
        EXPECT_EQ(FailedRun(command), "Invalid router handle " + std::to_string(handle));
    }
    // The router handle from MakeCommand validates with no texts. This shows the failures above
    // come from the handle alone.
    CommandObject good = MakeCommand();
    std::vector<std::string> texts;
    EXPECT_TRUE(good.Validate(texts));
    EXPECT_TRUE(texts.empty());
}

TEST_F(StaticBindIfCreateTest, TheDefaultsMakeOneResolvedStaticLabel)
{
    CommandObject command = MakeCommand();
    // The return list is seeded with 777 first. The single-element check below proves Execute
    // replaces the list rather than appending to it.
    command->GetReturnList().Add(777);
    command->Execute();
    // With the defaults (range form, start 16, step 1, count 1, repeat 0), the interface count is
    // (0 + 1) x 1 = 1. The interface comes out resolved (state 0) with resolver "Static".
    core::CMplsIf* mplsIf = OnlyMplsIf();
    ASSERT_NE(mplsIf, nullptr);
    EXPECT_TRUE(mplsIf->GetIsRange());
    EXPECT_EQ(mplsIf->GetLabel(), 16u);
    EXPECT_EQ(mplsIf->GetLabelStep(), 1);
    EXPECT_EQ(mplsIf->GetIfCountPerLowerIf(), 1u);
    EXPECT_EQ(mplsIf->GetLabelRepeatCount(), 0);
    EXPECT_EQ(mplsIf->GetLabelResolver(), "Static");
    EXPECT_EQ(mplsIf->GetLabelResolveState(), 0);
    EXPECT_THAT(command->GetReturnList().GetValues(), ElementsAre(mplsIf->GetObjectHandle()));
    EXPECT_EQ(command->GetStatus(), "Create mpls static label interface command is successful");

    // A second run makes a second interface and returns only that one.
    command->Execute();
    // The first interface is still there, so the router now holds two, and only the newer handle
    // is returned.
    const std::vector<core::CMplsIf*> both = MplsIfsOf(*Router());
    ASSERT_EQ(both.size(), 2u);
    EXPECT_THAT(command->GetReturnList().GetValues(), ElementsAre(both.back()->GetObjectHandle()));
}

// Each row is a label block. The interface count must be the exact product,
// and a block whose last label or whose count leaves its range must fail
// instead of wrapping.
TEST_F(StaticBindIfCreateTest, RangeFormStoresTheBlockOrRefusesIt)
{
    // The last label is start + step x (count - 1), and the interface count is (repeat + 1) x
    // count. Both are checked before anything is created.
    struct Row {
        uint32_t start;
        int32_t step;
        uint32_t count;
        uint16_t repeat;
        uint32_t ifCount; ///< 0: the run fails with `status`
        std::string status;
    };
    // Worked rows: 16 step 1 count 10 repeat 2 gives (2 + 1) x 10 = 30. 1048575 step -1 count
    // 1048575 ends at label 1. 16 + 2147483647 x 2 = 4294967310 only fits in a wider type, so the
    // bound check cannot rely on 32-bit arithmetic.
    const Row rows[] = {
        {16, 1, 10, 2, 30, ""},
        {100, -1, 5, 0, 5, ""},
        {0, 1, 1048575, 0, 1048575, ""},
        {1048575, 0, 1, 0, 1, ""},
        {1048575, -1, 1048575, 0, 1048575, ""},
        // (65535 + 1) x 65535 = 4294901760 still fits in 32 bits.
        {7, 0, 65535, 65535, 4294901760u, ""},
        {1048575, 1, 2, 0, 0,
         "Static label block from 1048575 with step 1 ends at label 1048576, outside 0 to 1048575."},
        {0, -1, 2, 0, 0, "Static label block from 0 with step -1 ends at label -1, outside 0 to 1048575."},
        {16, 2147483647, 3, 0, 0,
         "Static label block from 16 with step 2147483647 ends at label 4294967310, outside 0 to 1048575."},
        // 65536 x 65536 is 2^32, which a 32-bit product would wrap to 0.
        {7, 0, 65536, 65535, 0,
         "Interface count 4294967296 ((Label Repeat Count + 1) x number of labels) is larger than 4294967295."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + " step " + std::to_string(row.step) + " count " +
                     std::to_string(row.count) + " repeat " + std::to_string(row.repeat));
        CommandObject command = MakeCommand();
        CMplsStaticBindIfCreateCommand& c = Static(command);
        c.SetStartLabel(row.start);
        c.SetLabelStep(row.step);
        c.SetLabelCount(row.count);
        c.SetLabelRepeatCount(row.repeat);
        // Failing rows stop here, so they never reach the property checks below.
        if (row.ifCount == 0) {
            EXPECT_EQ(FailedRun(command), row.status);
            continue;
        }
        command->Execute();
        core::CMplsIf* mplsIf = OnlyMplsIf();
        ASSERT_NE(mplsIf, nullptr);
        EXPECT_TRUE(mplsIf->GetIsRange());
        EXPECT_EQ(mplsIf->GetLabel(), row.start);
        EXPECT_EQ(mplsIf->GetLabelStep(), row.step);
        EXPECT_EQ(mplsIf->GetLabelRepeatCount(), row.repeat);
        EXPECT_EQ(mplsIf->GetIfCountPerLowerIf(), row.ifCount);
        // The interface is marked deleted so the next row's OnlyMplsIf count of one and
        // FailedRun's empty check still hold.
        mplsIf->MarkDelete();
    }
}

TEST_F(StaticBindIfCreateTest, ListFormCopiesTheLabelsInOrder)
{
    CommandObject command = MakeCommand();
    CMplsStaticBindIfCreateCommand& c = Static(command);
    // In list form the labels come from LabelList, and the start, step and count properties are
    // not used.
    c.SetIsRange(false);
    c.SetLabelRepeatCount(1);
    for (uint32_t label : {300u, 100u, 200u})
        c.GetLabelList().Add(label);
    // The const and non-const accessors return the same list object, and the command owns it.
    EXPECT_EQ(&c.GetConstLabelList(), &c.GetLabelList());
    EXPECT_EQ(c.GetLabelList().GetOwner(), &c);
    command->Execute();
    core::CMplsIf* mplsIf = OnlyMplsIf();
    ASSERT_NE(mplsIf, nullptr);
    EXPECT_FALSE(mplsIf->GetIsRange());
    // The labels are copied in the order given, not sorted. The interface count is (1 + 1) x 3
    // labels = 6.
    EXPECT_THAT(mplsIf->GetLabelList().GetValues(), ElementsAre(300u, 100u, 200u));
    EXPECT_EQ(mplsIf->GetIfCountPerLowerIf(), 6u);
}

TEST_F(StaticBindIfCreateTest, ListFormRefusesAnEmptyListAndAnOversizedCount)
{
    CommandObject empty = MakeCommand();
    Static(empty).SetIsRange(false);
    // An empty list fails the run with its own status rather than creating an interface with count
    // 0.
    EXPECT_EQ(FailedRun(empty), "Label Value List is empty.");

    // 65536 labels, each repeated 65536 times: 2^32 instances.
    CommandObject big = MakeCommand();
    CMplsStaticBindIfCreateCommand& c = Static(big);
    c.SetIsRange(false);
    c.SetLabelRepeatCount(65535);
    // The list accepts 65536 copies of the same label, so duplicates are not refused. Only the
    // product (65535 + 1) x 65536 = 2^32 fails.
    c.GetLabelList().Assign(std::vector<uint32_t>(65536, 17));
    EXPECT_EQ(FailedRun(big),
              "Interface count 4294967296 ((Label Repeat Count + 1) x number of labels) is larger than 4294967295.");
}

TEST_F(StaticBindIfCreateTest, AnInterfaceThatCannotBeCreatedIsAnInternalError)
{
    CommandObject command = MakeCommand();
    // For the guard's scope, creating an object of the MPLS interface class fails. The command
    // then raises a CZelLogicError, not the command error used for bad input.
    CreateFailureForTest failure(core::CMplsIf::CLASS_ID);
    EXPECT_THAT([&] { command->Execute(); },
                ::testing::ThrowsMessage<CZelLogicError>(
                    HasSubstr("Internal Error: failed to create new Mpls interface. Expression: false")));
}

TEST(StaticBindIfCreateCommand, ValidatesTheLabelsAsTheyAreSet)
{
    // Validation happens as each property is set, before any run. StartLabel and each list element
    // must be 0 to 1048575, and LabelCount must be 1 to 1048575.
    CommandObject command(CMplsStaticBindIfCreateCommand::CLASS_ID);
    CMplsStaticBindIfCreateCommand& c = dynamic_cast<CMplsStaticBindIfCreateCommand&>(*command);
    const std::pair<const char*, const char*> accepted[] = {
        {"StartLabel", "0"},       {"StartLabel", "1048575"},    {"LabelCount", "1"},
        {"LabelCount", "1048575"}, {"LabelStep", "-2147483648"}, {"LabelRepeatCount", "65535"}};
    for (const auto& [name, value] : accepted)
        EXPECT_NO_THROW(command.Set(name, value)) << name << " " << value;
    const std::pair<const char*, const char*> refused[] = {
        {"StartLabel", "1048576"}, {"LabelCount", "0"}, {"LabelCount", "1048576"}};
    for (const auto& [name, value] : refused)
        EXPECT_THROW(command.Set(name, value), CZelInvalidArgument) << name << " " << value;
    EXPECT_NO_THROW(c.GetLabelList().Add(1048575));
    EXPECT_THROW(c.GetLabelList().Add(1048576), CZelInvalidArgument);
    // DoReset on a command that has been set but never run reports success.
    EXPECT_TRUE(c.DoReset());
}

TEST(StaticBindIfCreateCommand, MetaClassesAndDefaults)
{
    // The base command is abstract, and creating it by class id fails with this message.
    EXPECT_EQ(CreateError(CMplsBindIfCreateCommand::CLASS_ID),
              "Trying to create an abstract class : CMplsBindIfCreateCommand");
    const CMetaClass& base = CMplsBindIfCreateCommand::GetMetaClassStatic();
    // The base carries exactly one attribute: RequireApplyToIL set to false.
    ASSERT_EQ(base.GetAttributes().size(), 1u);
    EXPECT_EQ(base.GetAttributes()[0]->GetTypeId(), core::AttributeRequireApplyToIL::TYPE_ID);
    EXPECT_EQ(base.GetAttributes()[0]->GetValueAsString(), "false");

    std::vector<std::pair<std::string, std::string>> attributes;
    for (const AttributeType* a : CMplsStaticBindIfCreateCommand::GetMetaClassStatic().GetAttributes())
        attributes.emplace_back(a->GetName(), a->GetValueAsString());
    using P = std::pair<std::string, std::string>;
    // The static command's own attributes are listed in this exact order. The base's attribute is
    // not among them.
    EXPECT_THAT(attributes, ElementsAre(P{"Sequenceable", "false"},
                                        P{"CommandDescription", "Create Static MPLS Interface with a Label Block."},
                                        P{"CommandCategory", "Routing"}));

    CommandObject command(CMplsStaticBindIfCreateCommand::CLASS_ID);
    // Defaults as their property text; the empty label list reads as an empty string.
    const std::pair<const char*, const char*> defaults[] = {
        {"Router", "0"},    {"LabelRepeatCount", "0"}, {"IsRange", "true"}, {"StartLabel", "16"},
        {"LabelStep", "1"}, {"LabelCount", "1"},       {"LabelList", ""}};
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(PropertyText(*command, name), value) << name;
}

} // namespace zel::kelvane::test
