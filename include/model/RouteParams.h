#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The abstract base of the per-protocol route blocks: the route category of
/// the block, set by the route-generation wizard.
class KELVANE_EXPORT CRouteParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(RouteParams)

    /// A value of EnumRouteCategory: UNDEFINED 0, PRIMARY 1, SECONDARY 2, UNIQUE 3.
    uint8_t GetRouteCategory() const { return GetU8(CLASS_ID + 1); }
    void SetRouteCategory(uint8_t category) { Set(CLASS_ID + 1, category); }

    /// True exactly when the block's RouteCategory is `category`.
    virtual bool IsRouteCategory(uint8_t category) const;
    /// A hook for the deriving classes; does nothing here.
    virtual void UpdateCommandStatus(uint32_t value);

protected:
    CRouteParams() = default;
    ~CRouteParams() override = default;
};

} // namespace zel::kelvane
