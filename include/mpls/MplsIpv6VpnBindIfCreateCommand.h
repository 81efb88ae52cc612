#pragma once

#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsIpv6BindIfCreateCommand.h"

namespace zel::kelvane {

/// Creates an MPLS interface whose labels a BGP router configuration
/// resolves for a run of IPv6 VPN prefixes.
class KELVANE_EXPORT CMplsIpv6VpnBindIfCreateCommand : public CMplsIpv6BindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsIpv6VpnBindIfCreateCommand)

    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 4;

    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(const std::string& value) { Set(PROP_ROUTE_DISTINGUISHER, value); }

    /// Checks the router configuration only.
    bool Validate(framework::CBaseValidationContext& context) override;
    bool DoReset() override;
    void DoRun() override;

protected:
    CMplsIpv6VpnBindIfCreateCommand() = default;
    ~CMplsIpv6VpnBindIfCreateCommand() override = default;
};

} // namespace zel::kelvane
