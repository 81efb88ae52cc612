/*
 * Defines the command that creates one MPLS interface carrying a static label block. The block is
 * given either as a start label, step and count, or as an explicit label list. Validation only
 * needs a router handle. DoRun first rejects a block it cannot build: an empty list in list mode,
 * or a range whose last label leaves the 20-bit space. It then rejects an interface total that
 * does not fit 32 bits. Only after these checks does it create the interface, copy the block onto
 * it and return the created handle.
 */
#include "mpls/MplsStaticBindIfCreateCommand.h"

#include <cstdint>
#include <limits>
#include <string>

#include "core/MplsIf.h"
#include "frame/MetaClassBuilder.h"
#include "mpls/CreateCommandOutcome.h"

namespace zel::kelvane {
namespace {

using C = CMplsStaticBindIfCreateCommand;

/// The largest 20-bit MPLS label.
constexpr uint32_t MAX_LABEL = 1048575;

// IsRange picks which inputs are used. In range mode the list is ignored, and in list mode start,
// step and count are ignored. LabelStep is signed, so a range block can count downward, and
// LabelList may hold any number of entries, including none.
constexpr PropRow s_props[] = {
    {.id = C::PROP_IS_RANGE, .name = "IsRange", .type = PT::Bool, .def = "true", .category = "input",
     .displayName = "Is Label block a Range or a List", .notify = Notify::None},
    {.id = C::PROP_START_LABEL, .name = "StartLabel", .type = PT::U32, .def = "16", .category = "input",
     .displayName = "Start Label", .validator = Range(0, MAX_LABEL), .notify = Notify::None,
     .description = "Start Static Label Value"},
    {.id = C::PROP_LABEL_STEP, .name = "LabelStep", .type = PT::S32, .def = "1", .category = "input",
     .displayName = "Label Step", .notify = Notify::None, .description = "Static Label Step Size"},
    {.id = C::PROP_LABEL_COUNT, .name = "LabelCount", .type = PT::U32, .def = "1", .category = "input",
     .displayName = "Label Count", .validator = Range(1, MAX_LABEL), .notify = Notify::None,
     .description = "Number of Static Label"},
    {.id = C::PROP_LABEL_LIST, .name = "LabelList", .type = PT::U32, .category = "input", .displayName = "Label List",
     .validator = Range(0, MAX_LABEL), .minOccurs = 0, .maxOccurs = UNBOUNDED, .notify = Notify::None,
     .description = "Static Label Value List"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .sequenceable = false,
            .commandDescription = "Create Static MPLS Interface with a Label Block.", .commandCategory = "Routing"},
    .props = s_props,
};

// The command's meta name, passed to the router handle validation.
const std::string COMMAND_NAME = C::META_NAME;

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsStaticBindIfCreateCommand, CMplsBindIfCreateCommand, s_def)

bool CMplsStaticBindIfCreateCommand::Validate(framework::CBaseValidationContext& context)
{
    return ValidateRouterHandle(context, COMMAND_NAME);
}

// There is no per-run state to clear, so a reset always succeeds.
bool CMplsStaticBindIfCreateCommand::DoReset()
{
    return true;
}

void CMplsStaticBindIfCreateCommand::DoRun()
{
    const bool isRange = GetIsRange();
    const framework::CollectionProperty<uint32_t>& labels = GetConstLabelList();
    // Only list mode needs at least one label. Range mode draws its labels from start, step and
    // count.
    if (!isRange && labels.IsEmpty())
        Fail("Label Value List is empty.");
    if (isRange) {
        // Wider than either operand, so a block that leaves the label space is seen instead of wrapping.
        const int64_t last = int64_t{GetStartLabel()} + (int64_t{GetLabelCount()} - 1) * GetLabelStep();
        // Worked cases: start 16, count 3, step -10 gives 16 + 2 × -10 = -4, which fails. Start
        // 1048570, count 10, step 1 gives 1048579, which is above MAX_LABEL and also fails.
        if (last < 0 || last > MAX_LABEL)
            Fail("Static label block from " + std::to_string(GetStartLabel()) + " with step " +
                 std::to_string(GetLabelStep()) + " ends at label " + std::to_string(last) + ", outside 0 to " +
                 std::to_string(MAX_LABEL) + ".");
    }
    const uint64_t labelCount = isRange ? GetLabelCount() : labels.Count();
    // The arithmetic is done in 64 bits so the product cannot wrap before the check. For example,
    // repeat count 2 with 5 labels gives 3 × 5 = 15 interfaces per lower interface.
    const uint64_t ifCount = (uint64_t{GetLabelRepeatCount()} + 1) * labelCount;
    if (ifCount > std::numeric_limits<uint32_t>::max())
        Fail("Interface count " + std::to_string(ifCount) +
             " ((Label Repeat Count + 1) x number of labels) is larger than 4294967295.");

    const CCreatedObject<core::CMplsIf> mplsIf(*CreateMplsIf());
    mplsIf.Set(&core::CMplsIf::SetIsRange, isRange);
    if (isRange) {
        mplsIf.Set(&core::CMplsIf::SetLabel, GetStartLabel());
        mplsIf.Set(&core::CMplsIf::SetLabelStep, GetLabelStep());
    } else {
        // Each access fetches the interface again through Get. When Get yields null, that clear or
        // add is skipped.
        if (core::CMplsIf* live = mplsIf.Get())
            live->GetLabelList().Clear();
        for (uint32_t label : labels)
            if (core::CMplsIf* live = mplsIf.Get())
                live->GetLabelList().Add(label);
    }
    // The check above keeps ifCount within 32 bits, so this narrowing keeps its value.
    mplsIf.Set(&core::CMplsIf::SetIfCountPerLowerIf, static_cast<uint32_t>(ifCount));

    ReturnCreated(*this, mplsIf.Handle(), "Create mpls static label interface command is successful");
}

} // namespace zel::kelvane
