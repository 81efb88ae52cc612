/*
 * Keeps one protocol state subscription and one statistics subscription per physical port group
 * and daemon, and routes the notifications they deliver. Each register call merges a protocol flag
 * into the group's flag and records the flag on the port. The subscription is changed only when no
 * other port of the group already carries that flag. Statistics are subscribed at once. State
 * takes two calls: SetRegisterStateResult marks the group pending, and RegisterStateResult then
 * subscribes for every daemon listed for the port. Delegates bound in the constructor lead
 * incoming messages to CollectProtocolState or CollectProtocolResult. These decode them and hand
 * them to ParseState, which updates router configurations, or to ParseResult, which calls result
 * delegates registered by flag through the tables below.
 */
#include "control/AsyncResultManager.h"

#include "control/StackInterface.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/RpcManager.h"
#include "frame/FileLogger.h"
#include "frame/PortGroup.h"
#include "framework/Exceptions.h"
#include "framework/TaskManager.h"
#include "model/RouterConfig.h"

#include <set>
#include <span>
#include <string>

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.common.kelvane");

// Both intervals are passed as the update interval of the notification request: 1000 ms for state
// subscriptions and 3000 ms for statistics subscriptions.
constexpr unsigned short STATE_UPDATE_INTERVAL_MS = 1000;
constexpr unsigned short STATS_UPDATE_INTERVAL_MS = 3000;
// When a stats registration for NGS_STACK has this bit in its group flag, RegisterStatsResult
// subscribes with STP_STACK instead.
constexpr unsigned STP_STATS_BIT = 0x400;

// Returns the port's group, which keys every per-group map; it differs from FindStatePortGroup
// only in its error texts.
const core::CPhysicalPortGroup& FindStatsPortGroup(const core::CPort& port)
{
    return GetPortGroup(port, "Invalid physical port while registering for stats result.",
                         "Invalid port group while registering for stats result.");
}

const core::CPhysicalPortGroup& FindStatePortGroup(const core::CPort& port)
{
    return GetPortGroup(port, "Invalid physical port while registering for state result.",
                         "Invalid port group while registering for state result.");
}

/// The ports of the group's physical ports, in the group's order.
std::vector<core::CPort*> GroupPorts(const core::CPhysicalPortGroup& group)
{
    // The physical ports are gathered as parent-child children of the group, and each is mapped to
    // its linked port.
    framework::ScriptableVec physicalPorts;
    group.GetObjects(physicalPorts, core::CPhysicalPort::CLASS_ID, framework::RelationType::ParentChild());
    std::vector<core::CPort*> ports;
    for (framework::CScriptable* physical : physicalPorts) {
        auto* port = dynamic_cast<core::CPort*>(
            physical->GetObject(core::CPort::CLASS_ID, framework::RelationType(core::REL_PHYSICAL_PORT)));
        // A physical port with no linked CPort is skipped, so the result can be shorter than the
        // group.
        if (port)
            ports.push_back(port);
    }
    return ports;
}

} // namespace

// A function-local static, built on the first call; the notification callbacks reach the handler
// through it.
CProtocolAsyncResultsHandler& CProtocolAsyncResultsHandler::Instance()
{
    static CProtocolAsyncResultsHandler instance;
    return instance;
}

CProtocolAsyncResultsHandler::CProtocolAsyncResultsHandler()
{
    // Each daemon index gets one state delegate and one stats delegate bound to this object, and
    // Subscribe passes the one for its index to the RPC manager.
    for (unsigned i = 0; i < DAEMON_COUNT; ++i) {
        m_stateNotifyDelegates[i] += fastdelegate::MakeDelegate(this, &CProtocolAsyncResultsHandler::CollectProtocolState);
        m_statsNotifyDelegates[i] += fastdelegate::MakeDelegate(this, &CProtocolAsyncResultsHandler::CollectProtocolResult);
    }
}

CProtocolAsyncResultsHandler::~CProtocolAsyncResultsHandler() = default;

// Returns the group's accumulated state flag, or 0 when the port's group has never been registered
// for state.
unsigned CProtocolAsyncResultsHandler::GetResultProtocolFlag(core::CPort* port)
{
    const core::CPhysicalPortGroup& group =
        GetPortGroup(*port, "Invalid physical port while getting results protocol flag.",
                     "Invalid port group while getting results protocol flag.");
    const auto it = m_portGroupStateResultProtocolFlagMap.find(&group);
    return it == m_portGroupStateResultProtocolFlagMap.end() ? 0 : it->second;
}

