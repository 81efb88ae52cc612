/*
 * Registers the Port meta class with a location string and an online flag that defaults to false.
 * The destructor removes the port's notification state from the RPC manager.
 */
#include "core/Port.h"

#include "core/RpcManager.h"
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

CPort::~CPort()
{
    // Drops the port's registrations and any armed registration failures, keyed by its handle, so
    // none outlive the port.
    CRpcManager::Instance().ForgetPort(GetObjectHandle());
}

namespace {
const bool s_registered = (CPort::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
