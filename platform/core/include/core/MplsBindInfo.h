#pragma once

#include "core/BindInfo.h"
#include "core/CoreTypes.h"

namespace zel::core {

/// What an MPLS interface binds to (a prefix, a VC, a tunnel): child of the
/// MPLS interface. The binding kinds derive from it.
class CMplsBindInfo : public CBindInfo {
    ZEL_CORE_META_CLASS(CORE_MplsBindInfo)
protected:
    ZEL_PLATFORM_CREATABLE;
    CMplsBindInfo() = default;
};

} // namespace zel::core
