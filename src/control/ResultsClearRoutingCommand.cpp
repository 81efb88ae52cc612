/*
 * Defines the Clear Routing Results command, whose one multi-valued ProtocolList property names
 * the protocols to clear. A run logs the names, turns them into protocol bits and walks every
 * online port of the active project. For each port it sends every chosen stack's reset-counters
 * request synchronously. The first port that fails stops the walk, and the command sets a failure
 * status and throws; otherwise it sets a success status and marks a flap.
 */
#include "control/ResultsClearRoutingCommand.h"

#include <sstream>

#include "control/ProtocolConfigHandler.h"
#include "control/StackInterface.h"
#include "core/CoreTypes.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "frame/CommandMarkerHelper.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "framework/Exceptions.h"
#include "ilmsg/Protocols.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("user.Routing");

constexpr PropRow s_props[] = {
    {.id = CResultsClearRoutingCommand::PROP_PROTOCOL_LIST, .name = "ProtocolList", .type = PT::String, .def = "",
     .displayName = "List of Protocol Names",
     .minOccurs = 1, .maxOccurs = UNBOUNDED, .description = "Routing Protocols whose results are to be cleared."},
};

constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .displayName = "Clear Routing Results", .sequenceable = true,
            .commandDescription = "Clears Routing Protocol Results.", .commandCategory = "Routing"},
    .props = s_props,
};

/// The interfaces that reset counters, in the order they are asked.
constexpr DaemonStack s_resetOrder[] = {NGC_STACK, PIM_STACK, STP_STACK, NGS_STACK, BFD_STACK};

} // namespace

KELVANE_DEFINE_META_CLASS(CResultsClearRoutingCommand, framework::CCommand, s_def)

void CResultsClearRoutingCommand::DoRun()
{
    // With names Bgp and Ospf the log line reads "Clearing Routing Results ( Bgp Ospf )"; an empty
    // list gives "Clearing Routing Results ( )".
    std::vector<std::string> names(GetProtocolList().begin(), GetProtocolList().end());
    std::ostringstream text;
    text << "Clearing Routing Results ( ";
    for (const std::string& name : names)
        text << name << ' ';
    text << ")";
    KELVANE_LOG(s_log, framework::LOG_INFO, text.str());
    // The status is set before the throw, so the command carries the failure text as well as the
    // exception.
    if (!ResetRoutingResults(names)) {
        SetStatus("Failed to clear routing results");
        throw framework::CCommandErrorException("Failed to clear routing results");
    }
    SetStatus("Clear Routing Results is successful");
    CCommandMarkerHelper::Instance().MarkFlapBegin(this, "Clear Routing Results done");
}

// Ports are gathered first and then looked up one by one by handle, since resetting one port may
// free another. Offline ports are skipped. The first port that fails returns false and leaves
// later ports untouched.
bool CResultsClearRoutingCommand::ResetRoutingResults(std::vector<std::string>& protocolNames)
{
    const uint32_t bits = CProtocolConfigHandler::Instance().GetProtocolBits(protocolNames);
    framework::ScriptableVec entries;
    framework::CProject::GetCurrentActiveInstance()->GetObjects(entries, core::CPort::CLASS_ID);
    for (const framework::ObjectHandle handle : HandlesOf(entries)) {
        const auto* port = FindLiveObject<const core::CPort>(handle);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        "Port handle " << handle << " was deleted while results were cleared; skipped");
            continue;
        }
        if (!port->GetOnline())
            continue;
        if (!ResetRoutingResults(*port, bits))
            return false;
    }
    return true;
}

bool CResultsClearRoutingCommand::ResetRoutingResults(const core::CPort& port, uint32_t bits)
{
    molbus::Message request;
    molbus::Message reply;
    const std::vector<unsigned> entityIds;
    const framework::ObjectHandle handle = port.GetObjectHandle();
    const core::CPort* live = &port;
    bool ok = true;
    for (const DaemonStack stack : s_resetOrder) {
        // A stack is asked when the bits include its reset bit, or when every protocol was chosen;
        // with ALL_PROTOCOL_BITS all five stacks are asked, in s_resetOrder's order.
        if (!(bits & ResetCountersBits(stack)) && bits != ALL_PROTOCOL_BITS)
            continue;
        if (!live) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        "Port handle " << handle << " was deleted while its counters were reset");
            // Further stacks are not asked, but the verdict so far is kept, so a port that
            // vanished after only successful sends still counts as reset.
            break;
        }
        FindStackInterface(stack)->encodeResetStackCounters(request, bits, true, entityIds, false);
        // Any failed request fails the port, also when a later one succeeds.
        if (core::CRpcManager::Instance().SendSyncMessage(*live, request, reply, 0) < 0)
            ok = false;
        // The daemon's answer may have freed the port.
        live = FindLiveObject<const core::CPort>(handle);
    }
    return ok;
}

} // namespace zel::kelvane
