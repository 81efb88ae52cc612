#include "model/AuthenticationParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr framework::EnumNameValuePair s_authentication[] = {
    {"NONE", 1, nullptr}, {"SIMPLE", 2, nullptr}, {"MD5", 3, nullptr}};
constexpr EnumRow s_enums[] = {{.name = "EnumAuthentication", .members = s_authentication}};
constexpr PropRow s_props[] = {
    {.index = 1, .name = "Authentication", .type = PT::U8, .def = "NONE", .displayName = "Authentication",
     .enumName = "EnumAuthentication"},
    {.index = 2, .name = "Password", .type = PT::String, .def = "Quorvel", .displayName = "Password"},
    {.index = 3, .name = "Md5KeyId", .type = PT::U8, .def = "1", .displayName = "MD5 Key ID"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06007000, .name = "AuthenticationParams", .baseClass = "framework.Scriptable"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CAuthenticationParams, framework::CScriptable, s_def)

} // namespace zel::kelvane
