#pragma once

#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsIpv4BindIfCreateCommand.h"

namespace zel::kelvane {

/// Creates an MPLS interface whose labels a BGP router configuration
/// resolves for a run of IPv4 VPN prefixes.
class KELVANE_EXPORT CMplsIpv4VpnBindIfCreateCommand : public CMplsIpv4BindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsIpv4VpnBindIfCreateCommand)

    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 4;

    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(const std::string& value) { Set(PROP_ROUTE_DISTINGUISHER, value); }

    /// Checks the router configuration only.
    bool Validate(framework::CBaseValidationContext& context) override;
    bool DoReset() override;
    void DoRun() override;

protected:
    CMplsIpv4VpnBindIfCreateCommand() = default;
    ~CMplsIpv4VpnBindIfCreateCommand() override = default;
};

} // namespace zel::kelvane
