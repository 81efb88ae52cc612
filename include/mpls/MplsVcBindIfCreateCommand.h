/*
 * Declares a command that adds three properties on top of those CMplsManualBindIfCreateCommand
 * supplies: a run of VC ids from StartVcId, VcIdCount long, VcIdIncrement apart. Validate, DoReset
 * and DoRun are its overrides.
 */
#pragma once

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsManualBindIfCreateCommand.h"

namespace zel::kelvane {

/// Creates an MPLS interface whose labels an LDP router configuration
/// resolves for a run of VC ids.
class KELVANE_EXPORT CMplsVcBindIfCreateCommand : public CMplsManualBindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsVcBindIfCreateCommand)

    static constexpr framework::PropId PROP_START_VC_ID = CLASS_ID + 4;
    static constexpr framework::PropId PROP_VC_ID_COUNT = CLASS_ID + 5;
    static constexpr framework::PropId PROP_VC_ID_INCREMENT = CLASS_ID + 6;

    uint32_t GetStartVcId() const { return GetU32(PROP_START_VC_ID); }
    void SetStartVcId(uint32_t value) { Set(PROP_START_VC_ID, value); }
    uint32_t GetVcIdCount() const { return GetU32(PROP_VC_ID_COUNT); }
    void SetVcIdCount(uint32_t value) { Set(PROP_VC_ID_COUNT, value); }
    uint32_t GetVcIdIncrement() const { return GetU32(PROP_VC_ID_INCREMENT); }
    void SetVcIdIncrement(uint32_t value) { Set(PROP_VC_ID_INCREMENT, value); }

    /// Checks the router configuration only.
    bool Validate(framework::CBaseValidationContext& context) override;
    bool DoReset() override;
    void DoRun() override;

protected:
    CMplsVcBindIfCreateCommand() = default;
    ~CMplsVcBindIfCreateCommand() override = default;
};

} // namespace zel::kelvane
