/*
 * Defines the authentication settings class. The authentication mode is stored as an 8-bit
 * EnumAuthentication value with NONE as default. Beside it sit a password string and an MD5 key id
 * that defaults to 1.
 */
#include "model/AuthenticationParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CAuthenticationParams, EnumAuthentication)};
constexpr PropRow s_props[] = {
    {.id = CAuthenticationParams::PROP_AUTHENTICATION, .name = "Authentication", .type = PT::U8, .def = "NONE",
     .displayName = "Authentication", .enumName = CAuthenticationParams::EnumAuthentication_NAME},
    {.id = CAuthenticationParams::PROP_PASSWORD, .name = "Password", .type = PT::String, .def = "Quorvel",
     .displayName = "Password"},
    {.id = CAuthenticationParams::PROP_MD5_KEY_ID, .name = "Md5KeyId", .type = PT::U8, .def = "1",
     .displayName = "MD5 Key ID"},
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CAuthenticationParams, framework::CScriptable, s_def)

} // namespace zel::kelvane