// True when some other port of the group has every bit of flag in its recorded flag. Ports are
// told apart by object handle. Example: port B has 0x3 recorded and port A asks about 0x1; 0x3 &
// 0x1 == 0x1, so the result is true.
bool CProtocolAsyncResultsHandler::OtherPortCarries(const core::CPhysicalPortGroup& group, const core::CPort& port,
                                                    const std::map<const core::CPort*, unsigned>& portFlags,
                                                    unsigned flag) const
{
    for (const core::CPort* other : GroupPorts(group)) {
        if (other->GetObjectHandle() == port.GetObjectHandle())
            continue;
        const auto it = portFlags.find(other);
        if (it != portFlags.end() && (it->second & flag) == flag)
            return true;
    }
    return false;
}

void CProtocolAsyncResultsHandler::Cancel(bool state, unsigned daemonIndex, const Registration& registration)
{
    // Ids of zero or below mean no registration was made, so there is nothing to cancel.
    if (registration.id <= 0)
        return;
    // A port deleted since it registered took its messenger with it.
    const auto* port = framework::CHandleRegistry::Instance().FindT<core::CPort>(registration.portHandle);
    if (!port)
        return;
    // Without a stack interface for the index no delete request can be encoded, and the
    // registration is dropped silently.
    const StackInterface* iface = FindStackInterface(daemonIndex);
    if (!iface)
        return;
    // The delete request carries the registration id and goes through the port it was registered
    // on.
    molbus::Message request;
    if (state)
        iface->encodeDeleteStateNotification(request, static_cast<unsigned>(registration.id), true);
    else
        iface->encodeDeleteStatsNotification(request, static_cast<unsigned>(registration.id), true);
    core::CRpcManager::Instance().DeregisterForNotification(*port, request, registration.id);
}

void CProtocolAsyncResultsHandler::Subscribe(bool state, GroupKey group, unsigned daemonIndex, const core::CPort& port,
                                             unsigned protocolList)
{
    const StackInterface* iface = FindStackInterface(daemonIndex);
    if (!iface)
        return;
    // operator[] creates the group's entry on first use, with an empty set of daemon
    // registrations.
    DaemonRegistrations& registrations = (state ? m_stateRegistrations : m_statsRegistrations)[group];
    // The group holds one subscription per daemon: the earlier one would
    // deliver every notification a second time.
    const auto previous = registrations.find(daemonIndex);
    if (previous != registrations.end()) {
        // The registration is copied before the erase, because the erase invalidates the iterator.
        const Registration old = previous->second;
        registrations.erase(previous);
        Cancel(state, daemonIndex, old);
    }
    molbus::Message request;
    if (state)
        iface->encodeRequestStateNotification(request, 0, STATE_UPDATE_INTERVAL_MS, protocolList, true);
    else
        iface->encodeRequestStatsNotification(request, 0, STATS_UPDATE_INTERVAL_MS, protocolList, true);
    int id = 0;
    // The port pointer is the user context that CollectProtocolState and CollectProtocolResult
    // cast back to a const CPort. The const_cast only fits the parameter type.
    core::CRpcManager::Instance().RegisterForNotification(
        port, request, state ? iface->stateNotification : iface->statsNotification,
        state ? m_stateNotifyDelegates[daemonIndex] : m_statsNotifyDelegates[daemonIndex],
        const_cast<core::CPort*>(&port), &id, core::CRpcManager::NotificationRatePolicy::GetDefaultPolicy());
    // Only a positive id is recorded. A failed registration leaves no entry, and the earlier one
    // has already been erased, so no Cancel is tried for it later.
    if (id > 0)
        registrations[daemonIndex] = Registration{port.GetObjectHandle(), id};
}

// Example: the group flag is 0x1 and flag is 0x8 with enable. newFlag becomes 0x9, the port
// records 0x9, and unless another port carries 0x8 the group is subscribed again with list 0x9.
// Disabling it later gives 0x9 & ~0x8 = 0x1.
void CProtocolAsyncResultsHandler::RegisterStatsResult(unsigned flag, unsigned daemonIndex, core::CPort* port,
                                                       bool enable)
{
    const core::CPhysicalPortGroup& pg = FindStatsPortGroup(*port);
    // try_emplace with 0 creates the group's flag on the first registration and leaves an existing
    // one as it is.
    auto fit = m_portGroupStatsResultProtocolFlagMap.try_emplace(&pg, 0).first;
    ZEL_ASSERT(fit != m_portGroupStatsResultProtocolFlagMap.end(),
               "Could not find portGroupStatsResultProtocolFlag while registering for state results.");
    const unsigned oldFlag = fit->second;
    const unsigned newFlag = enable ? (oldFlag | flag) : (oldFlag & ~flag);
    // The port's record is written before the no-change return, so a port joining a group that
    // already carries the flag is still recorded for OtherPortCarries.
    m_portStatsResultProtocolFlagMap[port] = newFlag;
    if (newFlag == oldFlag)
        return;
    // The same check applies to a disable: while another port still carries the flag, the group
    // flag and its subscription stay as they are.
    if (OtherPortCarries(pg, *port, m_portStatsResultProtocolFlagMap, flag))
        return;
    fit->second = newFlag;
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "Register for protocol stats notification on " << port->GetName() << " request flag " << newFlag);
    unsigned index = daemonIndex;
    // Only the subscription index is redirected. The flag and the group map stay keyed the same
    // way.
    if (index == NGS_STACK && (newFlag & STP_STATS_BIT))
        index = STP_STACK;
    // Subscribe replaces any stats subscription the group already has for this index.
    Subscribe(false, &pg, index, *port, newFlag);
}

