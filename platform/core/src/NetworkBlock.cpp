/*
 * Registers three meta classes: the NetworkBlock base under the network endpoint class, and IPv4
 * and IPv6 blocks under it. The two address families share one template that builds the same four
 * properties, differing only in address type and default prefix length. One static flag builds all
 * three before main.
 */
#include "core/NetworkBlock.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

using framework::PlatformProp;

namespace {

// Builds a block class from Block's class and property ids: Address sets the element type of the
// start address list, addressType its declared type and prefixLength its default. Network count
// and address increment both default to 1.
template <class Block, class Address>
const framework::CMetaClass& BuildBlockMeta(const char* name, int addressType, uint8_t prefixLength)
{
    return framework::BuildPlatformMetaClass(
        Block::CLASS_ID, name, &CNetworkBlock::GetMetaClassStatic(), &framework::CreatePlatformObject<Block>,
        &framework::DestroyPlatformObject,
        {PlatformProp::List<Address>(Block::PROP_START_IP_LIST, "StartIpList", addressType),
         PlatformProp::Value<uint8_t>(Block::PROP_PREFIX_LENGTH, "PrefixLength", framework::TYPE_U8, prefixLength),
         PlatformProp::Value<uint32_t>(Block::PROP_NETWORK_COUNT, "NetworkCount", framework::TYPE_U32, 1),
         PlatformProp::Value<uint32_t>(Block::PROP_ADDR_INCREMENT, "AddrIncrement", framework::TYPE_U32, 1)});
}

} // namespace

const framework::CMetaClass& CNetworkBlock::GetMetaClassStatic()
{
    // The base block adds no properties; the start list and counts belong to the address-specific
    // classes.
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "NetworkBlock", &CNetworkEndpoint::GetMetaClassStatic(),
        &framework::CreatePlatformObject<CNetworkBlock>, &framework::DestroyPlatformObject, {});
    return meta;
}

const framework::CMetaClass& CIpv4NetworkBlock::GetMetaClassStatic()
{
    // IPv4 blocks default to prefix length 24, IPv6 blocks below to 64.
    static const framework::CMetaClass& meta =
        BuildBlockMeta<CIpv4NetworkBlock, common::CIpAddress>("Ipv4NetworkBlock", framework::TYPE_IP, 24);
    return meta;
}

const framework::CMetaClass& CIpv6NetworkBlock::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta =
        BuildBlockMeta<CIpv6NetworkBlock, common::CIpv6Address>("Ipv6NetworkBlock", framework::TYPE_IPV6, 64);
    return meta;
}

namespace {
// The base is built first in the comma expression, and each derived builder also reaches
// CNetworkBlock::GetMetaClassStatic, so the parent exists whichever runs first.
const bool s_registered =
    (CNetworkBlock::GetMetaClassStatic(), CIpv4NetworkBlock::GetMetaClassStatic(), CIpv6NetworkBlock::GetMetaClassStatic(),
     true);
} // namespace

} // namespace zel::core
