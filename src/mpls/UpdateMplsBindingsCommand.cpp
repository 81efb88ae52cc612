/*
 * Defines a command that sends the MPLS interfaces in its handle list to their ports in
 * SendInterfaceToGenerator requests. The handles are first grouped by port through the interface
 * map: for each live interface, its session is looked up; for each new session, its router
 * configuration's port is found; and the handle is queued under that port. Then one synchronous
 * request per port carries that port's handles and the partial-update flag. A port whose send
 * fails, or whose reply is not REPLY, is collected by name. DoRun turns any failure into a status
 * naming those ports and throws a command error; the two-argument overload discards the names.
 */
#include "mpls/UpdateMplsBindingsCommand.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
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
        // The names are joined by ", " after one leading blank; for example, two failed ports A
        // and B give "...port(s): A, B".
        for (size_t i = 0; i < failedPorts.size(); ++i)
            text << (i ? ", " : " ") << failedPorts[i];
        SetStatus(text.str());
        // The status and the thrown error carry the same text.
        throw framework::CCommandErrorException(text.str());
    }
    SetStatus("Update Mpls Bindings command is successful");
}

// For callers that do not need the failed port names, such as the wait-for-bindings command after
// a time-out.
bool CUpdateMplsBindingsCommand::UpdateMplsBindings(std::vector<uint32_t> handles, bool updatePartial)
{
    std::vector<std::string> failedPorts;
    return UpdateMplsBindings(handles, updatePartial, failedPorts);
}

bool CUpdateMplsBindingsCommand::UpdateMplsBindings(const std::vector<uint32_t>& handles, bool updatePartial,
                                                    std::vector<std::string>& failedPorts)
{
    // Each port's interfaces in the order given, the ports in the order
    // their first interface came. Many interfaces share a router
    // configuration: it is looked up, and its port found, for its first
    // interface only, as nothing runs during the grouping that could delete it.
    struct PortInterfaces {
        framework::ObjectHandle port;
        std::vector<unsigned> interfaces;
    };
    std::vector<PortInterfaces> ports;
    // Both maps hold an index into ports. slotOfSession lets later interfaces of a session already
    // seen skip the lookup, and slotOfPort merges sessions that share a port into one request.
    std::unordered_map<framework::ObjectHandle, std::size_t> slotOfSession;
    std::unordered_map<framework::ObjectHandle, std::size_t> slotOfPort;
    CMplsInterfaceMapHandler& map = CMplsInterfaceMapHandler::Instance();
    for (const uint32_t handle : handles) {
        // An interface marked deleted counts as gone, as in the interface map.
        if (!FindLiveObject<core::CMplsIf>(handle)) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "UpdateMplsBindings: Invalid interface handle " << handle);
            continue;
        }
        // 0 when the map has no entry (which the look-up logs), and never a key.
        const framework::ObjectHandle sessionHandle = map.FindSessionHandle(handle);
        // Session handle 0 is never inserted, because an unmapped interface leaves before the
        // emplace; each such interface therefore takes the lookup path and is skipped there.
        auto known = slotOfSession.find(sessionHandle);
        if (known == slotOfSession.end()) {
            const framework::CScriptable* found = sessionHandle == 0 ? nullptr : map.FindSession(handle);
            if (!found || !found->IsTypeOf(CRouterConfig::CLASS_ID)) {
                KELVANE_LOG(s_log, framework::LOG_DEBUG,
                            "UpdateMplsBindings: Interface handle " << handle << " not found");
                continue;
            }
            const auto* session = static_cast<const CRouterConfig*>(found);
            const framework::ObjectHandle port = GetMplsInterfacePort(*session).GetObjectHandle();
            // try_emplace offers the next free index, and getting that same index back means the
            // port is new. For example, with two ports already seen, a third port gets slot 2 and
            // a new entry.
            const std::size_t slot = slotOfPort.try_emplace(port, ports.size()).first->second;
            if (slot == ports.size())
                ports.push_back({port, {}});
            known = slotOfSession.emplace(sessionHandle, slot).first;
        }
        ports[known->second].interfaces.push_back(handle);
    }

    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Sending SendInterfaceToGenerator for " << ports.size() << " ports");
    bool ok = true;
    for (const PortInterfaces& entry : ports) {
        // A reply handler or a task that ran during an earlier port's send
        // may have deleted this one.
        const auto* port = FindLiveObject<core::CPort>(entry.port);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        "UpdateMplsBindings: Port handle " << entry.port << " is gone; its interfaces are not sent");
            // A vanished port is neither sent nor listed as failed, so a vanished port by itself
            // never makes the command fail.
            continue;
        }
        std::string name = port->GetName();
        molbus::Message request;
        molbus::Message reply;
        ngc_1_bll::EncodeSendInterfaceToGenerator(request, entry.interfaces, updatePartial, true);
        // A negative result, or a reply of another type, marks only this port as failed; the
        // remaining ports are still sent.
        const int16_t result = core::CRpcManager::Instance().SendSyncMessage(*port, request, reply, 0);
        if (result < 0 || reply.get_msg_type() != molbus::Message::REPLY) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "Failed to send interface to generator on " << name);
            failedPorts.push_back(std::move(name));
            ok = false;
        }
    }
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Sending SendInterfaceToGenerator done");
    return ok;
}

} // namespace zel::kelvane
