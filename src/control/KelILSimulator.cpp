#include "control/KelILSimulator.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/KelProtocolSimulator.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "core/RpcSimulator.h"
#include "frame/FileLogger.h"
#include "framework/Exceptions.h"
#include "ilmsg/Requests.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/Protocols.h"
#include "ilmsg/RoutingTypes.h"
#include "ilmsg/StatsNotifications.h"
#include "ilmsg/WireCodec.h"

namespace zel::kelvane {

namespace {

CFileLogger s_log("vorsand.kelvane");

constexpr int BODY = molbus::Message::BODY;
constexpr const char* ROUTES_FILE = "routes.txt";

using Handler = void (CKelILSimulator::*)(unsigned short, molbus::Message*, void*);

struct Registration {
    const char* name;
    Handler handler;
    unsigned code;
};

constexpr Handler NGC = &CKelILSimulator::NgcMessageHandler;
constexpr Handler PIM = &CKelILSimulator::PimMessageHandler;
constexpr Handler BFD = &CKelILSimulator::BfdMessageHandler;
constexpr Handler NGS = &CKelILSimulator::NgsMessageHandler;
constexpr Handler STP = &CKelILSimulator::StpMessageHandler;

// Every request the simulator answers, by interface, with the code its
// handler receives as user context.
constexpr Registration s_registrations[] = {
    {"ngc_1.DeleteObject", NGC, 4},
    {"ngc_1.ReconfigureStack", NGC, 2},
    {"ngc_1.GetReconfigurationState", NGC, 3},
    {"ngc_1.ResetStackCounters", NGC, 1},
    {"ngc_1.PerformEvent", NGC, 0},
    {"ngc_1.Echo", NGC, 5},
    {"ngc_1.SetInterfaceLibParams", NGC, 6},
    {"ngc_1.GetInterfaceLibParams", NGC, 7},
    {"ngc_1.ConfigInterfaces", NGC, 8},
    {"ngc_1.DeleteInterfaces", NGC, 9},
    {"ngc_1.GetInterfaces", NGC, 10},
    {"ngc_1.UpdateInterfaces", NGC, 11},
    {"ngc_1.SetLogLevel", NGC, 12},
    {"ngc_1.SetLocalLogLevel", NGC, 13},
    {"ngc_1.SetLogRemoteAddress", NGC, 14},
    {"ngc_1.RequestEvtLogNotification", NGC, 15},
    {"ngc_1.DeleteEvtLogNotification", NGC, 16},
    {"ngc_1.StateNotification", NGC, 17},
    {"ngc_1.RequestState", NGC, 18},
    {"ngc_1.StatsNotification", NGC, 19},
    {"ngc_1.RequestStats", NGC, 20},
    {"ngc_1.ControlStack", NGC, 21},
    {"ngc_1.FloodGraceLsa", NGC, 22},
    {"ngc_1.ViewRoutes", NGC, 23},
    {"ngc_1.GetViewRoutesStatus", NGC, 24},
    {"ngc_1.ConfigureBgpObjects", NGC, 26},
    {"ngc_1.ConfigureIsisObjects", NGC, 27},
    {"ngc_1.ConfigureLdpObjects", NGC, 28},
    {"ngc_1.ConfigureOspfObjects", NGC, 29},
    {"ngc_1.ConfigureRipObjects", NGC, 40},
    {"ngc_1.ConfigureRsvpObjects", NGC, 41},
    {"command_2.GetFile", NGC, 25},

    {"PIM_1.DeleteObject", PIM, 35},
    {"PIM_1.ReconfigureStack", PIM, 33},
    {"PIM_1.GetReconfigurationState", PIM, 34},
    {"PIM_1.ResetStackCounters", PIM, 32},
    {"PIM_1.PerformEvent", PIM, 31},
    {"PIM_1.Echo", PIM, 36},
    {"PIM_1.ConfigInterfaces", NGC, 8},
    {"PIM_1.StateNotification", PIM, 38},
    {"PIM_1.StatsNotification", PIM, 39},
    {"PIM_1.ControlStack", PIM, 21},
    {"PIM_1.ConfigurePimObjects", PIM, 37},

    {"BFD_1.DeleteObject", BFD, 46},
    {"BFD_1.ReconfigureStack", BFD, 44},
    {"BFD_1.GetReconfigurationState", BFD, 45},
    {"BFD_1.ResetStackCounters", BFD, 43},
    {"BFD_1.PerformEvent", BFD, 42},
    {"BFD_1.Echo", BFD, 47},
    {"BFD_1.SetInterfaceLibParams", BFD, 48},
    {"BFD_1.GetInterfaceLibParams", BFD, 49},
    {"BFD_1.ConfigInterfaces", BFD, 50},
    {"BFD_1.DeleteInterfaces", BFD, 51},
    {"BFD_1.GetInterfaces", BFD, 52},
    {"BFD_1.UpdateInterfaces", BFD, 53},
    {"BFD_1.SetLogLevel", BFD, 54},
    {"BFD_1.SetLocalLogLevel", BFD, 55},
    {"BFD_1.SetLogRemoteAddress", BFD, 56},
    {"BFD_1.RequestEvtLogNotification", BFD, 57},
    {"BFD_1.DeleteEvtLogNotification", BFD, 58},
    {"BFD_1.StateNotification", BFD, 59},
    {"BFD_1.RequestState", BFD, 60},
    {"BFD_1.StatsNotification", BFD, 61},
    {"BFD_1.RequestStats", BFD, 62},
    {"BFD_1.ControlStack", BFD, 63},
    {"BFD_1.ConfigureBfdObjects", BFD, 64},

    {"ngs_1.DeleteObject", NGS, 69},
    {"ngs_1.ReconfigureStack", NGS, 67},
    {"ngs_1.GetReconfigurationState", NGS, 68},
    {"ngs_1.ResetStackCounters", NGS, 66},
    {"ngs_1.PerformEvent", NGS, 65},
    {"ngs_1.Echo", NGS, 70},
    {"ngs_1.ConfigInterfaces", NGS, 76},
    {"ngs_1.DeleteInterfaces", NGS, 77},
    {"ngs_1.GetInterfaces", NGS, 78},
    {"ngs_1.UpdateInterfaces", NGS, 79},
    {"ngs_1.StateNotification", NGS, 71},
    {"ngs_1.RequestState", NGS, 72},
    {"ngs_1.StatsNotification", NGS, 73},
    {"ngs_1.RequestStats", NGS, 74},
    {"ngs_1.ControlStack", NGS, 75},
    {"ngs_1.ConfigureLacpObjects", NGS, 80},
    {"ngs_1.ConfigureMstpObjects", NGS, 81},

    {"STP_1.DeleteObject", STP, 86},
    {"STP_1.ReconfigureStack", STP, 84},
    {"STP_1.GetReconfigurationState", STP, 85},
    {"STP_1.ResetStackCounters", STP, 83},
    {"STP_1.PerformEvent", STP, 82},
    {"STP_1.Echo", STP, 87},
    {"STP_1.ConfigInterfaces", STP, 93},
    {"STP_1.DeleteInterfaces", STP, 94},
    {"STP_1.GetInterfaces", STP, 95},
    {"STP_1.UpdateInterfaces", STP, 96},
    {"STP_1.StateNotification", STP, 88},
    {"STP_1.RequestState", STP, 89},
    {"STP_1.StatsNotification", STP, 90},
    {"STP_1.RequestStats", STP, 91},
    {"STP_1.ControlStack", STP, 92},
    {"STP_1.ConfigureStpObjects", STP, 97},
};
static_assert(std::size(s_registrations) == 99);

enum class EnumAnswer { PERFORM_EVENT, RECONFIGURATION_STATE, ECHO, INTERFACE_HANDLES, VIEW_ROUTES_COMPLETE, FILE };

/// An answer to a request of one interface: a reconfiguration state names the
/// interface's daemon, an Echo's notifications go out as its state notifications.
struct SpecialAnswer {
    DaemonStack stack;
    unsigned code;
    EnumAnswer answer;
};

using routingtypes_1_bll::Daemon_t;

// The answers that are not a plain "status" = "Success"; only while positive.
constexpr SpecialAnswer s_specialAnswers[] = {
    {NGC_STACK, 0, EnumAnswer::PERFORM_EVENT},
    {BFD_STACK, 42, EnumAnswer::PERFORM_EVENT},
    {NGC_STACK, 3, EnumAnswer::RECONFIGURATION_STATE},
    {PIM_STACK, 34, EnumAnswer::RECONFIGURATION_STATE},
    {BFD_STACK, 45, EnumAnswer::RECONFIGURATION_STATE},
    {NGS_STACK, 68, EnumAnswer::RECONFIGURATION_STATE},
    {STP_STACK, 85, EnumAnswer::RECONFIGURATION_STATE},
    {NGC_STACK, 5, EnumAnswer::ECHO},
    {BFD_STACK, 47, EnumAnswer::ECHO},
    {NGC_STACK, 8, EnumAnswer::INTERFACE_HANDLES},
    {BFD_STACK, 50, EnumAnswer::INTERFACE_HANDLES},
    {NGS_STACK, 76, EnumAnswer::INTERFACE_HANDLES},
    {STP_STACK, 93, EnumAnswer::INTERFACE_HANDLES},
    {NGC_STACK, 24, EnumAnswer::VIEW_ROUTES_COMPLETE},
    {NGC_STACK, 25, EnumAnswer::FILE},
};

const SpecialAnswer* FindSpecialAnswer(unsigned stackIndex, unsigned code)
{
    for (const SpecialAnswer& row : s_specialAnswers)
        if (row.stack == stackIndex && row.code == code)
            return &row;
    return nullptr;
}

void* CodeToContext(unsigned code) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(code)); }
unsigned ContextToCode(void* context) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(context)); }

