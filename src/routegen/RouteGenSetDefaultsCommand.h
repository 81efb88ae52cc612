#pragma once

#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Resets a route-generation wizard to its defaults. The handle property is
/// named RouteGenParams but must denote a wizard.
class CRouteGenSetDefaultsCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(RouteGenSetDefaultsCommand)

    uint32_t GetRouteGenParams() const { return GetU32(0x06033001); }
    void SetRouteGenParams(uint32_t handle) { Set(0x06033001, handle); }

protected:
    CRouteGenSetDefaultsCommand() = default;
    ~CRouteGenSetDefaultsCommand() override = default;

    void DoRun() override;
};

} // namespace zel::kelvane
