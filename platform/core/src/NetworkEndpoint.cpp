/*
 * Registers NetworkEndpoint under the scriptable base with the abstract-object factory and a
 * trailing false argument to the builder, as the root class for interfaces and network blocks.
 */
#include "core/NetworkEndpoint.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CNetworkEndpoint::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "NetworkEndpoint", &framework::CScriptable::GetMetaClassStatic(),
        &framework::CreateAbstractPlatformObject, &framework::DestroyPlatformObject, {}, false);
    return meta;
}

namespace {
// Evaluated before main, which builds and registers the class.
const bool s_registered = (CNetworkEndpoint::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
