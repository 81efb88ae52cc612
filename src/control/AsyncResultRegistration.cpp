/*
 * A single handler keeps, for each physical port group, one state subscription and one statistics
 * subscription per daemon, both made through one port of the group. Per-port protocol flags feed a
 * per-group flag. RegisterStatsResult subscribes at once, while SetRegisterStateResult only marks
 * the group's state subscription due, and RegisterStateResult later sends it to the daemons that
 * the group's ports name. Subscribe cancels the group's earlier registration for a daemon before
 * it asks that daemon again. Notifications come back to CollectProtocolState and
 * CollectProtocolResult through per-daemon delegates. Ports and groups are held by handle
 * throughout, because a daemon's answer may free them.
 */
#include "control/AsyncResultManager.h"

#include "control/StackInterface.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/PortGroup.h"
#include "framework/Exceptions.h"
#include "ilmsg/DaemonInterfaces.h"
#include "ilmsg/Protocols.h"

#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <string>

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.common.kelvane");

// Update intervals in milliseconds, passed with every state and statistics notification request
// that Subscribe sends.
constexpr unsigned short STATE_UPDATE_INTERVAL_MS = 1000;
constexpr unsigned short STATS_UPDATE_INTERVAL_MS = 3000;
/// Statistics of a flag with spanning tree's STP_1 bit come from STP_1, not ngs_1.
constexpr unsigned STP_STATS_BIT = ProtocolOf(ProtocolKind::Stp).bits;

// This is the same group look-up as FindStatePortGroup; only the error texts handed to
// GetPortGroup differ, and these name the statistics path.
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
    framework::ScriptableVec physicalPorts;
    // Only children of the physical port class are collected, in the order GetObjects returns
    // them.
    group.GetObjects(physicalPorts, core::CPhysicalPort::CLASS_ID, framework::RelationType::ParentChild());
    std::vector<core::CPort*> ports;
    for (framework::CScriptable* physical : physicalPorts) {
        // The look-up selects by class: what it finds is a port.
        framework::CScriptable* port =
            physical->GetObject(core::CPort::CLASS_ID, framework::RelationType(core::REL_PHYSICAL_PORT));
        // A physical port with no port over the relation is left out, so the result can be shorter
        // than the group.
        if (port)
            ports.push_back(static_cast<core::CPort*>(port));
    }
    return ports;
}

/// The daemon that serves a statistics subscription: spanning tree's bit
/// moves index 2 (ngs_1) to STP_1.
unsigned StatsDaemonIndex(unsigned daemonIndex, unsigned groupFlag)
{
    // Example: with daemonIndex NGS_STACK and a group flag that has STP_STATS_BIT set, the
    // subscription goes to STP_STACK. Any other index, or a flag without the bit, is returned
    // unchanged.
    return daemonIndex == NGS_STACK && (groupFlag & STP_STATS_BIT) ? STP_STACK : daemonIndex;
}

} // namespace

CProtocolAsyncResultsHandler& CProtocolAsyncResultsHandler::Instance()
{
    // Built on the first call; every later call returns the same handler, whose constructor has
    // already wired the notification delegates.
    static CProtocolAsyncResultsHandler instance;
    return instance;
}

CProtocolAsyncResultsHandler::CProtocolAsyncResultsHandler()
{
    // Every daemon slot gets the same two member callbacks. The callbacks tell daemons apart by
    // the message set name, not by the slot.
    for (unsigned i = 0; i < DAEMON_COUNT; ++i) {
        m_stateNotifyDelegates[i] += fastdelegate::MakeDelegate(this, &CProtocolAsyncResultsHandler::CollectProtocolState);
        m_statsNotifyDelegates[i] += fastdelegate::MakeDelegate(this, &CProtocolAsyncResultsHandler::CollectProtocolResult);
    }
}

CProtocolAsyncResultsHandler::~CProtocolAsyncResultsHandler() = default;

