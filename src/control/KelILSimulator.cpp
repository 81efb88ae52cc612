/*
 * Simulates the interface-library daemons behind the RPC simulator. Initialize registers one
 * response delegate per row of a compile-time request table, and each request then reaches Answer,
 * which builds a reply from the row's answer kind and puts it in place of the request. A protocol
 * simulator, set from outside and not owned, supplies PerformEvent and fills the records of state
 * and statistics notifications; these are sent port by port, and each port is looked up again by
 * handle after any call that may remove ports. The protocol simulator's name is kept in a side map
 * keyed by simulator address, so it can still be logged after that simulator is replaced.
 * SetProtocolSimulator must come before any send or router-state call, and before Answer runs
 * while the simulator is positive.
 */
#include "control/KelILSimulator.h"

#include <array>
#include <cstddef>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/KelProtocolSimulator.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "core/RpcSimulator.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/PortGroup.h"
#include "framework/Exceptions.h"
#include "ilmsg/Requests.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/Protocols.h"
#include "ilmsg/RoutingTypes.h"
#include "ilmsg/StatsNotifications.h"
#include "ilmsg/WireCodec.h"
#include "molbus/Exception.h"

namespace zel::kelvane {

namespace {

// One logger shared by every simulator instance in this file; each failure and dropped
// notification below is logged through it.
CFileLogger s_log("vorsand.kelvane");

// Short alias for the message section that every member added below goes into.
constexpr int BODY = molbus::Message::BODY;
// A relative path, so the file is created in the process's current working directory.
constexpr const char* ROUTES_FILE = "routes.txt";

using Handler = void (CKelILSimulator::*)(unsigned short, molbus::Message*, void*);

/// What a request is answered while the simulator is positive: "status" =
/// "Success", or one of the special answers.
enum class EnumAnswer { SUCCESS, PERFORM_EVENT, RECONFIGURATION_STATE, ECHO, INTERFACE_HANDLES, VIEW_ROUTES_COMPLETE, FILE };

/// A request, the interface whose handler answers it (by stack index), the
/// code that handler receives as user context, and its answer.
struct Registration {
    // Full request name as registered with the RPC simulator; the uniqueness check below compares
    // these as string views.
    const char* name;
    // A stack index: HandlerOf turns it into the member function bound as the delegate, and Answer
    // receives the same index back.
    unsigned handler;
    // A value of the class's request-code enumeration, carried to the handler as its void* context
    // by CodeToContext.
    unsigned code;
    // Rows that leave this out are answered with a plain "Success" status.
    EnumAnswer answer = EnumAnswer::SUCCESS;
};

// Short local names for the stack indexes so that every table row fits on one line.
constexpr unsigned NGC = NGC_STACK;
constexpr unsigned PIM = PIM_STACK;
constexpr unsigned BFD = BFD_STACK;
constexpr unsigned NGS = NGS_STACK;
constexpr unsigned STP = STP_STACK;

using C = CKelILSimulator;
using A = EnumAnswer;

// Every request the simulator answers, by interface. A reconfiguration
// state names the daemon of the handler's interface; an Echo's
// notifications go out as that interface's state notifications.
constexpr Registration s_registrations[] = {
    {"ngc_1.DeleteObject", NGC, C::NGC_DELETE_OBJECT},
    {"ngc_1.ReconfigureStack", NGC, C::NGC_RECONFIGURE_STACK},
    {"ngc_1.GetReconfigurationState", NGC, C::NGC_GET_RECONFIGURATION_STATE, A::RECONFIGURATION_STATE},
    {"ngc_1.ResetStackCounters", NGC, C::NGC_RESET_STACK_COUNTERS},
    {"ngc_1.PerformEvent", NGC, C::NGC_PERFORM_EVENT, A::PERFORM_EVENT},
    {"ngc_1.Echo", NGC, C::NGC_ECHO, A::ECHO},
    {"ngc_1.SetInterfaceLibParams", NGC, C::NGC_SET_INTERFACE_LIB_PARAMS},
    {"ngc_1.GetInterfaceLibParams", NGC, C::NGC_GET_INTERFACE_LIB_PARAMS},
    {"ngc_1.ConfigInterfaces", NGC, C::NGC_CONFIG_INTERFACES, A::INTERFACE_HANDLES},
    {"ngc_1.DeleteInterfaces", NGC, C::NGC_DELETE_INTERFACES},
    {"ngc_1.GetInterfaces", NGC, C::NGC_GET_INTERFACES},
    {"ngc_1.UpdateInterfaces", NGC, C::NGC_UPDATE_INTERFACES},
    {"ngc_1.SetLogLevel", NGC, C::NGC_SET_LOG_LEVEL},
    {"ngc_1.SetLocalLogLevel", NGC, C::NGC_SET_LOCAL_LOG_LEVEL},
    {"ngc_1.SetLogRemoteAddress", NGC, C::NGC_SET_LOG_REMOTE_ADDRESS},
    {"ngc_1.RequestEvtLogNotification", NGC, C::NGC_REQUEST_EVT_LOG_NOTIFICATION},
    {"ngc_1.DeleteEvtLogNotification", NGC, C::NGC_DELETE_EVT_LOG_NOTIFICATION},
    {"ngc_1.StateNotification", NGC, C::NGC_STATE_NOTIFICATION},
    {"ngc_1.RequestState", NGC, C::NGC_REQUEST_STATE},
    {"ngc_1.StatsNotification", NGC, C::NGC_STATS_NOTIFICATION},
    {"ngc_1.RequestStats", NGC, C::NGC_REQUEST_STATS},
    {"ngc_1.ControlStack", NGC, C::NGC_CONTROL_STACK},
    {"ngc_1.FloodGraceLsa", NGC, C::NGC_FLOOD_GRACE_LSA},
    {"ngc_1.ViewRoutes", NGC, C::NGC_VIEW_ROUTES},
    {"ngc_1.GetViewRoutesStatus", NGC, C::NGC_GET_VIEW_ROUTES_STATUS, A::VIEW_ROUTES_COMPLETE},
    {"ngc_1.ConfigureBgpObjects", NGC, C::NGC_CONFIGURE_BGP_OBJECTS},
    {"ngc_1.ConfigureIsisObjects", NGC, C::NGC_CONFIGURE_ISIS_OBJECTS},
    {"ngc_1.ConfigureLdpObjects", NGC, C::NGC_CONFIGURE_LDP_OBJECTS},
    {"ngc_1.ConfigureOspfObjects", NGC, C::NGC_CONFIGURE_OSPF_OBJECTS},
    {"ngc_1.ConfigureRipObjects", NGC, C::NGC_CONFIGURE_RIP_OBJECTS},
    {"ngc_1.ConfigureRsvpObjects", NGC, C::NGC_CONFIGURE_RSVP_OBJECTS},

    {"command_2.GetFile", NGC, C::COMMAND_GET_FILE, A::FILE},

    {"PIM_1.DeleteObject", PIM, C::PIM_DELETE_OBJECT},
    {"PIM_1.ReconfigureStack", PIM, C::PIM_RECONFIGURE_STACK},
    {"PIM_1.GetReconfigurationState", PIM, C::PIM_GET_RECONFIGURATION_STATE, A::RECONFIGURATION_STATE},
    {"PIM_1.ResetStackCounters", PIM, C::PIM_RESET_STACK_COUNTERS},
    {"PIM_1.PerformEvent", PIM, C::PIM_PERFORM_EVENT},
    {"PIM_1.Echo", PIM, C::PIM_ECHO},
    {"PIM_1.ConfigInterfaces", NGC, C::PIM_CONFIG_INTERFACES, A::INTERFACE_HANDLES},
    {"PIM_1.StateNotification", PIM, C::PIM_STATE_NOTIFICATION},
    {"PIM_1.StatsNotification", PIM, C::PIM_STATS_NOTIFICATION},
    {"PIM_1.ControlStack", PIM, C::PIM_CONTROL_STACK},
    {"PIM_1.ConfigurePimObjects", PIM, C::PIM_CONFIGURE_PIM_OBJECTS},

    {"BFD_1.DeleteObject", BFD, C::BFD_DELETE_OBJECT},
    {"BFD_1.ReconfigureStack", BFD, C::BFD_RECONFIGURE_STACK},
    {"BFD_1.GetReconfigurationState", BFD, C::BFD_GET_RECONFIGURATION_STATE, A::RECONFIGURATION_STATE},
    {"BFD_1.ResetStackCounters", BFD, C::BFD_RESET_STACK_COUNTERS},
    {"BFD_1.PerformEvent", BFD, C::BFD_PERFORM_EVENT, A::PERFORM_EVENT},
    {"BFD_1.Echo", BFD, C::BFD_ECHO, A::ECHO},
    {"BFD_1.SetInterfaceLibParams", BFD, C::BFD_SET_INTERFACE_LIB_PARAMS},
    {"BFD_1.GetInterfaceLibParams", BFD, C::BFD_GET_INTERFACE_LIB_PARAMS},
    {"BFD_1.ConfigInterfaces", BFD, C::BFD_CONFIG_INTERFACES, A::INTERFACE_HANDLES},
    {"BFD_1.DeleteInterfaces", BFD, C::BFD_DELETE_INTERFACES},
    {"BFD_1.GetInterfaces", BFD, C::BFD_GET_INTERFACES},
    {"BFD_1.UpdateInterfaces", BFD, C::BFD_UPDATE_INTERFACES},
    {"BFD_1.SetLogLevel", BFD, C::BFD_SET_LOG_LEVEL},
    {"BFD_1.SetLocalLogLevel", BFD, C::BFD_SET_LOCAL_LOG_LEVEL},
    {"BFD_1.SetLogRemoteAddress", BFD, C::BFD_SET_LOG_REMOTE_ADDRESS},
    {"BFD_1.RequestEvtLogNotification", BFD, C::BFD_REQUEST_EVT_LOG_NOTIFICATION},
    {"BFD_1.DeleteEvtLogNotification", BFD, C::BFD_DELETE_EVT_LOG_NOTIFICATION},
    {"BFD_1.StateNotification", BFD, C::BFD_STATE_NOTIFICATION},
    {"BFD_1.RequestState", BFD, C::BFD_REQUEST_STATE},
    {"BFD_1.StatsNotification", BFD, C::BFD_STATS_NOTIFICATION},
    {"BFD_1.RequestStats", BFD, C::BFD_REQUEST_STATS},
    {"BFD_1.ControlStack", BFD, C::BFD_CONTROL_STACK},
    {"BFD_1.ConfigureBfdObjects", BFD, C::BFD_CONFIGURE_BFD_OBJECTS},

    {"ngs_1.DeleteObject", NGS, C::NGS_DELETE_OBJECT},
    {"ngs_1.ReconfigureStack", NGS, C::NGS_RECONFIGURE_STACK},
    {"ngs_1.GetReconfigurationState", NGS, C::NGS_GET_RECONFIGURATION_STATE, A::RECONFIGURATION_STATE},
    {"ngs_1.ResetStackCounters", NGS, C::NGS_RESET_STACK_COUNTERS},
    {"ngs_1.PerformEvent", NGS, C::NGS_PERFORM_EVENT},
    {"ngs_1.Echo", NGS, C::NGS_ECHO},
    {"ngs_1.ConfigInterfaces", NGS, C::NGS_CONFIG_INTERFACES, A::INTERFACE_HANDLES},
    {"ngs_1.DeleteInterfaces", NGS, C::NGS_DELETE_INTERFACES},
    {"ngs_1.GetInterfaces", NGS, C::NGS_GET_INTERFACES},
    {"ngs_1.UpdateInterfaces", NGS, C::NGS_UPDATE_INTERFACES},
    {"ngs_1.StateNotification", NGS, C::NGS_STATE_NOTIFICATION},
    {"ngs_1.RequestState", NGS, C::NGS_REQUEST_STATE},
    {"ngs_1.StatsNotification", NGS, C::NGS_STATS_NOTIFICATION},
    {"ngs_1.RequestStats", NGS, C::NGS_REQUEST_STATS},
    {"ngs_1.ControlStack", NGS, C::NGS_CONTROL_STACK},
    {"ngs_1.ConfigureLacpObjects", NGS, C::NGS_CONFIGURE_LACP_OBJECTS},
    {"ngs_1.ConfigureMstpObjects", NGS, C::NGS_CONFIGURE_MSTP_OBJECTS},

    {"STP_1.DeleteObject", STP, C::STP_DELETE_OBJECT},
    {"STP_1.ReconfigureStack", STP, C::STP_RECONFIGURE_STACK},
    {"STP_1.GetReconfigurationState", STP, C::STP_GET_RECONFIGURATION_STATE, A::RECONFIGURATION_STATE},
    {"STP_1.ResetStackCounters", STP, C::STP_RESET_STACK_COUNTERS},
    {"STP_1.PerformEvent", STP, C::STP_PERFORM_EVENT},
    {"STP_1.Echo", STP, C::STP_ECHO},
    {"STP_1.ConfigInterfaces", STP, C::STP_CONFIG_INTERFACES, A::INTERFACE_HANDLES},
    {"STP_1.DeleteInterfaces", STP, C::STP_DELETE_INTERFACES},
    {"STP_1.GetInterfaces", STP, C::STP_GET_INTERFACES},
    {"STP_1.UpdateInterfaces", STP, C::STP_UPDATE_INTERFACES},
    {"STP_1.StateNotification", STP, C::STP_STATE_NOTIFICATION},
    {"STP_1.RequestState", STP, C::STP_REQUEST_STATE},
    {"STP_1.StatsNotification", STP, C::STP_STATS_NOTIFICATION},
    {"STP_1.RequestStats", STP, C::STP_REQUEST_STATS},
    {"STP_1.ControlStack", STP, C::STP_CONTROL_STACK},
    {"STP_1.ConfigureStpObjects", STP, C::STP_CONFIGURE_STP_OBJECTS},
};
/// Every code of EnumRequestCode has its row, and no request name has two:
/// a row dropped or doubled fails here. The enumeration skips the one code
/// between ngc_1's object requests and PIM_1's.
constexpr bool EveryCodeIsRegisteredOnce()
{
    // Walks the codes from NGC_PERFORM_EVENT through STP_CONFIGURE_STP_OBJECTS and requires a row
    // for each one, so adding an enumerator without a row stops the build.
    for (unsigned code = C::NGC_PERFORM_EVENT; code <= C::STP_CONFIGURE_STP_OBJECTS; ++code) {
        // Codes strictly between these two bounds belong to no interface and are not looked for.
        if (code > C::NGC_CONFIGURE_OSPF_OBJECTS && code < C::PIM_PERFORM_EVENT)
            continue;
        bool found = false;
        // Linear scan; it runs only at compile time, so its cost is never paid at run time.
        for (const Registration& row : s_registrations)
            found = found || row.code == code;
        if (!found)
            return false;
    }
    // Compares every pair of distinct rows by name; comparing addresses skips a row matched
    // against itself.
    for (const Registration& a : s_registrations)
        for (const Registration& b : s_registrations)
            if (&a != &b && std::string_view(a.name) == b.name)
                return false;
    // Reached only when both checks pass, which lets the static_assert below accept the table.
    return true;
}
// Evaluated at compile time, so an edit to the table that breaks either rule fails the build.
static_assert(EveryCodeIsRegisteredOnce());

/// The rows a handler answers under one code agree on the answer.
constexpr bool AnswersAgree()
{
    // Guarantees that FindAnswer, which returns the first matching row, gives the same answer as
    // any later row with that handler and code.
    for (const Registration& a : s_registrations)
        for (const Registration& b : s_registrations)
            if (a.handler == b.handler && a.code == b.code && a.answer != b.answer)
                return false;
    return true;
}
static_assert(AnswersAgree());

/// The response delegate of a stack index's interface.
Handler HandlerOf(unsigned stackIndex)
{
    // Any index not listed, STP_STACK among them, falls to the default and gets the STP handler.
    switch (stackIndex) {
    case NGC_STACK:
        return &CKelILSimulator::NgcMessageHandler;
    case PIM_STACK:
        return &CKelILSimulator::PimMessageHandler;
    case BFD_STACK:
        return &CKelILSimulator::BfdMessageHandler;
    case NGS_STACK:
        return &CKelILSimulator::NgsMessageHandler;
    default:
        return &CKelILSimulator::StpMessageHandler;
    }
}

/// The answer of a code given to the handler of an interface; a code the
/// table does not give that handler is answered "Success".
EnumAnswer FindAnswer(unsigned stackIndex, unsigned code)
{
    // First match wins; AnswersAgree ensures any further matches would agree.
    for (const Registration& row : s_registrations)
        if (row.handler == stackIndex && row.code == code)
            return row.answer;
    // Reached, for example, when a code arrives at a handler whose index no row pairs it with.
    return EnumAnswer::SUCCESS;
}

using routingtypes_1_bll::Daemon_t;

// Packs a request code into the pointer-sized user context, avoiding any allocation; ContextToCode
// reverses it, so code 7 goes out as pointer value 7 and comes back as 7.
void* CodeToContext(unsigned code) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(code)); }
// The context's integer value is truncated to unsigned, which holds every code packed by
// CodeToContext.
unsigned ContextToCode(void* context) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(context)); }

