#include "mpls/UpdateMplsBindingsCommand.h"

#include <sstream>
#include <unordered_map>
#include <utility>

#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "frame/FileLogger.h"
#include "frame/MetaClassBuilder.h"
#include "framework/Exceptions.h"
#include "ilmsg/Requests.h"
#include "model/RouterConfig.h"
#include "molbus/Message.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "mpls/MplsInterfacePort.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

constexpr PropRow s_props[] = {
    {.id = CUpdateMplsBindingsCommand::PROP_INTERFACE_LIST, .name = "InterfaceList", .type = PT::Handle, .def = "0",
     .displayName = "Interface Handle List", .minOccurs = 0, .maxOccurs = UNBOUNDED,
     .description = "Routing interface whose MPLS label bindings are to be updated."},
    {.id = CUpdateMplsBindingsCommand::PROP_UPDATE_PARTIAL, .name = "UpdatePartial", .type = PT::Bool, .def = "false",
     .displayName = "Update Partially Resolved Interfaces",
     .description = "Whether partially resolved interfaces are to be updated."},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CUpdateMplsBindingsCommand, framework::CCommand, s_def)

void CUpdateMplsBindingsCommand::DoRun()
{
    const std::vector<uint32_t> handles = GetConstInterfaceList().GetValues();
    std::vector<std::string> failedPorts;
    if (!UpdateMplsBindings(handles, GetUpdatePartial(), failedPorts)) {
        std::ostringstream text;
        text << "Update Mpls Bindings failed on port(s):";
        for (size_t i = 0; i < failedPorts.size(); ++i)
            text << (i ? ", " : " ") << failedPorts[i];
        SetStatus(text.str());
        throw framework::CCommandErrorException(text.str());
    }
    SetStatus("Update Mpls Bindings command is successful");
}

bool CUpdateMplsBindingsCommand::UpdateMplsBindings(std::vector<uint32_t> handles, bool updatePartial)
{
    std::vector<std::string> failedPorts;
    return UpdateMplsBindings(handles, updatePartial, failedPorts);
}

bool CUpdateMplsBindingsCommand::UpdateMplsBindings(const std::vector<uint32_t>& handles, bool updatePartial,
                                                    std::vector<std::string>& failedPorts)
{
    // Ports in the order their first interface came, each found again by its slot there.
    std::vector<std::pair<core::CPort*, std::vector<unsigned>>> byPort;
    std::unordered_map<const core::CPort*, size_t> slotOf;
    for (uint32_t handle : handles) {
        if (!framework::CHandleRegistry::Instance().FindT<core::CMplsIf>(handle)) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "UpdateMplsBindings: Invalid interface handle " << handle);
            continue;
        }
        const auto* session = dynamic_cast<const CRouterConfig*>(CMplsInterfaceMapHandler::Instance().FindSession(handle));
        if (!session) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "UpdateMplsBindings: Interface handle " << handle << " not found");
            continue;
        }
        core::CPort* port = &GetMplsInterfacePort(*session);
        const auto [slot, isNew] = slotOf.try_emplace(port, byPort.size());
        if (isNew)
            byPort.emplace_back(port, std::vector<unsigned>());
        byPort[slot->second].second.push_back(handle);
    }

    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Sending SendInterfaceToGenerator for " << byPort.size() << " ports");
    bool ok = true;
    for (const auto& [port, portHandles] : byPort) {
        molbus::Message request;
        molbus::Message reply;
        ngc_1_bll::EncodeSendInterfaceToGenerator(request, portHandles, updatePartial, true);
        const int16_t result = core::CRpcManager::Instance().SendSyncMessage(*port, request, reply, 0);
        if (result < 0 || reply.get_msg_type() != molbus::Message::REPLY) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "Failed to send interface to generator on " << port->GetName());
            failedPorts.push_back(port->GetName());
            ok = false;
        }
    }
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Sending SendInterfaceToGenerator done");
    return ok;
}

} // namespace zel::kelvane
