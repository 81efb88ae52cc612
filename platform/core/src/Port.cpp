#include "core/Port.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

using framework::PlatformProp;

const framework::CMetaClass& CPort::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "Port", &CScriptable::GetMetaClassStatic(), &framework::CreatePlatformObject<CPort>,
        &framework::DestroyPlatformObject,
        {PlatformProp::Value<std::string>(PROP_LOCATION, "Location", framework::TYPE_STRING, "//127.0.0.1/1/1"),
         PlatformProp::Value<bool>(PROP_ONLINE, "Online", framework::TYPE_BOOL, false)});
    return meta;
}

namespace {
const bool s_registered = (CPort::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