/// The request name of state notifications, by protocol simulator name:
/// ngc_1's for a name of no protocol.
const char* StateRequestName(const std::string& name)
{
    // A null result means the name belongs to no simulated protocol.
    const Protocol* protocol = FindSimulatedProtocol(name);
    // Falls back to the state notification name of the NGC interface entry.
    return protocol ? protocol->StateRequestName() : DAEMON_INTERFACES[NGC_STACK].stateNotification;
}

using NamesFn = std::vector<std::string> (*)();

// Yields no names, so a record cleared with it has no members and FirstEmptyMember finds nothing
// missing.
std::vector<std::string> NoNames() { return {}; }
// Three RSVP sections are cleared with this single-member name list.
std::vector<std::string> AddressNames() { return {"address"}; }
// Member names are computed on each call, not stored, because a constexpr table cannot hold
// vectors.
template <class R> std::vector<std::string> RecordNames() { return MemberNames<R>(); }

// A function pointer per record type, which lets the constexpr layout tables below list record
// types.
template <class R> constexpr NamesFn Names = &RecordNames<R>;

namespace k = kelvane_1_bll;
// Shared routing-result section used by almost every layout.
constexpr NamesFn ROUTING_RESULT = Names<k::RoutingResult_t>;
constexpr NamesFn NGC_SECTION = Names<ngc_1_bll::NgcStatsNotification_t>;
constexpr NamesFn NGS_SECTION = Names<ngs_1_bll::NgsStatsNotification_t>;
constexpr NamesFn BFD_SECTION = Names<BFD_1_bll::BfdStatsNotification_t>;

