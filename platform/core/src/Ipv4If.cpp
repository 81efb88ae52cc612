/*
 * Registers the Ipv4If meta class under the emulated interface class, with an address, prefix
 * length and gateway that default to a zero address, 24 and a zero address.
 */
#include "core/Ipv4If.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

using framework::PlatformProp;

const framework::CMetaClass& CIpv4If::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "Ipv4If", &CEmulatedIf::GetMetaClassStatic(), &framework::CreatePlatformObject<CIpv4If>,
        &framework::DestroyPlatformObject,
        {PlatformProp::Value<common::CIpAddress>(PROP_ADDRESS, "Address", framework::TYPE_IP, common::CIpAddress(0)),
         PlatformProp::Value<uint8_t>(PROP_PREFIX_LENGTH, "PrefixLength", framework::TYPE_U8, 24),
         PlatformProp::Value<common::CIpAddress>(PROP_GATEWAY, "Gateway", framework::TYPE_IP, common::CIpAddress(0))});
    return meta;
}

namespace {
// Evaluated before main, which builds and registers the class; the bool itself is not read.
const bool s_registered = (CIpv4If::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
