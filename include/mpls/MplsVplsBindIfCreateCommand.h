/*
 * Declares a command that carries one VPLS instance's settings, two 16-bit VE ids and two route
 * texts, as properties over those of CMplsManualBindIfCreateCommand. Validate, DoReset and DoRun
 * are its overrides.
 */
#pragma once

#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsManualBindIfCreateCommand.h"

namespace zel::kelvane {

/// Creates an MPLS interface whose labels a BGP router configuration
/// resolves for one VPLS instance.
class KELVANE_EXPORT CMplsVplsBindIfCreateCommand : public CMplsManualBindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsVplsBindIfCreateCommand)

    static constexpr framework::PropId PROP_FAR_END_VE_ID = CLASS_ID + 4;
    static constexpr framework::PropId PROP_NEAR_END_VE_ID = CLASS_ID + 5;
    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 6;
    static constexpr framework::PropId PROP_ROUTE_TARGET = CLASS_ID + 7;

    uint16_t GetFarEndVeId() const { return GetU16(PROP_FAR_END_VE_ID); }
    void SetFarEndVeId(uint16_t value) { Set(PROP_FAR_END_VE_ID, value); }
    uint16_t GetNearEndVeId() const { return GetU16(PROP_NEAR_END_VE_ID); }
    void SetNearEndVeId(uint16_t value) { Set(PROP_NEAR_END_VE_ID, value); }
    // These accessors pass the texts to Set and back without parsing them, and the VE ids are
    // limited to 0 through 65535 by their type.
    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(const std::string& value) { Set(PROP_ROUTE_DISTINGUISHER, value); }
    std::string GetRouteTarget() const { return GetString(PROP_ROUTE_TARGET); }
    void SetRouteTarget(const std::string& value) { Set(PROP_ROUTE_TARGET, value); }

    /// Checks the router configuration only.
    bool Validate(framework::CBaseValidationContext& context) override;
    bool DoReset() override;
    void DoRun() override;

protected:
    CMplsVplsBindIfCreateCommand() = default;
    ~CMplsVplsBindIfCreateCommand() override = default;
};

} // namespace zel::kelvane