/// How a statistics notification is laid out for one protocol simulator name:
/// the structs handed to FillRouterStatsMsg, by their member names, and which
/// of them becomes the notification's element.
struct StatsLayout {
    // Compared against the protocol simulator's GetName by FindStatsLayout.
    std::string_view name;
    // Becomes the request name of every statistics notification sent for this layout.
    const char* requestName;
    // Up to eight name functions, one per struct handed to FillRouterStatsMsg in argument order;
    // entries past count stay value-initialized and are never called.
    std::array<NamesFn, 8> structs;
    // Selects which FillRouterStatsMsg overload SendRouterStats calls: 2, 3 and 5 have their own
    // case, and any other count takes the eight-struct call.
    std::size_t count;
    // Index into structs of the one record sent; for PIM it is 1, so the PimResults_t record is
    // sent, not the routing result filled first.
    std::size_t element;
};

// Each layout is the argument list of one FillRouterStatsMsg overload; only the element struct
// reaches the wire.
constexpr StatsLayout s_statsLayouts[] = {
    {"BGP", "ngc_1.StatsNotification", {NGC_SECTION, Names<k::BgpResults_t>, ROUTING_RESULT}, 3, 0},
    {"ISIS", "ngc_1.StatsNotification", {NGC_SECTION, Names<k::IsisResults_t>, ROUTING_RESULT}, 3, 0},
    {"OSPFV2", "ngc_1.StatsNotification", {NGC_SECTION, Names<k::Ospfv2Results_t>, ROUTING_RESULT}, 3, 0},
    {"OSPFV3", "ngc_1.StatsNotification", {NGC_SECTION, Names<k::Ospfv3Results_t>, ROUTING_RESULT}, 3, 0},
    {"RIP", "ngc_1.StatsNotification", {NGC_SECTION, Names<k::RipResults_t>, ROUTING_RESULT}, 3, 0},
    {"LDP",
     "ngc_1.StatsNotification",
     {NGC_SECTION, Names<k::LdpResults_t>, Names<k::LdpLspResults_t>, ROUTING_RESULT, ROUTING_RESULT},
     5,
     0},
    {"RSVP",
     "ngc_1.StatsNotification",
     {NGC_SECTION, Names<k::RsvpResults_t>, ROUTING_RESULT, Names<k::RsvpLspResults_t>, &AddressNames, &AddressNames,
      &AddressNames, ROUTING_RESULT},
     8,
     0},
    {"LACP", "ngs_1.StatsNotification", {NGS_SECTION, Names<k::LacpResults_t>, ROUTING_RESULT}, 3, 0},
    {"MSTP", "ngs_1.StatsNotification", {NGS_SECTION, Names<k::MstpResults_t>, ROUTING_RESULT}, 3, 0},
    {"BFD", "BFD_1.StatsNotification", {BFD_SECTION, Names<k::BfdRouterResults_t>, ROUTING_RESULT}, 3, 0},
    {"PIM", "PIM_1.StatsNotification", {ROUTING_RESULT, Names<k::PimResults_t>}, 2, 1},
    {"STP", "STP_1.StatsNotification", {Names<k::MstpResults_t>, Names<k::MstpResults_t>}, 2, 1},
};
/// Any other name: an ngc_1 section with a struct without member names.
constexpr StatsLayout s_otherStatsLayout{"", "ngc_1.StatsNotification", {NGC_SECTION, &NoNames, ROUTING_RESULT}, 3, 0};

