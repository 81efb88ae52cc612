#include "mpls/MplsIpv6PrefixBindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{
    .cls = {.id = 0x0600B000, .name = "MplsIpv6PrefixBindInfo", .baseClass = "MplsIpv6BindInfo"},
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv6PrefixBindInfo, CMplsIpv6BindInfo, s_def)

} // namespace zel::kelvane
