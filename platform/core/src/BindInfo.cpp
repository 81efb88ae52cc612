/*
 * Builds the abstract BindInfo meta class, derived from CScriptable, once, and forces that at load
 * time through a static initialiser.
 */
#include "core/BindInfo.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CBindInfo::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "BindInfo", &framework::CScriptable::GetMetaClassStatic(), &framework::CreateAbstractPlatformObject,
        &framework::DestroyPlatformObject, {}, false);
    return meta;
}

namespace {
const bool s_registered = (CBindInfo::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