// Linear search by exact name; a name matching no entry gets s_otherStatsLayout.
const StatsLayout& FindStatsLayout(const std::string& name)
{
    for (const StatsLayout& layout : s_statsLayouts)
        if (layout.name == name)
            return layout;
    return s_otherStatsLayout;
}

/// A notification (type 0) whose body is the one-element array member that
/// carries its record.
molbus::Message Notification(const char* requestName, const char* member, molbus::Tm_struct element)
{
    // Built afresh for each port, so one port's record is never sent from another.
    molbus::Message msg;
    msg.set_msg_type(molbus::Message::REQUEST);
    msg.set_request_name(requestName);
    // The array is typed STRUCT and holds just this one element.
    auto array = std::make_unique<molbus::Tm_array>(molbus::Tm_type::STRUCT);
    array->add_struct(std::move(element));
    // The message takes ownership of the array, so the unique_ptr is moved in and not used
    // afterwards.
    msg.add_member_and_own(BODY, member, std::move(array));
    return msg;
}

/// The first of the names that the record the protocol simulator filled
/// holds no value for; empty when it filled them all.
std::string FirstEmptyMember(const molbus::Tm_prenamed_struct& record, const std::vector<std::string>& names)
{
    // Names are checked in the order given, so for a routing result the earliest declared member
    // that is absent is the one reported.
    for (const std::string& name : names)
        if (!record.find_member(name))
            return name;
    // Also returned when names is empty, as with the NoNames layout.
    return {};
}

