#pragma once

#include <cstdint>
#include <unordered_map>

#include "framework/Types.h"
#include "molbus/Message.h"

namespace zel::core {
class CMplsIf;
class CPort;
} // namespace zel::core

namespace zel::host {

/// The label side of the ports' ngc_1 daemons in simulation mode: it answers
/// "ngc_1.RequestLabeledNiNotification" and "ngc_1.GetInterfaceLabels" through
/// the RPC manager's simulator, and sends "ngc_1.InterfaceLabelNotification"s
/// from each subscribed port, once per requested interval on the task
/// manager's clock.
///
/// A port's daemon resolves the MPLS interfaces that a protocol of the port's
/// routers resolves (those with an MPLS bind info; static ones are left
/// alone). The labels come from the interface's own configuration: one per
/// FEC of its bind info (NetworkCount, VcIdCount, else one), from its Label
/// on, LabelStep apart, 20 bits each (a block wraps past 1048575 to 0). A
/// port's daemon gives at most LABEL_SPACE labels in all, however many
/// interfaces and FECs ask: they go to the interfaces in the port's order
/// (its routers', each router's interfaces in turn), a label for each FEC
/// while the space lasts. The FECs beyond stay unresolved, and such an
/// interface is never bound. So a port's messages hold at most LABEL_SPACE
/// labels (about 4 MiB), and the memory of the daemons follows the ports,
/// not the count asked. An interface whose share changes (its own FECs or
/// an earlier interface's did) is reported again. A notification carries
/// the interfaces whose state changed since the port's last one: an
/// interface first seen is reported with every label unresolved and not
/// bound, and at the next interval resolved and bound. A request for
/// labels is answered once for each interface it names.
class CLabelDaemon {
public:
    static constexpr const char* REQUEST_NOTIFICATION = "ngc_1.RequestLabeledNiNotification";
    static constexpr const char* GET_INTERFACE_LABELS = "ngc_1.GetInterfaceLabels";
    static constexpr const char* LABEL_NOTIFICATION = "ngc_1.InterfaceLabelNotification";
    /// The mark of a label word whose label is not resolved yet.
    static constexpr uint32_t UNRESOLVED_BIT = 0x40000000;
    /// The most labels one port's daemon gives, to all its interfaces
    /// together: every 20-bit value once.
    static constexpr uint32_t LABEL_SPACE = 0x100000;

    CLabelDaemon() = default;
    ~CLabelDaemon();
    CLabelDaemon(const CLabelDaemon&) = delete;
    CLabelDaemon& operator=(const CLabelDaemon&) = delete;

    /// Takes the requests over from the RPC manager's simulator.
    void Start();
    /// Gives them back and ends every port's notifications.
    void Stop();

    size_t GetSubscribedPortCount() const { return m_ports.size(); }
    /// Label records sent in notifications so far.
    uint64_t GetReportedCount() const { return m_reported; }

    struct LabelCounts {
        uint64_t resolved = 0;
        uint64_t total = 0;
    };
    /// The labels of every interface as the daemons last reported it, and
    /// those of them resolved: what the plug-in's map holds once it has read
    /// the notifications.
    LabelCounts CountReportedLabels() const;

private:
    /// What the port's daemon last reported of one interface.
    struct Reported {
        uint32_t first = 0;
        int32_t step = 0;
        uint32_t count = 0;
        /// Its share of the port's label space.
        uint32_t given = 0;
        bool resolved = false;
    };
    struct Subscription {
        uint32_t intervalMs = 0;
        uint64_t task = 0;
        std::unordered_map<framework::ObjectHandle, Reported> interfaces;
    };

    void OnRequestNotification(unsigned short code, molbus::Message* msg, void* context);
    void OnGetInterfaceLabels(unsigned short code, molbus::Message* msg, void* context);
    void Schedule(framework::ObjectHandle port, Subscription& subscription);
    /// Sends the port's changes, if any, as one notification.
    void Report(framework::ObjectHandle port);

    std::unordered_map<framework::ObjectHandle, Subscription> m_ports;
    uint64_t m_reported = 0;
    bool m_started = false;
};

} // namespace zel::host
