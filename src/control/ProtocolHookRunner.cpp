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
    for (framework::CScriptable* object : objects) {
        auto* proto = dynamic_cast<core::CProtocolConfig*>(object);
        ZEL_ASSERT(proto, errorText);
        (proto->*hook)();
    }
}

} // namespace zel::kelvane