/// What a notification's error names: its record, as the protocol
/// simulator filled it for a handle on a port, and the record's first
/// member without a value. Made before the send, whose receivers may free
/// the port; nothing when every member has its value.
struct FilledRecord {
    // Left empty when nothing is missing, so the string is built only when an error may need it.
    std::string text;
    // Its emptiness is what Send tests to decide whether to rethrow a decoding error unchanged.
    std::string emptyMember;

    FilledRecord(const char* kind, const CKelProtocolSimulator& simulator, std::uint32_t handle,
                 const core::CPort& port, const molbus::Tm_prenamed_struct& record,
                 const std::vector<std::string>& names)
        : emptyMember(FirstEmptyMember(record, names))
    {
        // Example: a state entry missing one member on port "p1" for handle 5 gives the text
        // naming the protocol simulator, handle 5 and port p1.
        if (!emptyMember.empty())
            text = std::string("the ") + kind + " that protocol simulator \"" + simulator.GetName() +
                   "\" filled for handle " + std::to_string(handle) + " on port " + port.GetName();
    }
};

/// Sends a notification from the port. A receiver that cannot read a record
/// the protocol simulator left without a member raises an error that names
/// the record and the member; a notification that reaches no subscription,
/// which the RPC manager drops, is said with its port and the port's group.
void Send(core::CPort& port, const molbus::Message& notification, const FilledRecord& record)
{
    // Taken before sending, because a receiver may delete the port and leave the reference
    // dangling.
    const framework::ObjectHandle handle = port.GetObjectHandle();
    std::size_t reached = 0;
    // A Tm_exception is only rewritten when the record is known to be incomplete; any other
    // exception passes through untouched.
    try {
        reached = core::CRpcSimulator::Instance(true)->SendNotification(port, notification);
    } catch (const molbus::Tm_exception& e) {
        // A complete record means the failure has some other cause, so it is rethrown as it came.
        if (record.emptyMember.empty())
            throw;
        throw framework::CZelLogicError("Cannot read " + record.text + ": it has no " + record.emptyMember + " (" +
                                        e.what() + ")");
    }
    // A nonzero count means at least one subscription got the notification and there is nothing to
    // report.
    if (reached != 0)
        return;
    // The port is looked up again by the saved handle, since the send may have removed it.
    const core::CPort* sender = FindObject<core::CPort>(handle);
    // Without a live port there is no group to find either.
    const core::CPhysicalPortGroup* group = sender ? FindPortGroup(*sender) : nullptr;
    // Only a warning: a notification that nobody subscribed to is not treated as an error.
    KELVANE_LOG(s_log, framework::LOG_WARN,
                notification.get_request_name()
                    << " from port " << (sender ? sender->GetName() : "handle " + std::to_string(handle))
                    << (group ? " of port group " + group->GetName() : std::string(", which has no port group,"))
                    << " reached no subscription: dropped");
}

