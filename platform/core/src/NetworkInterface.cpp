/*
 * Registers NetworkInterface under the network endpoint class and EmulatedIf under it. Ipv4If,
 * Ipv6If and MplsIf name EmulatedIf as their parent. It also gives an interface a step to the
 * interface it sits on through the stacked-on relation, which GetNetworkInterfaceStack repeats to
 * walk a whole stack.
 */
#include "core/NetworkInterface.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

using framework::PlatformProp;

const framework::CMetaClass& CNetworkInterface::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "NetworkInterface", &CNetworkEndpoint::GetMetaClassStatic(),
        &framework::CreatePlatformObject<CNetworkInterface>, &framework::DestroyPlatformObject,
        {PlatformProp::Value<uint32_t>(PROP_IF_COUNT_PER_LOWER_IF, "IfCountPerLowerIf", framework::TYPE_U32, 1),
         PlatformProp::Value<uint32_t>(PROP_IF_RECYCLE_COUNT, "IfRecycleCount", framework::TYPE_U32, 0)});
    return meta;
}

// One step along REL_STACKED_ON.
CNetworkInterface* CNetworkInterface::GetStackedOnInterface() const
{
    // GetObject has checked the class: every class of this id derives from this one.
    return static_cast<CNetworkInterface*>(GetObject(CLASS_ID, framework::RelationType(REL_STACKED_ON)));
}

const framework::CMetaClass& CEmulatedIf::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "EmulatedIf", &CNetworkInterface::GetMetaClassStatic(), &framework::CreatePlatformObject<CEmulatedIf>,
        &framework::DestroyPlatformObject,
        {PlatformProp::Value<bool>(PROP_IS_RANGE, "IsRange", framework::TYPE_BOOL, true)});
    return meta;
}

namespace {
// The base is built first, though CEmulatedIf's builder also reaches it.
const bool s_registered = (CNetworkInterface::GetMetaClassStatic(), CEmulatedIf::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
