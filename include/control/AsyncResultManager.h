#pragma once

// The asynchronous results handler: subscribes ports to their daemons' state
// and statistics notifications and carries those notifications to the
// router configurations and to the result delegates of the protocol plug-ins.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "core/RpcManager.h"
#include "frame/Export.h"
#include "framework/Delegate.h"
#include "framework/FastDelegate.h"
#include "framework/Scriptable.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/StatsNotifications.h"
#include "molbus/Message.h"

namespace zel::core {
class CPort;
class CPhysicalPortGroup;
} // namespace zel::core

namespace zel::kelvane {

/// Reaches the test hooks below; defined by the tests alone.
class CProtocolAsyncResultsHandlerForTest;

class KELVANE_EXPORT CProtocolAsyncResultsHandler {
public:
    /// Called with the decoded statistics of one notification, an object
    /// creator and the current tick time in seconds.
    using ResultDelegate = framework::Delegate<
        fastdelegate::FastDelegate3<ProtocolResultVecStruct&, framework::CScriptableCreator&, double>>;
    /// The RPC manager's notification callback type.
    using NotificationDelegate = core::RpcMessageDelegate;

    /// Daemon interfaces by index: 0 ngc_1, 1 STP_1, 2 ngs_1, 3 PIM_1, 4 BFD_1.
    static constexpr unsigned DAEMON_COUNT = 5;

    static CProtocolAsyncResultsHandler& Instance();
    virtual ~CProtocolAsyncResultsHandler();

    /// The state protocol flag of the port's group; 0 when it has none.
    unsigned GetResultProtocolFlag(core::CPort* port);

    /// Adds (enable) or removes the bits of flag in the statistics flag of the
    /// port's group and subscribes the group to the daemon's statistics when
    /// the group flag changes, through the group's subscribing port
    /// (GetSubscribingPort), or through this port when the group has none. A
    /// subscription the group already holds with that daemon is cancelled
    /// first. When the flag stays, the group is subscribed anew the same way
    /// if the port that made its subscription with the daemon is deleted
    /// (logged at Info).
    void RegisterStatsResult(unsigned flag, unsigned daemonIndex, core::CPort* port, bool enable);

    /// Records the daemon in the port's daemon list and adds or removes the
    /// bits of flag in the state flag of the port's group; sends nothing.
    void SetRegisterStateResult(unsigned flag, unsigned daemonIndex, core::CPort* port, bool enable);

    /// Sends the state subscriptions that SetRegisterStateResult made due for
    /// the port's group, to every daemon that the daemon lists of the group's
    /// live ports name, through the group's subscribing port
    /// (GetSubscribingPort), or through this port when the group has none;
    /// and subscribes the group anew the same way with each daemon whose
    /// subscription was made through a port deleted since (logged at Info).
    /// While no live port of the group names a daemon the subscription stays
    /// due (logged at Info).
    void RegisterStateResult(core::CPort* port);

    /// The handle of the port through which the port's group holds its state
    /// and statistics subscriptions: the port that made the group's first
    /// one, kept while it lives and stays in the group; once it is deleted,
    /// the port of the group's next registration call. 0 while the group
    /// holds no subscription through a live port, and for a port without a
    /// physical port group. A simulated daemon of the group sends its
    /// notifications from this port: they reach no subscription from another.
    framework::ObjectHandle GetSubscribingPort(const core::CPort& port) const;

    /// Cancels the group's state and statistics subscriptions, each through
    /// the port that made it, unless another online port shares the group, and
    /// zeroes the flags of the group and of its ports. Always true; failures
    /// are exceptions.
    bool UnregisterForResultNotification(const core::CPort* port);

    /// Stores the delegate of a results flag; the first registration of a flag
    /// is kept, and another delegate of the flag is dropped with a Warn line
    /// on "vorsand.common.kelvane". It is kept for the life of the library:
    /// nothing removes it, a plug-in's unregister included, and the ports'
    /// statistics subscriptions outlive that too. The object a delegate calls
    /// must therefore live as long as its registration: keep it, as the
    /// plug-in's own singletons, until the library is unloaded, and register
    /// the same object again after a new register.
    void RegisterAsyncResultHandler(int flag, ResultDelegate resultDelegate);