/// Adds to the reply a handle for each entry of the request's "ifStackList".
void AnswerInterfaceHandles(const molbus::Message& request, molbus::Message& reply)
{
    // The request is read but never changed, so the reply can be built beside it.
    const molbus::Tm_value* stack = request.find_member(BODY, "ifStackList");
    // Missing or of the wrong type is answered the same way: a logged error and a "Failure"
    // status.
    if (!stack || stack->type() != molbus::Tm_type::ARRAY) {
        KELVANE_LOG(s_log, framework::LOG_ERROR,
                    "Simulated " << request.get_request_name() << " without the array ifStackList failed");
        reply.add_member(BODY, "status", "Failure");
        return;
    }
    // Only the number of entries matters; their contents are not inspected.
    const std::size_t count = stack->as_array("ifStackList").size();
    auto handles = std::make_unique<molbus::Tm_array>(molbus::Tm_type::U32);
    handles->reserve(count);
    // Handles count up from 100 in list order, so a three-entry list yields 100, 101 and 102; the
    // same list always yields the same handles.
    for (std::size_t i = 0; i < count; ++i)
        handles->add_uint32(static_cast<std::uint32_t>(100 + i));
    // A successful answer carries only the handle list and adds no "status" member.
    reply.add_member_and_own(BODY, "ilHandleList", std::move(handles));
}

/// Creates the empty route file and names it in the reply.
void AnswerFile(molbus::Message& reply)
{
    // Truncation means an existing file is emptied, so every GetFile answer names an empty file.
    std::ofstream file(ROUTES_FILE, std::ios::out | std::ios::trunc);
    // A file that cannot be opened for writing gives a "Failure" status and no file name in the
    // reply.
    if (!file) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Simulated route file " << ROUTES_FILE << " could not be created");
        reply.add_member(BODY, "status", "Failure");
        return;
    }
    // Closed at once; the file only needs to exist for the requester to fetch.
    file.close();
    reply.add_member(BODY, "myFile", ROUTES_FILE, 0u);
}

/// The name of each simulator's protocol simulator, taken when it is set:
/// the protocol simulator is not owned, and one replaced may be gone by then.
/// Never destroyed, as simulators may outlive this file's statics.
std::map<const CKelILSimulator*, std::string>& ProtocolSimulatorNames()
{
    // Allocated once on first use and deliberately leaked, so destructors of simulators that run
    // during static teardown still find the map.
    static auto* names = new std::map<const CKelILSimulator*, std::string>();
    return *names;
}

} // namespace

CKelILSimulator& CKelILSimulator::Instance()
{
    // Constructed on first call, and that initialization is thread-safe under C++11 rules.
    static CKelILSimulator instance;
    return instance;
}

// The defaulted constructor adds no entry to the name map; the first SetProtocolSimulator does.
CKelILSimulator::CKelILSimulator() = default;

// The protocol simulator pointer is shared, not cloned; the side-map name is copied so the copy
// can log the same name on replacement.
CKelILSimulator::CKelILSimulator(const CKelILSimulator& other)
    : m_isPositive(other.m_isPositive), m_kelProtocolSimulator(other.m_kelProtocolSimulator)
{
    // A source without a name entry leaves the new object without one as well.
    auto& names = ProtocolSimulatorNames();
    if (const auto it = names.find(&other); it != names.end())
        names[this] = it->second;
}

CKelILSimulator& CKelILSimulator::operator=(const CKelILSimulator& other)
{
    // Copies the pointer only; the protocol simulator stays owned elsewhere.
    m_isPositive = other.m_isPositive;
    m_kelProtocolSimulator = other.m_kelProtocolSimulator;
    auto& names = ProtocolSimulatorNames();
    // The name entry follows the source: copied if the source has one, removed otherwise, so it
    // never outlives the pointer it describes.
    if (const auto it = names.find(&other); it != names.end())
        names[this] = it->second;
    else
        names.erase(this);
    return *this;
}

CKelILSimulator::~CKelILSimulator()
{
    // Without this erase the map would keep a key for a dead address, which a later object built
    // at the same address would inherit.
    ProtocolSimulatorNames().erase(this);
}

void CKelILSimulator::Initialize()
{
    core::CRpcSimulator* rpcSimulator = core::CRpcSimulator::Instance(true);
    // Registers every row, including those sharing a handler, each under its own request name and
    // with its own code as context.
    for (const Registration& row : s_registrations) {
        // The delegate is bound to this object, which must outlive its registration with the RPC
        // simulator.
        const core::CRpcSimulator::ResponseDelegate delegate(fastdelegate::MakeDelegate(this, HandlerOf(row.handler)));
        // The context carries the row's code back to the handler, where Answer looks up the answer
        // with it.
        rpcSimulator->AddResponseDelegate(row.name, delegate, CodeToContext(row.code));
    }
    // Set only after every delegate is registered; until then the field keeps whatever value
    // construction or a copy gave it.
    m_isPositive = true;
}

