#include "model/VpnInfoPwe3.h"

#include "VpnIdentifierPatterns.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "PeIpv4Addr", .type = PT::Ip, .def = PE_ADDRESS_DEFAULT, .displayName = PE_ADDRESS_DISPLAY},
    {.index = 2, .name = "VcId", .type = PT::U32, .def = "1", .displayName = "VC ID"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0603E000, .name = "VpnInfoPwe3", .baseClass = "VpnInfo", .idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnInfoPwe3, CVpnInfo, s_def)

CVpnInfoPwe3::CVpnInfoPwe3() = default;
CVpnInfoPwe3::~CVpnInfoPwe3() = default;

} // namespace zel::kelvane
