#pragma once

#include "framework/Scriptable.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {

/// The object as a router configuration, or null. Its meta class names its
/// class, so the check is a short walk up the class chain, not a dynamic cast.
inline CRouterConfig* AsRouterConfig(framework::CScriptable* object)
{
    return object && object->IsTypeOf(CRouterConfig::CLASS_ID) ? static_cast<CRouterConfig*>(object) : nullptr;
}

} // namespace zel::kelvane