// Works like RegisterStatsResult but defers the subscription: it records the daemon index for the
// port and marks the group pending for RegisterStateResult.
void CProtocolAsyncResultsHandler::SetRegisterStateResult(unsigned flag, unsigned daemonIndex, core::CPort* port,
                                                          bool enable)
{
    const core::CPhysicalPortGroup& pg = FindStatePortGroup(*port);
    auto dit = m_portDaemonMap.try_emplace(port).first;
    ZEL_ASSERT(dit != m_portDaemonMap.end(), "Cannot find daemon list");
    // Sorting and then calling unique drops duplicates. Example: [3,1] plus 1 gives [3,1,1], then
    // [1,1,3] after sorting, then [1,3].
    std::list<int> daemons = dit->second;
    daemons.push_back(static_cast<int>(daemonIndex));
    daemons.sort();
    daemons.unique();
    dit->second = daemons;

    auto fit = m_portGroupStateResultProtocolFlagMap.try_emplace(&pg, 0).first;
    ZEL_ASSERT(fit != m_portGroupStateResultProtocolFlagMap.end(),
               "Could not find portGroupStateResultProtocolFlag while registering for state results.");
    const unsigned oldFlag = fit->second;
    const unsigned newFlag = enable ? (oldFlag | flag) : (oldFlag & ~flag);
    m_portStateResultProtocolFlagMap[port] = newFlag;
    if (newFlag == oldFlag)
        return;
    // A pending mark left by an earlier change is dropped, since another port already carries the
    // flag for the group.
    if (OtherPortCarries(pg, *port, m_portStateResultProtocolFlagMap, flag)) {
        m_portGroupStateRegistrationPending.erase(&pg);
        return;
    }
    m_portGroupStateRegistrationPending[&pg] = true;
    fit->second = newFlag;
}

// Must follow SetRegisterStateResult for the group. Without a pending mark it only records the
// port, and m_stateRegisteredPorts is what UnregisterForResultNotification asserts on.
void CProtocolAsyncResultsHandler::RegisterStateResult(core::CPort* port)
{
    const core::CPhysicalPortGroup& pg = FindStatePortGroup(*port);
    m_stateRegisteredPorts.insert(port);
    const auto pending = m_portGroupStateRegistrationPending.find(&pg);
    if (pending == m_portGroupStateRegistrationPending.end() || !pending->second)
        return;
    // The daemon list is checked before the pending mark goes, so a port
    // without one leaves the subscription due for the next port of its group.
    const auto dit = m_portDaemonMap.find(port);
    ZEL_ASSERT((dit != m_portDaemonMap.end()), "Cannot find daemon map on to register for state.");
    const std::list<int> daemonList = dit->second;
    ZEL_ASSERT(!daemonList.empty(), "No daemons found on port" + port->GetName());
    // Removing the mark first means only one port of the group triggers the subscriptions for a
    // given change.
    m_portGroupStateRegistrationPending.erase(pending);
    const auto fit = m_portGroupStateResultProtocolFlagMap.find(&pg);
    ZEL_ASSERT(fit != m_portGroupStateResultProtocolFlagMap.end(),
               "Could not find portGroupStateResultProtocolFlag while registering for state results.");
    const unsigned groupFlag = fit->second;
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "Register for protocol state notification on " << port->GetName() << " request flag " << groupFlag);
    // Each listed daemon gets its own subscription with the group flag, replacing any earlier one
    // for that daemon; negative indices are skipped.
    for (int index : daemonList) {
        if (index >= 0)
            Subscribe(true, &pg, static_cast<unsigned>(index), *port, groupFlag);
    }
}

