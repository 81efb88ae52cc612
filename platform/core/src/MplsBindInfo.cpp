/*
 * Registers the MplsBindInfo meta class under CBindInfo, adding no properties, when the program's
 * static objects are initialised.
 */
#include "core/MplsBindInfo.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CMplsBindInfo::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "MplsBindInfo", &CBindInfo::GetMetaClassStatic(), &framework::CreatePlatformObject<CMplsBindInfo>,
        &framework::DestroyPlatformObject, {});
    return meta;
}

namespace {
// Evaluated before main, which builds and registers the class.
const bool s_registered = (CMplsBindInfo::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
