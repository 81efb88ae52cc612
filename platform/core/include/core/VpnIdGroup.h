#pragma once

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

/// A group of VPN identifiers; holds the VPN information objects of one VPN.
class CVpnIdGroup : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_VpnIdGroup)
protected:
    ZEL_PLATFORM_CREATABLE;
    CVpnIdGroup() = default;
};

} // namespace zel::core