// Every path shown returns true. While another port of a multi-port group is online, nothing is
// torn down, because the group's ports share their subscriptions.
bool CProtocolAsyncResultsHandler::UnregisterForResultNotification(const core::CPort* port)
{
    const core::CPhysicalPortGroup& pg = FindStatsPortGroup(*port);
    KELVANE_LOG(s_log, framework::LOG_INFO, "Unregister for protocol state/stats notification on port "
                                                << port->GetName());
    const std::vector<core::CPort*> groupPorts = GroupPorts(pg);
    if (groupPorts.size() > 1) {
        for (const core::CPort* other : groupPorts) {
            // Here ports are compared by pointer, while OtherPortCarries compares object handles.
            if (other != port && other->GetOnline())
                return true;
        }
    }
    const auto dit = m_portDaemonMap.find(port);
    ZEL_ASSERT((dit != m_portDaemonMap.end()), "Cannot find daemon map on to register for state.");
    const std::list<int> daemonList = dit->second;
    ZEL_ASSERT(!daemonList.empty(), "No daemons found on port" + port->GetName());
    const auto iter = m_stateRegisteredPorts.find(port);
    ZEL_ASSERT(iter != m_stateRegisteredPorts.end(), "Port not found while unregistering for state results.");

    // operator[] yields an empty set for a group that was never subscribed. The erases that follow
    // leave the group with no entry, so the registration-id getters return empty maps afterwards.
    const DaemonRegistrations stateRegistrations = std::move(m_stateRegistrations[&pg]);
    const DaemonRegistrations statsRegistrations = std::move(m_statsRegistrations[&pg]);
    m_stateRegistrations.erase(&pg);
    m_statsRegistrations.erase(&pg);
    if (!stateRegistrations.empty() || !statsRegistrations.empty()) {
        KELVANE_LOG(s_log, framework::LOG_INFO, "Unregister for protocol state notification on " << port->GetName());
        // Walks every daemon index and cancels the state and stats registrations present for it.
        for (unsigned index = 0; index < DAEMON_COUNT; ++index) {
            if (const auto it = stateRegistrations.find(index); it != stateRegistrations.end())
                Cancel(true, index, it->second);
            if (const auto it = statsRegistrations.find(index); it != statsRegistrations.end())
                Cancel(false, index, it->second);
        }
    }
    // Group flags are set to 0 rather than erased, so the next registration starts from 0 and
    // GetResultProtocolFlag reports 0.
    if (auto it = m_portGroupStateResultProtocolFlagMap.find(&pg); it != m_portGroupStateResultProtocolFlagMap.end())
        it->second = 0;
    if (auto it = m_portGroupStatsResultProtocolFlagMap.find(&pg); it != m_portGroupStatsResultProtocolFlagMap.end())
        it->second = 0;
    // Every port of the group: a stale flag of another port would keep the
    // group from being subscribed again.
    for (const core::CPort* member : groupPorts) {
        if (auto it = m_portStateResultProtocolFlagMap.find(member); it != m_portStateResultProtocolFlagMap.end())
            it->second = 0;
        if (auto it = m_portStatsResultProtocolFlagMap.find(member); it != m_portStatsResultProtocolFlagMap.end())
            it->second = 0;
    }
    // Without the mark, RegisterStateResult will not subscribe until SetRegisterStateResult marks
    // the group again. The port's daemon list and m_stateRegisteredPorts are kept.
    m_portGroupStateRegistrationPending.erase(&pg);
    return true;
}

void CProtocolAsyncResultsHandler::RegisterAsyncResultHandler(int flag, ResultDelegate resultDelegate)
{
    // try_emplace keeps the first delegate registered for a flag; a later registration with the
    // same flag is ignored.
    m_resultDelegateMap.try_emplace(flag, std::move(resultDelegate));
}

// Maps each daemon index to its registration id, or returns an empty map when the group has no
// entry.
std::map<unsigned, int> CProtocolAsyncResultsHandler::IdsOf(const std::map<GroupKey, DaemonRegistrations>& map,
                                                           GroupKey group)
{
    std::map<unsigned, int> ids;
    const auto it = map.find(group);
    if (it != map.end()) {
        for (const auto& [index, registration] : it->second)
            ids[index] = registration.id;
    }
    return ids;
}

std::map<unsigned, int> CProtocolAsyncResultsHandler::GetStateRegistrationIds(const core::CPort* port) const
{
    // Keyed by the port's group, so every port of one group returns the same ids.
    return IdsOf(m_stateRegistrations, &FindStatePortGroup(*port));
}

std::map<unsigned, int> CProtocolAsyncResultsHandler::GetStatsRegistrationIds(const core::CPort* port) const
{
    return IdsOf(m_statsRegistrations, &FindStatsPortGroup(*port));
}

// ---- State notifications --------------------------------------------------