/// The request name of state notifications, by protocol simulator name:
/// ngc_1's for a name of no protocol.
const char* StateRequestName(const std::string& name)
{
    const Protocol* protocol = FindSimulatedProtocol(name);
    return protocol ? protocol->StateRequestName() : DAEMON_INTERFACES[NGC_STACK].stateNotification;
}

using NamesFn = std::vector<std::string> (*)();

std::vector<std::string> NoNames() { return {}; }
std::vector<std::string> AddressNames() { return {"address"}; }
template <class R> std::vector<std::string> RecordNames() { return MemberNames<R>(); }

template <class R> constexpr NamesFn Names = &RecordNames<R>;

namespace k = kelvane_1_bll;
constexpr NamesFn ROUTING_RESULT = Names<k::RoutingResult_t>;
constexpr NamesFn NGC_SECTION = Names<ngc_1_bll::NgcStatsNotification_t>;
constexpr NamesFn NGS_SECTION = Names<ngs_1_bll::NgsStatsNotification_t>;
constexpr NamesFn BFD_SECTION = Names<BFD_1_bll::BfdStatsNotification_t>;

/// How a statistics notification is laid out for one protocol simulator name:
/// the structs handed to FillRouterStatsMsg, by their member names, and which
/// of them becomes the notification's element.
struct StatsLayout {
    std::string_view name;
    const char* requestName;
    std::array<NamesFn, 8> structs;
    std::size_t count;
    std::size_t element;
};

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
    molbus::Message msg;
    msg.set_msg_type(molbus::Message::REQUEST);
    msg.set_request_name(requestName);
    auto array = std::make_unique<molbus::Tm_array>(molbus::Tm_type::STRUCT);
    array->add_struct(std::move(element));
    msg.add_member_and_own(BODY, member, std::move(array));
    return msg;
}

