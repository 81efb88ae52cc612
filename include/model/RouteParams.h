#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

// clang-format off
#define KELVANE_ENUM_ROUTE_CATEGORY(X) X(UNDEFINED, 0) X(PRIMARY, 1) X(SECONDARY, 2) X(UNIQUE, 3)
// clang-format on

namespace zel::kelvane {

/// The abstract base of the per-protocol route blocks: the route category of
/// the block, set by the route-generation wizard.
class KELVANE_EXPORT CRouteParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(RouteParams)
    KELVANE_ENUM(EnumRouteCategory, uint8_t, KELVANE_ENUM_ROUTE_CATEGORY)

    static constexpr framework::PropId PROP_ROUTE_CATEGORY = CLASS_ID + 1;

    /// A value of EnumRouteCategory: UNDEFINED 0, PRIMARY 1, SECONDARY 2, UNIQUE 3.
    uint8_t GetRouteCategory() const { return GetU8(PROP_ROUTE_CATEGORY); }
    void SetRouteCategory(uint8_t category) { Set(PROP_ROUTE_CATEGORY, category); }

    /// True exactly when the block's RouteCategory is `category`.
    virtual bool IsRouteCategory(uint8_t category) const;
    /// A hook for the deriving classes; does nothing here.
    virtual void UpdateCommandStatus(uint32_t value);

protected:
    CRouteParams() = default;
    ~CRouteParams() override = default;
};

} // namespace zel::kelvane