namespace {

// ParseState skips a configuration whose object state makes this true.
bool IsDeletedState(int state)
{
    return state == 2 || state == 4;
}

/// The sending port serves the configuration when it is the configuration's
/// port or shares its physical port group: the ports of a group share one
/// state subscription, made through the first of them (RegisterStateResult).
bool BelongsToPort(const CRouterConfig& config, const core::CPort& port)
{
    const framework::CScriptable* parent = config.GetParent();
    if (parent == &port)
        return true;
    const auto* ownPort = dynamic_cast<const core::CPort*>(parent);
    // A router parent stands for the port it is affiliated with.
    if (const auto* router = dynamic_cast<const core::CRouter*>(parent))
        ownPort = router->GetAffiliatedPort();
    // A parent that is neither a port nor a router with an affiliated port serves no port.
    if (!ownPort)
        return false;
    if (ownPort == &port)
        return true;
    // Both ports must resolve to a group and to the same one; a port with no group only matches
    // itself.
    const core::CPhysicalPortGroup* group = FindPortGroup(port);
    return group && group == FindPortGroup(*ownPort);
}

} // namespace

// The first argument is unused. The user context is the port passed to RegisterForNotification in
// Subscribe.
void CProtocolAsyncResultsHandler::CollectProtocolState(unsigned short, molbus::Message* msg, void* userContext)
{
    if (!msg) {
        if (!userContext)
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid userContext. ProtocolState ignored.");
        else
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid protocol state notification");
        return;
    }
    // Only message type 0 is accepted as a notification.
    if (msg->get_msg_type() != 0) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid protocol state notification");
        return;
    }
    const std::string setName = msg->get_message_set_name();
    // A set name that is not a daemon interface is dropped without a log entry.
    if (!IsDaemonInterface(setName))
        return;
    // Without the port there is no telling whose configurations the entries name.
    if (!userContext) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid userContext. ProtocolState ignored.");
        return;
    }
    std::vector<kelvane_1_bll::RoutingResult_t> entries;
    kelvane_1_bll::DecodeStateNotification(*msg, entries);
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "Received " << setName << ".StateNotification of size " << entries.size());
    // Entries are handed on together with the sending port, so ParseState can check which
    // configurations that port serves.
    Instance().ParseState(entries, *static_cast<const core::CPort*>(userContext));
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "Finished processing " << setName << ".StateNotification of size " << entries.size());
}

void CProtocolAsyncResultsHandler::ParseState(const std::vector<kelvane_1_bll::RoutingResult_t>& entries,
                                              const core::CPort& port)
{
    for (const kelvane_1_bll::RoutingResult_t& entry : entries) {
        // Each entry names its target by handle; a handle no longer registered is skipped with a
        // warning.
        framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(entry.BllHandle);
        if (!object) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Received state for invalid router.");
            continue;
        }
        // The handle may name a child of the configuration, so its parent is tried next.
        auto* config = dynamic_cast<CRouterConfig*>(object);
        if (!config) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "Router not found, check if parent is the router.");
            config = dynamic_cast<CRouterConfig*>(object->GetParent());
        }
        // This test comes before the null check, so an entry with no states logs this warning even
        // when no configuration was found.
        if (entry.States.empty()) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "No states found while parsing state vector.");
            continue;
        }
        if (!config) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Invalid Router config while parsing Router state result.");
            continue;
        }
        if (IsDeletedState(config->GetObjectState())) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Received state for deleted router");
            continue;
        }
        if (!BelongsToPort(*config, port)) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Received state for router " << config->GetName()
                                                        << " from port " << port.GetName()
                                                        << ", which does not serve it.");
            continue;
        }
        // Only entries that pass every check above update their configuration.
        config->UpdateRouterState(entry.States);
    }
    KELVANE_LOG(s_log, framework::LOG_INFO, "Completed updating state results");
}

// ---- Statistics notifications ---------------------------------------------

namespace {

using ResultDelegateMap = std::map<int, CProtocolAsyncResultsHandler::ResultDelegate>;

/// What one ParseResult call hands every delegate.
struct DispatchContext {
    const ResultDelegateMap& delegates;
    ProtocolResultVecStruct working; ///< every delegate of the call gets this one copy
    framework::CScriptableCreator creator;
    double timeStamp;

