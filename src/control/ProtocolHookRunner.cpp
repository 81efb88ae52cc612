#include "control/ProtocolHookRunner.h"

#include "core/CoreTypes.h"
#include "frame/CommandMarkerHelper.h"
#include "framework/Exceptions.h"

namespace zel::kelvane {

void RunProtocolHook(framework::CCommand& command, const framework::CollectionProperty<uint32_t>& protocolList,
                     const char* flapName, bool (core::CProtocolConfig::*hook)(), const char* errorText)
{
    const framework::HandleVec handles(protocolList.begin(), protocolList.end());
    CCommandMarkerHelper::Instance().MarkFlapBegin(&command, flapName);
    framework::ScriptableVec objects;
    framework::CCommand::ProcessInputHandleVec(core::CORE_ProtocolConfig, handles, objects);
    // The meta class of an object that was a protocol configuration: another
    // object of that meta class is of the same class or derived from it, so
    // only the first of each run of them pays for the dynamic cast.
    const framework::CMetaClass* castMeta = nullptr;
    for (framework::CScriptable* object : objects) {
        core::CProtocolConfig* proto = nullptr;
        if (&object->GetMetaClass() == castMeta) {
            proto = static_cast<core::CProtocolConfig*>(object);
        } else {
            proto = dynamic_cast<core::CProtocolConfig*>(object);
            if (proto)
                castMeta = &object->GetMetaClass();
        }
        ZEL_ASSERT(proto, errorText);
        (proto->*hook)();
    }
}

} // namespace zel::kelvane
