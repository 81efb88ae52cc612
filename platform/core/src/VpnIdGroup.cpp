/*
 * Builds the concrete VpnIdGroup metaclass once, with no properties of its own and CScriptable as
 * its parent.
 */
#include "core/VpnIdGroup.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CVpnIdGroup::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "VpnIdGroup", &CScriptable::GetMetaClassStatic(), &framework::CreatePlatformObject<CVpnIdGroup>,
        &framework::DestroyPlatformObject, {});
    return meta;
}

namespace {
// Building at load time registers the class before any object is made.
const bool s_registered = (CVpnIdGroup::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