    /// Calls the flag's delegate; false (and the error text logged) when there is none.
    bool Call(int flag, const char* errorText)
    {
        const auto it = delegates.find(flag);
        if (it == delegates.end()) {
            KELVANE_LOG(s_log, framework::LOG_ERROR, errorText);
            return false;
        }
        // The call runs on a copy, so a change to the map made during the call does not affect the
        // delegate being run.
        const CProtocolAsyncResultsHandler::ResultDelegate resultDelegate = it->second;
        resultDelegate(working, creator, timeStamp);
        return true;
    }
};

/// A delegate that deleted objects of a section are also reported to.
struct DeletedTarget {
    // The targets' flags also go into the section's marks, so a later plain row with the same flag
    // is skipped.
    int flag;
    const char* debugText; ///< logged before the call, or null
    const char* errorText;
};

/// One kind of result of a section's element. A row with targets is the
/// deleted-objects row: it calls each target once and has its own mark.
template <class Element>
struct StatsRow {
    // Tests whether an element has this row's kind of result. Rows with targets call their
    // targets' flags, and their own flag of 0 is not used.
    bool (*has)(const Element&);
    int flag;
    const char* debugText;
    const char* errorText;
    std::span<const DeletedTarget> targets = {};
};

template <class Element>
struct StatsSection {
    const char* headerText;
    const char* closingText; ///< null: none
    std::span<const StatsRow<Element>> rows;
};

// Builds a captureless lambda that converts to the row's function pointer; the row applies when
// the member is non-empty.
#define KELVANE_HAS(ELEMENT, MEMBER) [](const ELEMENT& e) { return !e.MEMBER.empty(); }

using NgcElement = ngc_1_bll::NgcStatsNotification_t;
using NgsElement = ngs_1_bll::NgsStatsNotification_t;
using BfdElement = BFD_1_bll::BfdStatsNotification_t;

// Deleted NGC objects go to both of these delegates, whose flags match the LDP LSP and RSVP LSP
// rows below.
constexpr DeletedTarget s_ngcDeleted[] = {
    {0x100000, "Check Delete LDP LSP results.", "Unable to find results delegate for LDP LSP result"},
    {0x80000, "Check Delete RSVP LSP results.", "Unable to find results delegate for RSVP LSP result"},
};

// Within one element, rows are tried in this order, so the deleted-objects row runs before the LSP
// rows that share its target flags.
constexpr StatsRow<NgcElement> s_ngcRows[] = {
    {KELVANE_HAS(NgcElement, bgpResults), 0x1, "Received BGP results.", "Unable to find results delegate for BGP result"},
    {KELVANE_HAS(NgcElement, isisResults), 0x8, "Received ISIS results.",
     "Unable to find results delegate for ISIS result"},
    {KELVANE_HAS(NgcElement, ospfv2Results), 0x2, "Received OSPFv2 results.",
     "Unable to find results delegate for OSPFv2 result"},
    {KELVANE_HAS(NgcElement, ospfv3Results), 0x80, "Received OSPFv3 results.",
     "Unable to find results delegate for OSPFv3 result"},
    {KELVANE_HAS(NgcElement, ldpResults), 0x20, "Received LDP results.", "Unable to find results delegate for LDP result"},
    {KELVANE_HAS(NgcElement, deletedObjects), 0, "Received Delete NGC LSP results.", nullptr, s_ngcDeleted},
    {KELVANE_HAS(NgcElement, ldpLspResults), 0x100000, "Received LDP LSP results.",
     "Unable to find results delegate for LDP LSP result"},
    {KELVANE_HAS(NgcElement, rsvpResults), 0x10, "Received RSVP results.",
     "Unable to find results delegate for RSVP result"},
    {KELVANE_HAS(NgcElement, rsvpLspResults), 0x80000, "Received RSVP Lsp results.",
     "Unable to find results delegate for RSVP Lsp result"},
    {KELVANE_HAS(NgcElement, ripResults), 0x44, "Received RIP results.", "Unable to find results delegate for RIP result"},
};

// The MSTP row shares its flag with s_stpSection, so one delegate can be called from both sections
// in a single ParseResult.
constexpr StatsRow<NgsElement> s_ngsRows[] = {
    {KELVANE_HAS(NgsElement, lacpResults), 0x40000, "Received LACP results.",
     "Unable to find results delegate for LACP result"},
    {KELVANE_HAS(NgsElement, mstpResults), 0x10400, "Received MSTP results.",
     "Unable to find results delegate for MSTP result"},
};

constexpr DeletedTarget s_bfdDeleted[] = {
    {0x400000, nullptr, "Unable to find results delegate for BFD ipv4 delete session results"},
    {0x800000, nullptr, "Unable to find results delegate for BFD ipv6 delete session results"},
};

constexpr StatsRow<BfdElement> s_bfdRows[] = {
    {KELVANE_HAS(BfdElement, bfdRouterResults), 0x200000, "Received BFD results.",
     "Unable to find results delegate for BFD result"},
    {KELVANE_HAS(BfdElement, deletedObjects), 0, "Received Delete BFD Session results.", nullptr, s_bfdDeleted},
    {KELVANE_HAS(BfdElement, bfdIpv4SessionResults), 0x400000, "Received BFD IPv4 Session results.",
     "Unable to find results delegate for BFD IPv4 Session result"},
    {KELVANE_HAS(BfdElement, bfdIpv6SessionResults), 0x800000, "Received BFD IPv6 Session results.",
     "Unable to find results delegate for BFD IPv6 Session result"},
};

#undef KELVANE_HAS

// The NGS section has no closing text, so nothing is logged after it.
constexpr StatsSection<NgcElement> s_ngcSection{"Received StatsNotification for NGC daemon Stats of size ",
                                                "Completed updating NGC stats results", s_ngcRows};
constexpr StatsSection<NgsElement> s_ngsSection{"Received StatsNotification for NGS deamone Stats of size ", nullptr,
                                                s_ngsRows};
constexpr StatsSection<BfdElement> s_bfdSection{"Received StatsNotification for BFD Stats of size ",
                                                "Completed updating BFD stats results", s_bfdRows};

/// A section of several elements: each flag's delegate is called at most
/// once, on the first element that carries its kind of result.
template <class Element>
void DispatchSection(DispatchContext& context, const std::vector<Element>& elements,
                     const StatsSection<Element>& section)
{
    if (elements.empty())
        return;
    KELVANE_LOG(s_log, framework::LOG_INFO, section.headerText << elements.size());
    std::set<int> marks;
    bool deletedMark = false;
    for (const Element& element : elements) {
        for (const StatsRow<Element>& row : section.rows) {
            if (!row.has(element))
                continue;
            if (row.targets.empty()) {
                if (marks.count(row.flag))
                    continue;
                KELVANE_LOG(s_log, framework::LOG_DEBUG, row.debugText);
                // The mark is set only on a successful call, so a missing delegate is looked up
                // again for the next element.
                if (context.Call(row.flag, row.errorText))
                    marks.insert(row.flag);
                continue;
            }
            // The deleted-objects row runs once per section, after its first call that reaches any
            // target.
            if (deletedMark)
                continue;
            KELVANE_LOG(s_log, framework::LOG_DEBUG, row.debugText);
            for (const DeletedTarget& target : row.targets) {
                if (target.debugText)
                    KELVANE_LOG(s_log, framework::LOG_DEBUG, target.debugText);
                // One target succeeding is enough to set deletedMark, even when the other target
                // has no delegate.
                if (context.Call(target.flag, target.errorText)) {
                    deletedMark = true;
                    marks.insert(target.flag);
                }
            }
        }
    }
    if (section.closingText)
        KELVANE_LOG(s_log, framework::LOG_INFO, section.closingText);
}

/// A section of plain records: one delegate call for the whole section.
struct PlainSection {
    const char* headerText;
    int flag;
    const char* debugText;
    const char* errorText;
    const char* closingText;
};

constexpr PlainSection s_pimSection{"Received StatsNotification for PIM Stats of size ", 0x100,
                                    "Received PIM results.", "Unable to find results delegate for PIM result",
                                    "Completed updating PIM stats results"};
constexpr PlainSection s_stpSection{"Received StatsNotification for STP Stats of size ", 0x10400,
                                    "Received STP results.", "Unable to find results delegate for STP result",
                                    "Completed updating STP stats results"};

// Makes one delegate call however many records there are; the count only goes into the log.
void DispatchPlainSection(DispatchContext& context, size_t count, const PlainSection& section)
{
    if (count == 0)
        return;
    KELVANE_LOG(s_log, framework::LOG_INFO, section.headerText << count);
    KELVANE_LOG(s_log, framework::LOG_DEBUG, section.debugText);
    context.Call(section.flag, section.errorText);
    KELVANE_LOG(s_log, framework::LOG_INFO, section.closingText);
}

/// How one interface's statistics notification is decoded and logged.
struct StatsInterface {
    // Matched exactly against the message set name; decode fills one vector of the bundle and
    // returns its size.
    const char* name;
    int receivedLevel;
    const char* receivedText;
    const char* finishedText;
    bool finishedWithCount;
    size_t (*decode)(const molbus::Message&, ProtocolResultVecStruct&);
};

// Runs the decoder into one vector and returns how many records it now holds.
template <class Vec, class Decoder>
size_t DecodeInto(const molbus::Message& msg, Vec& out, Decoder decoder)
{
    decoder(msg, out);
    return out.size();
}

// Entries are tried in order and the first name match handles the message.
const StatsInterface s_statsInterfaces[] = {
    {DaemonInterfaceName(NGC_STACK), framework::LOG_DEBUG, "Received ncg_1.StatsNotification of size ",
     "Finished processing ngc_1.StatsNotification", false,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) {
         return DecodeInto(m, r.NgcResultVec, &ngc_1_bll::DecodeStatsNotification);
     }},
    {DaemonInterfaceName(NGS_STACK), framework::LOG_INFO, "Received ngs_1.StatsNotification of size ",
     "Finished processing ngs_1.StatsNotification of size ", true,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) {
         return DecodeInto(m, r.NgsResultVec, &ngs_1_bll::DecodeStatsNotification);
     }},
    {DaemonInterfaceName(STP_STACK), framework::LOG_INFO, "Received STP_1.StatsNotification of size ",
     "Finished processing STP_1.StatsNotification of size ", true,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) {
         return DecodeInto(m, r.StpResultVec, &STP_1_bll::DecodeStatsNotification);
     }},
    {DaemonInterfaceName(PIM_STACK), framework::LOG_INFO, "Received PIM_1.StatsNotification of size ",
     "Finished processing PIM_1.StatsNotification of size ", true,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) {
         return DecodeInto(m, r.PimResultVec, &PIM_1_bll::DecodeStatsNotification);
     }},
    {DaemonInterfaceName(BFD_STACK), framework::LOG_INFO, "Received BFD_1.StatsNotification of size ",
     "Finished processing BFD_1.StatsNotification of size ", true,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) {
         return DecodeInto(m, r.BfdResultVec, &BFD_1_bll::DecodeStatsNotification);
     }},
};

} // namespace

