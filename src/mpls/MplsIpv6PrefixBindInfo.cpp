/*
 * Registers the concrete IPv6 prefix binding info; it adds nothing to CMplsIpv6BindInfo.
 */
#include "mpls/MplsIpv6PrefixBindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv6PrefixBindInfo, CMplsIpv6BindInfo, s_def)

} // namespace zel::kelvane
