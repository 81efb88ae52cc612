/*
 * Registers ProtocolConfig as an abstract class under the scriptable base and gives it the network
 * interfaces it uses as its endpoints.
 */
#include "core/ProtocolConfig.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CProtocolConfig::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "ProtocolConfig", &CScriptable::GetMetaClassStatic(), &framework::CreateAbstractPlatformObject,
        &framework::DestroyPlatformObject, {}, false);
    return meta;
}

void CProtocolConfig::GetAssociatedEndpoints(framework::ScriptableVec& endpoints) const
{
    // Endpoints are the network interface objects related through REL_USES_IF.
    GetObjects(endpoints, CORE_NetworkInterface, framework::RelationType(REL_USES_IF));
}

namespace {
const bool s_registered = (CProtocolConfig::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