unsigned CProtocolAsyncResultsHandler::GetResultProtocolFlag(core::CPort* port)
{
    const core::CPhysicalPortGroup& group =
        GetPortGroup(*port, "Invalid physical port while getting results protocol flag.",
                     "Invalid port group while getting results protocol flag.");
    // A group that never had a state flag set reads as 0.
    const auto it = m_portGroupStateResultProtocolFlagMap.find(group.GetObjectHandle());
    return it == m_portGroupStateResultProtocolFlagMap.end() ? 0 : it->second;
}

// True when some other port of the group has every bit of flag in its recorded per-port flags; a
// port with no entry carries nothing. Example: flag 0b0110 is carried by a port recorded as 0b0111
// but not by one recorded as 0b0100. The given port itself is never counted.
bool CProtocolAsyncResultsHandler::OtherPortCarries(const core::CPhysicalPortGroup& group, const core::CPort& port,
                                                    const std::map<PortKey, unsigned>& portFlags,
                                                    unsigned flag) const
{
    for (const core::CPort* other : GroupPorts(group)) {
        if (other->GetObjectHandle() == port.GetObjectHandle())
            continue;
        const auto it = portFlags.find(other->GetObjectHandle());
        if (it != portFlags.end() && (it->second & flag) == flag)
            return true;
    }
    return false;
}

void CProtocolAsyncResultsHandler::Cancel(bool state, unsigned daemonIndex, const Registration& registration)
{
    // Subscribe stores only positive ids, so any other id has no registration behind it to cancel.
    if (registration.id <= 0)
        return;
    // A port deleted since it registered took its messenger with it.
    const auto* port = FindObject<core::CPort>(registration.portHandle);
    if (!port)
        return;
    // A daemon index without a stack interface is skipped without a log line.
    const StackInterface* iface = FindStackInterface(daemonIndex);
    if (!iface)
        return;
    molbus::Message request;
    if (state)
        iface->encodeDeleteStateNotification(request, static_cast<unsigned>(registration.id), true);
    else
        iface->encodeDeleteStatsNotification(request, static_cast<unsigned>(registration.id), true);
    // The cancel goes through the port that made the registration, which need not be the port
    // whose call led here.
    core::CRpcManager::Instance().DeregisterForNotification(*port, request, registration.id);
}

// Returns false only when the subscribing port is gone after the cancel; callers use this to keep
// the subscription due. A daemon without an interface counts as done and returns true.
bool CProtocolAsyncResultsHandler::Subscribe(bool state, GroupKey group, unsigned daemonIndex,
                                             framework::ObjectHandle portHandle, unsigned protocolList)
{
    const StackInterface* iface = FindStackInterface(daemonIndex);
    if (!iface)
        return true;
    // operator[] creates an empty entry the first time a group is seen.
    DaemonRegistrations& registrations = (state ? m_stateRegistrations : m_statsRegistrations)[group];
    // The group holds one subscription per daemon: the earlier one would
    // deliver every notification a second time.
    const auto previous = registrations.find(daemonIndex);
    if (previous != registrations.end()) {
        // The registration is copied and erased before Cancel runs, so nothing that the cancel
        // sets off still finds it in the map.
        const Registration old = previous->second;
        registrations.erase(previous);
        Cancel(state, daemonIndex, old);
    }
    // The daemons' answers may free the port: it is found again after the
    // cancel, and nothing of it is read after its own request.
    auto* port = FindLiveObject<core::CPort>(portHandle);
    if (!port) {
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "Port handle " << portHandle << " was deleted during its subscriptions; daemon " << daemonIndex
                                   << " not subscribed");
        return false;
    }
    molbus::Message request;
    if (state)
        iface->encodeRequestStateNotification(request, 0, STATE_UPDATE_INTERVAL_MS, protocolList, true);
    else
        iface->encodeRequestStatsNotification(request, 0, STATS_UPDATE_INTERVAL_MS, protocolList, true);
    int id = 0;
    // The port is passed as the context that the notification callbacks receive and cast back to a
    // port.
    core::CRpcManager::Instance().RegisterForNotification(
        *port, request, state ? iface->stateNotification : iface->statsNotification,
        state ? m_stateNotifyDelegates[daemonIndex] : m_statsNotifyDelegates[daemonIndex], port, &id,
        core::CRpcManager::NotificationRatePolicy::GetDefaultPolicy());
    // The RPC manager writes the id. Without a positive id nothing is stored, so a later Subscribe
    // finds nothing to cancel, and this call still reports true.
    if (id > 0)
        registrations[daemonIndex] = Registration{portHandle, id};
    return true;
}