void CKelILSimulator::SetProtocolSimulator(CKelProtocolSimulator* simulator)
{
    auto& names = ProtocolSimulatorNames();
    // Warns only on a real change from one simulator to another, not on the first set, on
    // clearing, or on setting the same one again.
    if (m_kelProtocolSimulator && simulator && simulator != m_kelProtocolSimulator)
        KELVANE_LOG(s_log, framework::LOG_WARN,
                    "Protocol simulator \"" << names[this] << "\" replaced by \"" << simulator->GetName()
                                            << "\": PerformEvent and the records of the simulated daemons' "
                                               "notifications are now its");
    m_kelProtocolSimulator = simulator;
    // Passing null clears both the pointer and the stored name.
    if (simulator)
        names[this] = simulator->GetName();
    else
        names.erase(this);
}

CKelProtocolSimulator& CKelILSimulator::RequireProtocolSimulator() const
{
    // Every forwarding method below goes through here, so a missing protocol simulator is caught
    // before any dereference.
    ZEL_ASSERT(m_kelProtocolSimulator, "Protocol simulator not set up");
    return *m_kelProtocolSimulator;
}

// Hands the port to the protocol simulator, whose live-port handles the send loops later walk.
void CKelILSimulator::AddPort(core::CPort* port) { RequireProtocolSimulator().AddPort(port); }

// The Save overloads only record state in the protocol simulator; nothing is sent until a Set or
// SendRouterState call.
void CKelILSimulator::SaveRouterState(std::uint16_t state) { RequireProtocolSimulator().SaveRouterState(state); }

void CKelILSimulator::SaveRouterState(std::uint32_t handle, std::uint16_t state)
{
    RequireProtocolSimulator().SaveRouterState(handle, state);
}

void CKelILSimulator::SaveRouterStates(std::uint16_t state1, std::uint16_t state2)
{
    RequireProtocolSimulator().SaveRouterStates(state1, state2);
}

void CKelILSimulator::SaveRouterStates(std::uint32_t handle, std::uint16_t state1, std::uint16_t state2)
{
    RequireProtocolSimulator().SaveRouterStates(handle, state1, state2);
}

void CKelILSimulator::SetRouterState(std::uint16_t state)
{
    // Saving first matters: the notifications are filled from the state just saved, with handle 0
    // passed for the overload taking no handle.
    SaveRouterState(state);
    SendRouterState(0);
}

void CKelILSimulator::SetRouterState(std::uint32_t handle, std::uint16_t state)
{
    // Same order as above, but the notifications are filled for this handle alone.
    SaveRouterState(handle, state);
    SendRouterState(handle);
}

void CKelILSimulator::SetRouterStates(std::uint16_t state1, std::uint16_t state2)
{
    SaveRouterStates(state1, state2);
    SendRouterState(0);
}

void CKelILSimulator::SetRouterStates(std::uint32_t handle, std::uint16_t state1, std::uint16_t state2)
{
    SaveRouterStates(handle, state1, state2);
    SendRouterState(handle);
}

void CKelILSimulator::SendRouterState(std::uint32_t handle)
{
    // The request name follows the protocol simulator's name; echo is false, so any send error
    // reaches the caller.
    SendStateNotifications(StateRequestName(RequireProtocolSimulator().GetName()), handle, false);
}

void CKelILSimulator::SendStateNotifications(const char* requestName, std::uint32_t handle, bool echo)
{
    CKelProtocolSimulator& simulator = RequireProtocolSimulator();
    // By handle: a fill operation is the protocol simulator's code and a
    // notification runs its receivers', either of which may delete ports.
    for (const framework::ObjectHandle portHandle : simulator.GetLivePortHandles()) {
        // A handle whose port has gone is skipped, not treated as an error.
        core::CPort* port = simulator.FindLivePort(portHandle);
        if (!port)
            continue;
        molbus::Tm_prenamed_struct entry;
        // Prepares the entry with the routing-result member names before the protocol simulator
        // fills it.
        ClearForRecord<kelvane_1_bll::RoutingResult_t>(entry);
        simulator.FillRouterStateMsg(port, entry, handle);
        // Looked up again because the fill may have deleted this very port.
        port = simulator.FindLivePort(portHandle);
        if (!port)
            continue;
        // Built while the port is still known to be live, since the send below may free it.
        const FilledRecord record("state entry", simulator, handle, *port, entry,
                                  MemberNames<kelvane_1_bll::RoutingResult_t>());
        const molbus::Message notification = Notification(requestName, "StateNotification", std::move(entry));
        if (!echo) {
            // Outside an Echo, a failure on any port stops the loop and propagates; later ports
            // get no notification.
            Send(*port, notification, record);
            continue;
        }
        // An Echo is answered whatever its notifications' receivers make of them.
        try {
            Send(*port, notification, record);
        } catch (const std::bad_alloc&) {
            // Allocation failure is not swallowed even for an Echo, as continuing could only fail
            // again.
            throw;
        } catch (const std::exception& e) {
            // The loop goes on with the next port, so one bad receiver does not stop the others or
            // the Echo's reply.
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Echo: " << e.what());
        }
    }
}

