/*
 * Registers the Host meta class, under the scriptable base and with no properties of its own,
 * during static initialisation.
 */
#include "core/Host.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CHost::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "Host", &CScriptable::GetMetaClassStatic(), &framework::CreatePlatformObject<CHost>,
        &framework::DestroyPlatformObject, {});
    return meta;
}

namespace {
// Evaluated before main, which builds and registers the class; the bool itself is not read.
const bool s_registered = (CHost::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