// Searches the state registrations first, then the statistics ones, each in daemon-index order. It
// returns the first registering port that is still live and still in this group, or 0 when none
// qualifies.
CProtocolAsyncResultsHandler::PortKey CProtocolAsyncResultsHandler::SubscribingPort(GroupKey group) const
{
    for (const auto* map : {&m_stateRegistrations, &m_statsRegistrations}) {
        const auto it = map->find(group);
        if (it == map->end())
            continue;
        for (const auto& [index, registration] : it->second) {
            const auto* port = FindLiveObject<core::CPort>(registration.portHandle);
            // A port moved to another group no longer speaks for this one.
            const core::CPhysicalPortGroup* portGroup = port ? FindPortGroup(*port) : nullptr;
            if (portGroup && portGroup->GetObjectHandle() == group)
                return registration.portHandle;
        }
    }
    return 0;
}

framework::ObjectHandle CProtocolAsyncResultsHandler::GetSubscribingPort(const core::CPort& port) const
{
    const core::CPhysicalPortGroup* group = FindPortGroup(port);
    // Returns 0 when the port has no group or its group has no live subscribing port.
    return group ? SubscribingPort(group->GetObjectHandle()) : 0;
}

// Drops per-port entries whose handle the registry no longer resolves. Group-keyed maps and the
// registrations themselves are left as they are.
void CProtocolAsyncResultsHandler::ForgetGonePorts()
{
    const auto gone = [](PortKey key) { return framework::CHandleRegistry::Instance().Find(key) == nullptr; };
    std::erase_if(m_stateRegisteredPorts, gone);
    for (auto* flags : {&m_portStateResultProtocolFlagMap, &m_portStatsResultProtocolFlagMap})
        std::erase_if(*flags, [&gone](const auto& entry) { return gone(entry.first); });
    std::erase_if(m_portDaemonMap, [&gone](const auto& entry) { return gone(entry.first); });
}

// True only when the group has a registration for the daemon and the port that made it is no
// longer live. Having no registration at all is not a loss.
bool CProtocolAsyncResultsHandler::LostRegistration(const std::map<GroupKey, DaemonRegistrations>& map,
                                                    GroupKey group, unsigned daemonIndex)
{
    const auto it = map.find(group);
    if (it == map.end())
        return false;
    const auto registration = it->second.find(daemonIndex);
    return registration != it->second.end() && !FindLiveObject<core::CPort>(registration->second.portHandle);
}

void CProtocolAsyncResultsHandler::RegisterStatsResult(unsigned flag, unsigned daemonIndex, core::CPort* port,
                                                       bool enable)
{
    const core::CPhysicalPortGroup& pg = FindStatsPortGroup(*port);
    const GroupKey group = pg.GetObjectHandle();
    // try_emplace gives a group seen for the first time a flag of 0.
    auto fit = m_portGroupStatsResultProtocolFlagMap.try_emplace(group, 0).first;
    ZEL_ASSERT(fit != m_portGroupStatsResultProtocolFlagMap.end(),
               "Could not find portGroupStatsResultProtocolFlag while registering for state results.");
    const unsigned oldFlag = fit->second;
    // Example: old flag 0b0101 with flag 0b0010 enabled gives 0b0111; disabling 0b0100 instead
    // gives 0b0001.
    const unsigned newFlag = enable ? (oldFlag | flag) : (oldFlag & ~flag);
    // The port's entry takes the whole new group flag, not just its own bit. OtherPortCarries
    // reads these entries for the other ports.
    m_portStatsResultProtocolFlagMap[port->GetObjectHandle()] = newFlag;
    // One port carries the group's subscriptions of both kinds while it lives.
    const PortKey subscribing = SubscribingPort(group);
    // With no live subscribing port, the calling port becomes the one the group subscribes
    // through.
    const core::CPort& through = subscribing ? *FindLiveObject<core::CPort>(subscribing) : *port;
    // When nothing changed, or another port already has every bit of flag, the group flag stays at
    // its old value and no new request is made.
    if (newFlag == oldFlag || OtherPortCarries(pg, *port, m_portStatsResultProtocolFlagMap, flag)) {
        // The group keeps its subscription, unless the port that made it is gone.
        const unsigned index = StatsDaemonIndex(daemonIndex, oldFlag);
        if (LostRegistration(m_statsRegistrations, group, index)) {
            KELVANE_LOG(s_log, framework::LOG_INFO, "Port group " << pg.GetName()
                                                        << " subscribed anew for protocol stats notification through "
                                                        << through.GetName() << ": the port that made its subscription "
                                                                                "is deleted; request flag "
                                                        << oldFlag);
            // The new registration asks for the old flag, since the group flag did not move.
            Subscribe(false, group, index, through.GetObjectHandle(), oldFlag);
        }
        return;
    }
    // Only this branch moves the group flag. Subscribe then replaces the group's earlier
    // registration for the daemon that the new flag selects.
    fit->second = newFlag;
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "Register for protocol stats notification on " << through.GetName() << " request flag " << newFlag);
    Subscribe(false, group, StatsDaemonIndex(daemonIndex, newFlag), through.GetObjectHandle(), newFlag);
}

