#include "mpls/MplsInterfaceMapHandler.h"

#include "frame/FileLogger.h"
#include "framework/Exceptions.h"
#include "framework/Scriptable.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {

namespace {
CFileLogger s_log("vorsand.kelvane.mpls");
} // namespace

CMplsInterfaceMapHandler& CMplsInterfaceMapHandler::Instance()
{
    static CMplsInterfaceMapHandler instance;
    return instance;
}

CMplsInterfaceMapHandler::~CMplsInterfaceMapHandler()
{
    m_instanceMap.clear();
}

bool CMplsInterfaceMapHandler::InsertInstanceMapEntry(std::uint32_t handle, framework::CScriptable* instance)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "Inserting instance map for mpls if: " << handle << " --> " << instance->GetName());
    framework::CScriptable* session = instance;
    if (!instance->IsTypeOf(CRouterConfig::CLASS_ID)) {
        session = instance->GetParent();
        if (!session || !session->IsTypeOf(CRouterConfig::CLASS_ID))
            throw framework::CZelLogicError(framework::FormatAssertion(
                "Invalid mpls instance", "instance->GetParent()->IsTypeOf(KELVANE_RouterConfig) == true", __FILE__,
                __LINE__));
    }
    return m_instanceMap.emplace(handle, InstanceMapEntry{instance, session, 0, 0, false}).second;
}

bool CMplsInterfaceMapHandler::EraseInstanceMapEntry(std::uint32_t handle)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Erasing instance map for mpls if: " << handle);
    return m_instanceMap.erase(handle) != 0;
}

const CMplsInterfaceMapHandler::InstanceMapEntry* CMplsInterfaceMapHandler::FindEntry(std::uint32_t handle) const
{
    const auto it = m_instanceMap.find(handle);
    if (it != m_instanceMap.end())
        return &it->second;
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "No interface handle " << handle << " found in map.");
    return nullptr;
}

framework::CScriptable* CMplsInterfaceMapHandler::FindSession(std::uint32_t handle)
{
    const InstanceMapEntry* entry = FindEntry(handle);
    return entry ? entry->session : nullptr;
}

} // namespace zel::kelvane
