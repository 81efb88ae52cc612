/*
 * Defines the abstract route parameter base with one route category property. It is stored as an
 * 8-bit EnumRouteCategory value that starts as UNDEFINED. IsRouteCategory compares it with a raw
 * value.
 */
#include "model/RouteParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CRouteParams, EnumRouteCategory)};
constexpr PropRow s_props[] = {
    {.id = CRouteParams::PROP_ROUTE_CATEGORY, .name = "RouteCategory", .type = PT::U8, .def = "UNDEFINED",
     .displayName = "Route Category", .enumName = CRouteParams::EnumRouteCategory_NAME},
};
constexpr ClassDef s_def{
    .cls = {.profile = "none"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CRouteParams, framework::CScriptable, s_def)

bool CRouteParams::IsRouteCategory(uint8_t category) const { return GetRouteCategory() == category; }

// The base ignores the status value and keeps nothing from it.
void CRouteParams::UpdateCommandStatus(uint32_t) {}

} // namespace zel::kelvane
