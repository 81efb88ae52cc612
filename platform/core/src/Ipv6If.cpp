/*
 * Registers the Ipv6If meta class under the emulated interface class, with an address, prefix
 * length and gateway that default to default-constructed addresses and 64.
 */
#include "core/Ipv6If.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

using framework::PlatformProp;

const framework::CMetaClass& CIpv6If::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "Ipv6If", &CEmulatedIf::GetMetaClassStatic(), &framework::CreatePlatformObject<CIpv6If>,
        &framework::DestroyPlatformObject,
        {PlatformProp::Value<common::CIpv6Address>(PROP_ADDRESS, "Address", framework::TYPE_IPV6, common::CIpv6Address()),
         PlatformProp::Value<uint8_t>(PROP_PREFIX_LENGTH, "PrefixLength", framework::TYPE_U8, 64),
         PlatformProp::Value<common::CIpv6Address>(PROP_GATEWAY, "Gateway", framework::TYPE_IPV6, common::CIpv6Address())});
    return meta;
}

namespace {
// Evaluated before main, which builds and registers the class; the bool itself is not read.
const bool s_registered = (CIpv6If::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
