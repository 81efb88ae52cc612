#include "mpls/UpdateMplsBindingsCommand.h"

#include <sstream>
#include <utility>

#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "frame/ClassCast.h"
#include "frame/FileLogger.h"
#include "frame/MetaClassBuilder.h"
#include "frame/SparseHandleIndex.h"
#include "framework/Exceptions.h"
#include "ilmsg/Requests.h"
#include "model/RouterConfig.h"
#include "molbus/Message.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "mpls/MplsInterfacePort.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

/// Handles looked ahead for the interface objects to read.
constexpr size_t PREFETCH_AHEAD = 8;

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
    // Ports in the order their first interface came, and the slot there of
    // each interface's port (NONE for an interface left out). Many
    // interfaces share a router configuration: it is looked up, and its port
    // found, for its first interface only; the others find its slot by the
    // configuration's handle. Nothing runs meanwhile that could delete it.
    std::vector<core::CPort*> ports;
    std::vector<uint32_t> slots(handles.size(), CSparseHandleIndex::NONE);
    CSparseHandleIndex slotOfSession;
    CSparseHandleIndex slotOfPort;
    const framework::CHandleRegistry& registry = framework::CHandleRegistry::Instance();
    CMplsInterfaceMapHandler& map = CMplsInterfaceMapHandler::Instance();
    for (size_t i = 0; i < handles.size(); ++i) {
        const uint32_t handle = handles[i];
        // The class check reads each interface object, and handles given in
        // any order lie far apart: one asked for a few handles ahead is in
        // the cache when its turn comes.
        if (i + PREFETCH_AHEAD < handles.size())
            __builtin_prefetch(registry.Find(handles[i + PREFETCH_AHEAD]));
        if (!ClassCast<core::CMplsIf>(registry.Find(handle))) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "UpdateMplsBindings: Invalid interface handle " << handle);
            continue;
        }
        const framework::ObjectHandle sessionHandle = map.FindSessionHandle(handle);
        uint32_t slot = sessionHandle == 0 ? CSparseHandleIndex::NONE : slotOfSession.Find(sessionHandle);
        if (slot == CSparseHandleIndex::NONE) {
            const auto* session = sessionHandle == 0 ? nullptr : ClassCast<const CRouterConfig>(map.FindSession(handle));
            if (!session) {
                KELVANE_LOG(s_log, framework::LOG_DEBUG, "UpdateMplsBindings: Interface handle " << handle << " not found");
                continue;
            }
            core::CPort* port = &GetMplsInterfacePort(*session);
            slot = slotOfPort.Find(port->GetObjectHandle());
            if (slot == CSparseHandleIndex::NONE) {
                slot = static_cast<uint32_t>(ports.size());
                ports.push_back(port);
                slotOfPort.Set(port->GetObjectHandle(), slot);
            }
            slotOfSession.Set(sessionHandle, slot);
        }
        slots[i] = slot;
    }

    // Each port's interfaces in the order given, one after another in one
    // array: a counting sort by slot.
    std::vector<uint32_t> ends(ports.size() + 1, 0);
    for (uint32_t slot : slots)
        if (slot != CSparseHandleIndex::NONE)
            ++ends[slot + 1];
    for (size_t p = 0; p < ports.size(); ++p)
        ends[p + 1] += ends[p];
    std::vector<unsigned> grouped(ends.back());
    {
        std::vector<uint32_t> next(ends.begin(), ends.end() - 1);
        for (size_t i = 0; i < handles.size(); ++i)
            if (slots[i] != CSparseHandleIndex::NONE)
                grouped[next[slots[i]]++] = handles[i];
    }

    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Sending SendInterfaceToGenerator for " << ports.size() << " ports");
    bool ok = true;
    std::vector<unsigned> portHandles;
    // One request and one reply for every port: the encoder clears the body
    // it fills, and the reply is cleared before each send.
    molbus::Message request;
    molbus::Message reply;
    for (size_t p = 0; p < ports.size(); ++p) {
        core::CPort* port = ports[p];
        portHandles.assign(grouped.begin() + ends[p], grouped.begin() + ends[p + 1]);
        ngc_1_bll::EncodeSendInterfaceToGenerator(request, portHandles, updatePartial, true);
        reply.clear();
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
