#pragma once

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// An abstract model base for the per-protocol plug-ins; it has no properties.
class KELVANE_EXPORT CChildObjectConfig : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(ChildObjectConfig)

protected:
    CChildObjectConfig() = default;
    ~CChildObjectConfig() override = default;
};

} // namespace zel::kelvane