void CKelILSimulator::SendRouterStats(std::uint32_t handle)
{
    CKelProtocolSimulator& simulator = RequireProtocolSimulator();
    // Resolved once for all ports, since it depends only on the protocol simulator's name.
    const StatsLayout& layout = FindStatsLayout(simulator.GetName());
    // By handle, as the state notifications are.
    for (const framework::ObjectHandle portHandle : simulator.GetLivePortHandles()) {
        core::CPort* port = simulator.FindLivePort(portHandle);
        if (!port)
            continue;
        // All eight are constructed, but only the first count are cleared and passed on.
        std::array<molbus::Tm_prenamed_struct, 8> s;
        // Each struct is cleared with its layout's member names before filling; for RSVP that is
        // eight structs, three of them with only "address".
        for (std::size_t i = 0; i < layout.count; ++i)
            s[i].clear(layout.structs[i]());
        switch (layout.count) {
        case 2:
            simulator.FillRouterStatsMsg(port, s[0], s[1], handle);
            break;
        case 3:
            simulator.FillRouterStatsMsg(port, s[0], s[1], s[2], handle);
            break;
        case 5:
            simulator.FillRouterStatsMsg(port, s[0], s[1], s[2], s[3], s[4], handle);
            break;
        default:
            // Reached for count 8 and for any count not listed above.
            simulator.FillRouterStatsMsg(port, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], handle);
            break;
        }
        // Same reasoning as the state path: the fill may have removed the port.
        port = simulator.FindLivePort(portHandle);
        if (!port)
            continue;
        // Checked against the member names of the one struct that is actually sent.
        const FilledRecord record("statistics record", simulator, handle, *port, s[layout.element],
                                  layout.structs[layout.element]());
        const molbus::Message notification =
            Notification(layout.requestName, "StatsNotification", std::move(s[layout.element]));
        Send(*port, notification, record);
    }
}

void CKelILSimulator::SendEcho(core::CPort& port)
{
    molbus::Message request;
    molbus::Message reply;
    // Builds an Echo request that arrives back at an Echo row's handler through the RPC layer.
    ngc_1_bll::EncodeEcho(request, "Echo", true);
    // Synchronous: returns after the reply arrives, and any notifications an Echo answer sends go
    // out before that reply is built.
    core::CRpcManager::Instance().SendSyncMessage(port, request, reply, 0);
}

void CKelILSimulator::NgcMessageHandler(unsigned short, molbus::Message* msg, void* context)
{
    // The first argument is unused; each handler differs from the others only in the stack index
    // it passes on.
    Answer(NGC_STACK, *msg, context);
}

void CKelILSimulator::PimMessageHandler(unsigned short, molbus::Message* msg, void* context)
{
    Answer(PIM_STACK, *msg, context);
}

void CKelILSimulator::BfdMessageHandler(unsigned short, molbus::Message* msg, void* context)
{
    Answer(BFD_STACK, *msg, context);
}

void CKelILSimulator::NgsMessageHandler(unsigned short, molbus::Message* msg, void* context)
{
    Answer(NGS_STACK, *msg, context);
}

void CKelILSimulator::StpMessageHandler(unsigned short, molbus::Message* msg, void* context)
{
    Answer(STP_STACK, *msg, context);
}

void CKelILSimulator::Answer(unsigned stackIndex, molbus::Message& msg, void* context)
{
    // Built apart from the request, which the protocol simulator and the
    // answers read, and given to it at the end: a handler that throws leaves
    // the request as it came.
    molbus::Message reply;
    reply.set_msg_type(molbus::Message::REPLY);
    // A simulator that is not positive answers every request with "Failure" and never consults the
    // protocol simulator, so none needs to be set.
    if (!m_isPositive) {
        reply.add_member(BODY, "status", "Failure");
        msg = std::move(reply);
        return;
    }
    CKelProtocolSimulator& simulator = RequireProtocolSimulator();
    // Gives the protocol simulator the request before PerformEvent or any fill reads it.
    simulator.SetMessage(&msg);
    // The context decodes back to the row's code; a pair not in the table is answered "Success".
    switch (FindAnswer(stackIndex, ContextToCode(context))) {
    case EnumAnswer::SUCCESS:
        reply.add_member(BODY, "status", "Success");
        break;
    case EnumAnswer::PERFORM_EVENT:
        // Runs before the reply is built, so an exception here leaves the request unchanged and no
        // reply is produced.
        simulator.PerformEvent();
        reply.add_member(BODY, "status", "Success");
        break;
    case EnumAnswer::RECONFIGURATION_STATE: {
        // The daemon values are the stack indexes.
        const routingtypes_1_bll::ReconfigurationState_t state{
            .daemon = static_cast<Daemon_t>(stackIndex),
            .daemonState = routingtypes_1_bll::ReconfigurationDaemonState_t::FINISHED,
        };
        auto status = std::make_unique<molbus::Tm_struct>();
        WriteRecord(state, *status);
        reply.add_member_and_own(BODY, "status", std::move(status));
        break;
    }
    case EnumAnswer::ECHO:
        // The notifications take the state path's form (type 0, array
        // "StateNotification"); the sender then gets a reply, not its request.
        SendStateNotifications(DAEMON_INTERFACES[stackIndex].stateNotification, 0, true);
        reply.add_member(BODY, "status", "Success");
        break;
    case EnumAnswer::INTERFACE_HANDLES:
        AnswerInterfaceHandles(msg, reply);
        break;
    case EnumAnswer::VIEW_ROUTES_COMPLETE:
        // The route view always reports complete, and at once.
        reply.add_member(BODY, "status", "COMPLETE");
        break;
    case EnumAnswer::FILE:
        AnswerFile(reply);
        break;
    }
    // The reply replaces the request in the caller's message object, which is how the RPC
    // simulator sees the answer.
    msg = std::move(reply);
}

} // namespace zel::kelvane
