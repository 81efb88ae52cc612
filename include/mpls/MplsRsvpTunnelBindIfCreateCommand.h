#pragma once

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsManualBindIfCreateCommand.h"

namespace zel::kelvane {

/// Creates an MPLS interface whose labels an RSVP router configuration
/// resolves for one tunnel.
class KELVANE_EXPORT CMplsRsvpTunnelBindIfCreateCommand : public CMplsManualBindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsRsvpTunnelBindIfCreateCommand)

    static constexpr framework::PropId PROP_TUNNEL_ID = CLASS_ID + 4;

    uint16_t GetTunnelId() const { return GetU16(PROP_TUNNEL_ID); }
    void SetTunnelId(uint16_t value) { Set(PROP_TUNNEL_ID, value); }

    /// Checks the router configuration only.
    bool Validate(framework::CBaseValidationContext& context) override;
    bool DoReset() override;
    void DoRun() override;

protected:
    CMplsRsvpTunnelBindIfCreateCommand() = default;
    ~CMplsRsvpTunnelBindIfCreateCommand() override = default;
};

} // namespace zel::kelvane