    /// The state notification callback; userContext is the port.
    void CollectProtocolState(unsigned short code, molbus::Message* msg, void* userContext);
    /// Hands each entry's states to the router configuration of its handle,
    /// when that configuration belongs to the port.
    void ParseState(const std::vector<kelvane_1_bll::RoutingResult_t>& entries, const core::CPort& port);

    /// The statistics notification callback; userContext is the port.
    void CollectProtocolResult(unsigned short code, molbus::Message* msg, void* userContext);
    /// Calls the result delegate of each protocol with results in the bundle,
    /// at most once per flag and section.
    void ParseResult(const ProtocolResultVecStruct& results, const core::CPort& port);
    /// The same, taking the bundle over instead of copying it.
    void ParseResult(ProtocolResultVecStruct&& results, const core::CPort& port);

    /// The live registration ids of a group's subscriptions, by daemon index (for tests and tools).
    std::map<unsigned, int> GetStateRegistrationIds(const core::CPort* port) const;
    std::map<unsigned, int> GetStatsRegistrationIds(const core::CPort* port) const;

private:
    friend class CProtocolAsyncResultsHandlerForTest;

    /// One live subscription: the port whose messenger registered (by handle,
    /// as the port may be deleted while the group lives on) and its id.
    struct Registration {
        framework::ObjectHandle portHandle = 0;
        int id = 0;
    };
    using DaemonRegistrations = std::map<unsigned, Registration>;
    /// Ports and port groups are keyed by their object handles, never by
    /// address: a port or group made where a freed one was would take over
    /// its entries, and a handle is never given twice.
    using PortKey = framework::ObjectHandle;
    using GroupKey = framework::ObjectHandle;

    CProtocolAsyncResultsHandler();
    /// Forgets every subscription, flag and delegate without cancelling anything.
    void Reset();
    /// ParseResult over a bundle the caller keeps: the delegates get it itself.
    void Dispatch(ProtocolResultVecStruct& working, const core::CPort& port);

    /// Cancels the group's subscription with the daemon, if any, and registers
    /// again through the port, found by its handle after the cancel; false,
    /// with nothing registered, when the port is gone by then.
    bool Subscribe(bool state, GroupKey group, unsigned daemonIndex, framework::ObjectHandle portHandle,
                   unsigned protocolList);
    void Cancel(bool state, unsigned daemonIndex, const Registration& registration);
    static std::map<unsigned, int> IdsOf(const std::map<GroupKey, DaemonRegistrations>& map, GroupKey group);
    /// Whether the group's subscription with the daemon was made through a
    /// port that is deleted since, which took the subscription with it.
    static bool LostRegistration(const std::map<GroupKey, DaemonRegistrations>& map, GroupKey group,
                                 unsigned daemonIndex);
    /// The live port of the group that made one of its subscriptions; 0 when none.
    PortKey SubscribingPort(GroupKey group) const;
    /// Forgets what is kept of ports that are gone (freed), whose handles
    /// are never given again; the "RoutingApply" sub-context calls it once
    /// an apply has registered every port.
    void ForgetGonePorts();
    friend class RoutingApplySubContext;
    bool OtherPortCarries(const core::CPhysicalPortGroup& group, const core::CPort& port,
                          const std::map<PortKey, unsigned>& portFlags, unsigned flag) const;

    std::map<int, ResultDelegate> m_resultDelegateMap;
    /// Ports that have passed RegisterStateResult.
    std::set<PortKey> m_stateRegisteredPorts;
    std::array<NotificationDelegate, DAEMON_COUNT> m_stateNotifyDelegates;
    std::array<NotificationDelegate, DAEMON_COUNT> m_statsNotifyDelegates;
    std::map<GroupKey, unsigned> m_portGroupStateResultProtocolFlagMap;
    std::map<GroupKey, unsigned> m_portGroupStatsResultProtocolFlagMap;
    /// The group flag as last computed for a port, one map per kind.
    std::map<PortKey, unsigned> m_portStateResultProtocolFlagMap;
    std::map<PortKey, unsigned> m_portStatsResultProtocolFlagMap;
    std::map<GroupKey, bool> m_portGroupStateRegistrationPending;
    std::map<PortKey, std::list<int>> m_portDaemonMap;
    std::map<GroupKey, DaemonRegistrations> m_stateRegistrations;
    std::map<GroupKey, DaemonRegistrations> m_statsRegistrations;
};

} // namespace zel::kelvane