// Validates the message the same way CollectProtocolState does. A set name matching no table entry
// is dropped without a log entry.
void CProtocolAsyncResultsHandler::CollectProtocolResult(unsigned short, molbus::Message* msg, void* userContext)
{
    if (!msg) {
        if (!userContext)
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid userContext. ProtocolResult ignored.");
        else
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid protocol stats notification");
        return;
    }
    if (msg->get_msg_type() != 0) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid protocol stats notification");
        return;
    }
    const std::string setName = msg->get_message_set_name();
    for (const StatsInterface& iface : s_statsInterfaces) {
        if (setName != iface.name)
            continue;
        if (!userContext) {
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid userContext. ProtocolResult ignored.");
            return;
        }
        // A fresh bundle per message: only the matched interface's vector is filled, so
        // ParseResult dispatches only that section.
        ProtocolResultVecStruct results;
        const size_t count = iface.decode(*msg, results);
        KELVANE_LOG(s_log, iface.receivedLevel, iface.receivedText << count);
        Instance().ParseResult(results, *static_cast<const core::CPort*>(userContext));
        if (iface.finishedWithCount)
            KELVANE_LOG(s_log, iface.receivedLevel, iface.finishedText << count);
        else
            KELVANE_LOG(s_log, iface.receivedLevel, iface.finishedText);
        return;
    }
}

