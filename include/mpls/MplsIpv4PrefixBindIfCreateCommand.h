#pragma once

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsIpv4BindIfCreateCommand.h"

namespace zel::kelvane {

/// Creates an MPLS interface whose labels an LDP or BGP router
/// configuration resolves for a run of IPv4 prefixes.
class KELVANE_EXPORT CMplsIpv4PrefixBindIfCreateCommand : public CMplsIpv4BindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsIpv4PrefixBindIfCreateCommand)

    /// Checks the router configuration only.
    bool Validate(framework::CBaseValidationContext& context) override;
    bool DoReset() override;
    void DoRun() override;

protected:
    CMplsIpv4PrefixBindIfCreateCommand() = default;
    ~CMplsIpv4PrefixBindIfCreateCommand() override = default;
};

} // namespace zel::kelvane