void CProtocolAsyncResultsHandler::SetRegisterStateResult(unsigned flag, unsigned daemonIndex, core::CPort* port,
                                                          bool enable)
{
    const core::CPhysicalPortGroup& pg = FindStatePortGroup(*port);
    const GroupKey group = pg.GetObjectHandle();
    // A port seen for the first time gets an empty daemon list.
    auto dit = m_portDaemonMap.try_emplace(port->GetObjectHandle()).first;
    ZEL_ASSERT(dit != m_portDaemonMap.end(), "Cannot find daemon list");
    // The list is kept sorted without repeats: a new daemon goes in at its place.
    std::list<int>& daemons = dit->second;
    const int daemon = static_cast<int>(daemonIndex);
    // Example: for the list {1,3} and daemon 2, lower_bound points at 3, so 2 goes before it and
    // the list becomes {1,2,3}. Daemon 3 again finds 3 and inserts nothing. RegisterStateResult
    // merges these lists, and merging needs them sorted.
    const auto at = std::lower_bound(daemons.begin(), daemons.end(), daemon);
    if (at == daemons.end() || *at != daemon)
        daemons.insert(at, daemon);

    auto fit = m_portGroupStateResultProtocolFlagMap.try_emplace(group, 0).first;
    ZEL_ASSERT(fit != m_portGroupStateResultProtocolFlagMap.end(),
               "Could not find portGroupStateResultProtocolFlag while registering for state results.");
    const unsigned oldFlag = fit->second;
    const unsigned newFlag = enable ? (oldFlag | flag) : (oldFlag & ~flag);
    m_portStateResultProtocolFlagMap[port->GetObjectHandle()] = newFlag;
    // The daemon has already been recorded above, even when the flag does not change.
    if (newFlag == oldFlag)
        return;
    // The group keeps what another port has enabled, and so does a
    // subscription of it that is still due.
    if (OtherPortCarries(pg, *port, m_portStateResultProtocolFlagMap, flag))
        return;
    // Nothing is sent here; RegisterStateResult sends the due subscription on a later call.
    m_portGroupStateRegistrationPending[group] = true;
    fit->second = newFlag;
}

