#include "mpls/MplsIpv4BindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "StartIpAddr", .type = PT::Ip, .def = "192.0.1.0", .displayName = "Starting IPv4 Address"},
    {.index = 2, .name = "PrefixLength", .type = PT::U8, .def = "24", .displayName = "Prefix Length", .validator = Range(1, 32)},
    {.index = 3, .name = "NetworkCount", .type = PT::U32, .def = "1", .displayName = "Number of IPv4 Addresses"},
    {.index = 4, .name = "AddrIncrement", .type = PT::U32, .def = "1", .displayName = "IPv4 Increment"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06008000, .name = "MplsIpv4BindInfo", .baseClass = "core.MplsBindInfo", .canCreate = false},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CMplsIpv4BindInfo, core::CMplsBindInfo, s_def)

} // namespace zel::kelvane
