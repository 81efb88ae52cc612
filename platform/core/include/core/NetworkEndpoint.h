#pragma once

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

constexpr framework::ClassId CORE_NetworkEndpoint = 0x0100A000;

/// What traffic runs from or to: a network interface or a network block.
/// Abstract.
class CNetworkEndpoint : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_NetworkEndpoint)
protected:
    CNetworkEndpoint() = default;
};

} // namespace zel::core
