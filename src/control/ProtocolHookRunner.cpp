/*
 * Drives one protocol hook over a list of configuration handles. The handle list is copied,
 * resolved into objects of the protocol configuration class, and turned back into handles. Each
 * handle is looked up again just before its hook runs, so a configuration deleted by an earlier
 * hook is skipped rather than used.
 */
#include "control/ProtocolHookRunner.h"

#include "core/CoreTypes.h"
#include "core/ProtocolConfig.h"
#include "frame/CommandMarkerHelper.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Exceptions.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.routing.kelvane");

} // namespace

void RunProtocolHook(framework::CCommand& command, const framework::CollectionProperty<uint32_t>& protocolList,
                     const char* flapName, bool (core::CProtocolConfig::*hook)(), const char* errorText)
{
    const framework::HandleVec handles(protocolList.begin(), protocolList.end());
    CCommandMarkerHelper::Instance().MarkFlapBegin(&command, flapName);
    framework::ScriptableVec objects;
    framework::CCommand::ProcessInputHandleVec(core::CProtocolConfig::CLASS_ID, handles, objects);
    // A configuration's hook sends to its daemons.
    const framework::HandleVec configs = HandlesOf(objects);
    for (const framework::ObjectHandle handle : configs) {
        // The object is looked up on each pass, not kept from the resolve, because a previous
        // hook's daemon traffic may have freed it.
        framework::CScriptable* object = FindLiveObject<framework::CScriptable>(handle);
        if (!object) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        flapName << ": protocol config " << handle << " was deleted during the command; skipped");
            continue;
        }
        auto* proto =
            object->IsTypeOf(core::CProtocolConfig::CLASS_ID) ? static_cast<core::CProtocolConfig*>(object) : nullptr;
        ZEL_ASSERT(proto, errorText);
        (proto->*hook)();
    }
}

} // namespace zel::kelvane
