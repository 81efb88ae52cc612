#pragma once

#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The abstract base of the PE side of one VPN of a VPN id group. Declares
/// the group's two relations to its VPN information and attaches each new
/// object to its parent group. Not exported: plug-ins see the concrete kinds.
class CVpnInfo : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(VpnInfo)

    static constexpr framework::PropId REL_VPN_ROUTING_VORSAND_DETAIL = CLASS_ID + 1;
    static constexpr framework::PropId REL_VPN_INFO_PARENT = CLASS_ID + 2;

    /// When the parent is a VPN id group, the group also takes this object
    /// under "VpnRoutingVorsandDetail". Always true; the framework's own hook
    /// is not run.
    bool OnCreateDefaultChild() override;

protected:
    CVpnInfo() = default;
    ~CVpnInfo() override = default;
};

} // namespace zel::kelvane