/// Adds to the reply a handle for each entry of the request's "ifStackList".
void AnswerInterfaceHandles(const molbus::Message& request, molbus::Message& reply)
{
    const molbus::Tm_value* stack = request.find_member(BODY, "ifStackList");
    if (!stack || stack->type() != molbus::Tm_type::ARRAY) {
        KELVANE_LOG(s_log, framework::LOG_ERROR,
                    "Simulated " << request.get_request_name() << " without the array ifStackList failed");
        reply.add_member(BODY, "status", "Failure");
        return;
    }
    const std::size_t count = stack->as_array("ifStackList").size();
    auto handles = std::make_unique<molbus::Tm_array>(molbus::Tm_type::U32);
    handles->reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        handles->add_uint32(static_cast<std::uint32_t>(100 + i));
    reply.add_member_and_own(BODY, "ilHandleList", std::move(handles));
}

/// Creates the empty route file and names it in the reply.
void AnswerFile(molbus::Message& reply)
{
    std::ofstream file(ROUTES_FILE, std::ios::out | std::ios::trunc);
    if (!file) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Simulated route file " << ROUTES_FILE << " could not be created");
        reply.add_member(BODY, "status", "Failure");
        return;
    }
    file.close();
    reply.add_member(BODY, "myFile", ROUTES_FILE, 0u);
}

} // namespace

CKelILSimulator& CKelILSimulator::Instance()
{
    static CKelILSimulator instance;
    return instance;
}

