/*
 * Registers the concrete IPv4 prefix binding info; it adds nothing to CMplsIpv4BindInfo.
 */
#include "mpls/MplsIpv4PrefixBindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv4PrefixBindInfo, CMplsIpv4BindInfo, s_def)

} // namespace zel::kelvane