void CProtocolAsyncResultsHandler::RegisterStateResult(core::CPort* port)
{
    const core::CPhysicalPortGroup& pg = FindStatePortGroup(*port);
    const GroupKey group = pg.GetObjectHandle();
    const PortKey portHandle = port->GetObjectHandle();
    // The port is recorded as state-registered even when nothing is sent.
    m_stateRegisteredPorts.insert(portHandle);
    // The daemons whose subscription of the group went with a deleted port
    // are subscribed anew.
    std::list<int> lost;
    if (const auto registrations = m_stateRegistrations.find(group); registrations != m_stateRegistrations.end()) {
        // The registrations map is ordered, so lost comes out in ascending daemon order, which the
        // merge below needs.
        for (const auto& [index, registration] : registrations->second)
            if (LostRegistration(m_stateRegistrations, group, index))
                lost.push_back(static_cast<int>(index));
    }
    const auto pending = m_portGroupStateRegistrationPending.find(group);
    const bool due = pending != m_portGroupStateRegistrationPending.end() && pending->second;
    // With nothing due and nothing lost, the existing subscriptions stand.
    if (!due && lost.empty())
        return;
    // One port carries the group's subscriptions of both kinds while it lives.
    const PortKey subscribing = SubscribingPort(group);
    const core::CPort& through = subscribing ? *FindLiveObject<core::CPort>(subscribing) : *port;
    std::list<int> daemonList = lost;
    bool sendsDue = false;
    if (due) {
        // The group's daemons: those its live ports name, each port's
        // protocols being served by the one subscription of the group.
        std::list<int> own;
        for (const core::CPort* member : GroupPorts(pg)) {
            if (member->IsDeleted())
                continue;
            if (const auto dit = m_portDaemonMap.find(member->GetObjectHandle()); dit != m_portDaemonMap.end()) {
                // merge moves elements out of its argument, so a copy is merged and the stored
                // list stays intact. Every stored list is sorted, as merge requires.
                std::list<int> daemons = dit->second;
                own.merge(daemons);
            }
        }
        // After a sorted merge all repeats are adjacent. Example: {0,2} and {2,3} merge to
        // {0,2,2,3}, and unique leaves {0,2,3}.
        own.unique();
        sendsDue = !own.empty();
        if (sendsDue) {
            m_portGroupStateRegistrationPending.erase(pending);
            daemonList.merge(own);
            daemonList.unique();
        } else {
            KELVANE_LOG(s_log, framework::LOG_INFO,
                        "No live port of port group " << pg.GetName()
                                                      << " names a daemon: the group's state subscription stays due");
        }
    }
    // The list is empty only when nothing was lost and no live port names a daemon.
    if (daemonList.empty())
        return;
    const auto fit = m_portGroupStateResultProtocolFlagMap.find(group);
    ZEL_ASSERT(fit != m_portGroupStateResultProtocolFlagMap.end(),
               "Could not find portGroupStateResultProtocolFlag while registering for state results.");
    // Every daemon is asked for the whole group flag, not for the bits of any one port.
    const unsigned groupFlag = fit->second;
    if (!lost.empty())
        KELVANE_LOG(s_log, framework::LOG_INFO, "Port group " << pg.GetName()
                                                    << " subscribed anew for protocol state notification through "
                                                    << through.GetName() << ": the port that made its subscription is "
                                                                            "deleted; request flag "
                                                    << groupFlag);
    if (sendsDue)
        KELVANE_LOG(s_log, framework::LOG_INFO,
                    "Register for protocol state notification on " << through.GetName() << " request flag "
                                                                   << groupFlag);
    // By handle: each daemon's answer may free the port, or its group. A
    // port gone leaves the subscription due for the next port of its group.
    const PortKey throughHandle = through.GetObjectHandle();
    for (int index : daemonList) {
        // Negative indices are skipped. A false from Subscribe means the port vanished, so the
        // group is marked due again and the remaining daemons wait for a later call.
        if (index >= 0 && !Subscribe(true, group, static_cast<unsigned>(index), throughHandle, groupFlag)) {
            m_portGroupStateRegistrationPending[group] = true;
            return;
        }
    }
}