// The port argument is unused. Every delegate of this call gets the same time stamp and the same
// working copy.
void CProtocolAsyncResultsHandler::ParseResult(const ProtocolResultVecStruct& results, const core::CPort&)
{
    const double timeStamp = framework::CTimer::GetCurrentSystemTickTimeInSec();
    DispatchContext context{m_resultDelegateMap, results, framework::CScriptableCreator(), timeStamp};
    KELVANE_LOG(s_log, framework::LOG_INFO, "Received NgcStatsNotification");
    // The sections are walked over the caller's bundle: the delegates may
    // change the working copy they are given while the walk goes on.
    DispatchSection(context, results.NgcResultVec, s_ngcSection);
    DispatchSection(context, results.NgsResultVec, s_ngsSection);
    DispatchPlainSection(context, results.PimResultVec.size(), s_pimSection);
    DispatchPlainSection(context, results.StpResultVec.size(), s_stpSection);
    DispatchSection(context, results.BfdResultVec, s_bfdSection);
    KELVANE_LOG(s_log, framework::LOG_INFO, "Completed StatsNotification");
}

// Clears every map and set. The subscriptions are forgotten without being cancelled, and the
// delegates bound in the constructor stay in place.
void CProtocolAsyncResultsHandler::ResetForTest()
{
    m_resultDelegateMap.clear();
    m_stateRegisteredPorts.clear();
    m_portGroupStateResultProtocolFlagMap.clear();
    m_portGroupStatsResultProtocolFlagMap.clear();
    m_portStateResultProtocolFlagMap.clear();
    m_portStatsResultProtocolFlagMap.clear();
    m_portGroupStateRegistrationPending.clear();
    m_portDaemonMap.clear();
    m_stateRegistrations.clear();
    m_statsRegistrations.clear();
}

} // namespace zel::kelvane
