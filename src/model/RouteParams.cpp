#include "model/RouteParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr framework::EnumNameValuePair s_routeCategory[] = {
    {"UNDEFINED", 0, nullptr}, {"PRIMARY", 1, nullptr}, {"SECONDARY", 2, nullptr}, {"UNIQUE", 3, nullptr}};
constexpr EnumRow s_enums[] = {{.name = "EnumRouteCategory", .members = s_routeCategory}};
constexpr PropRow s_props[] = {
    {.index = 1, .name = "RouteCategory", .type = PT::U8, .def = "UNDEFINED", .displayName = "Route Category",
     .enumName = "EnumRouteCategory"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06001000, .name = "RouteParams", .baseClass = "framework.Scriptable", .canCreate = false,
            .profile = "none"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CRouteParams, framework::CScriptable, s_def)

bool CRouteParams::IsRouteCategory(uint8_t category) const { return GetRouteCategory() == category; }

void CRouteParams::UpdateCommandStatus(uint32_t) {}

} // namespace zel::kelvane