bool CProtocolAsyncResultsHandler::UnregisterForResultNotification(const core::CPort* port)
{
    const core::CPhysicalPortGroup& pg = FindStatsPortGroup(*port);
    KELVANE_LOG(s_log, framework::LOG_INFO, "Unregister for protocol state/stats notification on port "
                                                << port->GetName());
    const std::vector<core::CPort*> groupPorts = GroupPorts(pg);
    // In a group of several ports, any other online port keeps the group's subscriptions, and the
    // call returns true without changing anything.
    if (groupPorts.size() > 1) {
        for (const core::CPort* other : groupPorts) {
            if (other != port && other->GetOnline())
                return true;
        }
    }
    // Before anything is cancelled, the port must have named a daemon and registered for state.
    const auto dit = m_portDaemonMap.find(port->GetObjectHandle());
    ZEL_ASSERT((dit != m_portDaemonMap.end()), "Cannot find daemon map on to register for state.");
    const std::list<int> daemonList = dit->second;
    ZEL_ASSERT(!daemonList.empty(), "No daemons found on port" + port->GetName());
    const auto iter = m_stateRegisteredPorts.find(port->GetObjectHandle());
    ZEL_ASSERT(iter != m_stateRegisteredPorts.end(), "Port not found while unregistering for state results.");

    // Keys only from here on: the daemons' answers to the cancels may free
    // the group and its ports.
    const GroupKey group = pg.GetObjectHandle();
    std::vector<PortKey> members;
    for (const core::CPort* member : groupPorts)
        members.push_back(member->GetObjectHandle());
    // Both registration sets are moved out and their entries erased before any cancel, so nothing
    // a cancel sets off finds them still in the maps.
    const DaemonRegistrations stateRegistrations = std::move(m_stateRegistrations[group]);
    const DaemonRegistrations statsRegistrations = std::move(m_statsRegistrations[group]);
    m_stateRegistrations.erase(group);
    m_statsRegistrations.erase(group);
    if (!stateRegistrations.empty() || !statsRegistrations.empty()) {
        KELVANE_LOG(s_log, framework::LOG_INFO, "Unregister for protocol state notification on " << port->GetName());
        // Cancels go daemon by daemon, state before statistics for each index, and each goes
        // through the port that made it.
        for (unsigned index = 0; index < DAEMON_COUNT; ++index) {
            if (const auto it = stateRegistrations.find(index); it != stateRegistrations.end())
                Cancel(true, index, it->second);
            if (const auto it = statsRegistrations.find(index); it != statsRegistrations.end())
                Cancel(false, index, it->second);
        }
    }
    // Group flags are reset to 0 rather than erased, so GetResultProtocolFlag reads 0 for the
    // group afterwards.
    if (auto it = m_portGroupStateResultProtocolFlagMap.find(group); it != m_portGroupStateResultProtocolFlagMap.end())
        it->second = 0;
    if (auto it = m_portGroupStatsResultProtocolFlagMap.find(group); it != m_portGroupStatsResultProtocolFlagMap.end())
        it->second = 0;
    // Every port of the group: a stale flag of another port would keep the
    // group from being subscribed again.
    for (const PortKey key : members) {
        if (auto it = m_portStateResultProtocolFlagMap.find(key); it != m_portStateResultProtocolFlagMap.end())
            it->second = 0;
        if (auto it = m_portStatsResultProtocolFlagMap.find(key); it != m_portStatsResultProtocolFlagMap.end())
            it->second = 0;
    }
    // A later SetRegisterStateResult marks the group due again only if its flag changes, which it
    // will from the reset value of 0.
    m_portGroupStateRegistrationPending.erase(group);
    return true;
}

// The first delegate registered for a flag stays. The same delegate again is accepted silently,
// and a different later one is only logged and never stored.
void CProtocolAsyncResultsHandler::RegisterAsyncResultHandler(int flag, ResultDelegate resultDelegate)
{
    const auto [it, added] = m_resultDelegateMap.try_emplace(flag, resultDelegate);
    // The same delegate again is a plug-in registering after a new register.
    if (!added && !(it->second == resultDelegate))
        KELVANE_LOG(s_log, framework::LOG_WARN,
                    "The results delegate of flag 0x" << std::hex << flag << std::dec
                                                      << " is registered already: a later one of the flag is not called");
}

// Maps daemon index to RPC id for the group; the result is empty when the group has no
// registrations.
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
    return IdsOf(m_stateRegistrations, FindStatePortGroup(*port).GetObjectHandle());
}

std::map<unsigned, int> CProtocolAsyncResultsHandler::GetStatsRegistrationIds(const core::CPort* port) const
{
    return IdsOf(m_statsRegistrations, FindStatsPortGroup(*port).GetObjectHandle());
}


// Clears all bookkeeping, including the result delegates, without cancelling any subscription
// through the RPC manager. The constructor's notification delegates stay in place.
void CProtocolAsyncResultsHandler::Reset()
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
