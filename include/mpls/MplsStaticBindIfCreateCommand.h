#pragma once

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsBindIfCreateCommand.h"

namespace zel::kelvane {

/// Creates an MPLS interface under a router whose labels are fixed: a block
/// of LabelCount labels from StartLabel, LabelStep apart (IsRange), or the
/// labels of LabelList.
class KELVANE_EXPORT CMplsStaticBindIfCreateCommand : public CMplsBindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsStaticBindIfCreateCommand)

    static constexpr framework::PropId PROP_IS_RANGE = CLASS_ID + 4;
    static constexpr framework::PropId PROP_START_LABEL = CLASS_ID + 5;
    static constexpr framework::PropId PROP_LABEL_STEP = CLASS_ID + 6;
    static constexpr framework::PropId PROP_LABEL_COUNT = CLASS_ID + 7;
    static constexpr framework::PropId PROP_LABEL_LIST = CLASS_ID + 8;

    bool GetIsRange() const { return GetBool(PROP_IS_RANGE); }
    void SetIsRange(bool isRange) { Set(PROP_IS_RANGE, isRange); }
    uint32_t GetStartLabel() const { return GetU32(PROP_START_LABEL); }
    void SetStartLabel(uint32_t label) { Set(PROP_START_LABEL, label); }
    int32_t GetLabelStep() const { return GetS32(PROP_LABEL_STEP); }
    void SetLabelStep(int32_t step) { Set(PROP_LABEL_STEP, step); }
    uint32_t GetLabelCount() const { return GetU32(PROP_LABEL_COUNT); }
    void SetLabelCount(uint32_t count) { Set(PROP_LABEL_COUNT, count); }
    /// Records the command as the owner of the list.
    framework::CollectionProperty<uint32_t>& GetLabelList() { return GetCollection<uint32_t>(PROP_LABEL_LIST); }
    const framework::CollectionProperty<uint32_t>& GetLabelList() const
    {
        return GetCollection<uint32_t>(PROP_LABEL_LIST);
    }
    const framework::CollectionProperty<uint32_t>& GetConstLabelList() const { return GetLabelList(); }

    /// Checks the router handle only.
    bool Validate(framework::CBaseValidationContext& context) override;
    bool DoReset() override;
    /// Fails, with nothing created, for an empty list, for a label block
    /// whose last label lies outside 0 to 1048575, and for an interface
    /// count, (LabelRepeatCount + 1) times the number of labels, above
    /// 4294967295.
    void DoRun() override;

protected:
    CMplsStaticBindIfCreateCommand() = default;
    ~CMplsStaticBindIfCreateCommand() override = default;
};

} // namespace zel::kelvane
