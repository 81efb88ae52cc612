#pragma once

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

/// An emulated host, child of the project; source of REL_AFFILIATED_PORT to its port.
class CHost : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_Host)
protected:
    ZEL_PLATFORM_CREATABLE;
    CHost() = default;
};

} // namespace zel::core
