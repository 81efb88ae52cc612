#pragma once

#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Resets a route-generation wizard to its defaults. The handle property is
/// named RouteGenParams but must denote a wizard.
class CRouteGenSetDefaultsCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(RouteGenSetDefaultsCommand)

    static constexpr framework::PropId PROP_ROUTE_GEN_PARAMS = CLASS_ID + 1;

    uint32_t GetRouteGenParams() const { return GetU32(PROP_ROUTE_GEN_PARAMS); }
    void SetRouteGenParams(uint32_t handle) { Set(PROP_ROUTE_GEN_PARAMS, handle); }

protected:
    CRouteGenSetDefaultsCommand() = default;
    ~CRouteGenSetDefaultsCommand() override = default;

    void DoRun() override;
};

} // namespace zel::kelvane