CKelILSimulator::CKelILSimulator() = default;
CKelILSimulator::CKelILSimulator(const CKelILSimulator& other) = default;
CKelILSimulator& CKelILSimulator::operator=(const CKelILSimulator& other) = default;
CKelILSimulator::~CKelILSimulator() = default;

void CKelILSimulator::Initialize()
{
    core::CRpcSimulator* rpcSimulator = core::CRpcSimulator::Instance(true);
    for (const Registration& row : s_registrations) {
        const core::CRpcSimulator::ResponseDelegate delegate(fastdelegate::MakeDelegate(this, row.handler));
        rpcSimulator->AddResponseDelegate(row.name, delegate, CodeToContext(row.code));
    }
    m_isPositive = true;
}

CKelProtocolSimulator& CKelILSimulator::RequireProtocolSimulator() const
{
    ZEL_ASSERT(m_kelProtocolSimulator, "Protocol simulator not set up");
    return *m_kelProtocolSimulator;
}

void CKelILSimulator::AddPort(core::CPort* port) { RequireProtocolSimulator().AddPort(port); }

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
    SaveRouterState(state);
    SendRouterState(0);
}

void CKelILSimulator::SetRouterState(std::uint32_t handle, std::uint16_t state)
{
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
    SendStateNotifications(StateRequestName(RequireProtocolSimulator().GetName()), handle);
}

void CKelILSimulator::SendStateNotifications(const char* requestName, std::uint32_t handle)
{
    CKelProtocolSimulator& simulator = RequireProtocolSimulator();
    for (core::CPort* port : simulator.GetPorts()) {
        molbus::Tm_prenamed_struct entry;
        ClearForRecord<kelvane_1_bll::RoutingResult_t>(entry);
        simulator.FillRouterStateMsg(port, entry, handle);
        const molbus::Message notification = Notification(requestName, "StateNotification", std::move(entry));
        core::CRpcSimulator::Instance(true)->SendNotification(*port, notification);
    }
}

void CKelILSimulator::SendRouterStats(std::uint32_t handle)
{
    CKelProtocolSimulator& simulator = RequireProtocolSimulator();
    const StatsLayout& layout = FindStatsLayout(simulator.GetName());
    for (core::CPort* port : simulator.GetPorts()) {
        std::array<molbus::Tm_prenamed_struct, 8> s;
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
            simulator.FillRouterStatsMsg(port, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], handle);
            break;
        }
        const molbus::Message notification =
            Notification(layout.requestName, "StatsNotification", std::move(s[layout.element]));
        core::CRpcSimulator::Instance(true)->SendNotification(*port, notification);
    }
}

void CKelILSimulator::SendEcho(core::CPort& port)
{
    molbus::Message request;
    molbus::Message reply;
    ngc_1_bll::EncodeEcho(request, "Echo", true);
    core::CRpcManager::Instance().SendSyncMessage(port, request, reply, 0);
}

void CKelILSimulator::NgcMessageHandler(unsigned short, molbus::Message* msg, void* context)
{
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
    if (!m_isPositive) {
        reply.add_member(BODY, "status", "Failure");
        msg = std::move(reply);
        return;
    }
    CKelProtocolSimulator& simulator = RequireProtocolSimulator();
    simulator.SetMessage(&msg);
    const SpecialAnswer* special = FindSpecialAnswer(stackIndex, ContextToCode(context));
    if (!special) {
        reply.add_member(BODY, "status", "Success");
        msg = std::move(reply);
        return;
    }
    switch (special->answer) {
    case EnumAnswer::PERFORM_EVENT:
        simulator.PerformEvent();
        reply.add_member(BODY, "status", "Success");
        break;
    case EnumAnswer::RECONFIGURATION_STATE: {
        // The daemon values are the stack indexes.
        const routingtypes_1_bll::ReconfigurationState_t state{
            .daemon = static_cast<Daemon_t>(special->stack),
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
        SendStateNotifications(DAEMON_INTERFACES[special->stack].stateNotification, 0);
        reply.add_member(BODY, "status", "Success");
        break;
    case EnumAnswer::INTERFACE_HANDLES:
        AnswerInterfaceHandles(msg, reply);
        break;
    case EnumAnswer::VIEW_ROUTES_COMPLETE:
        reply.add_member(BODY, "status", "COMPLETE");
        break;
    case EnumAnswer::FILE:
        AnswerFile(reply);
        break;
    }
    msg = std::move(reply);
}

} // namespace zel::kelvane
