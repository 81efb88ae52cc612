#pragma once

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

constexpr framework::ClassId CORE_BindInfo = 0x01019000;

/// What an interface binds to; the MPLS bind infos derive from it. Abstract.
class CBindInfo : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_BindInfo)
protected:
    CBindInfo() = default;
};

} // namespace zel::core
