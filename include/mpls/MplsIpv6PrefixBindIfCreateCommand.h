#pragma once

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsIpv6BindIfCreateCommand.h"

namespace zel::kelvane {

/// Creates an MPLS interface whose labels a BGP router configuration
/// resolves for a run of IPv6 prefixes.
class KELVANE_EXPORT CMplsIpv6PrefixBindIfCreateCommand : public CMplsIpv6BindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsIpv6PrefixBindIfCreateCommand)

    /// Checks the router configuration only.
    bool Validate(framework::CBaseValidationContext& context) override;
    bool DoReset() override;
    void DoRun() override;

protected:
    CMplsIpv6PrefixBindIfCreateCommand() = default;
    ~CMplsIpv6PrefixBindIfCreateCommand() override = default;
};

} // namespace zel::kelvane
