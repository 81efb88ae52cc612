#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Messenger.h"
#include "framework/Delegate.h"
#include "framework/Types.h"
#include "molbus/Message.h"

namespace zel::core {

class CPort;
// The stand-in's own: its transport, simulator access and test hooks.
class CRpcTransport;
class CRpcSimulator;
class CRpcManagerForTest;

/// Callback for notifications and asynchronous replies: a code (0), the
/// message, and the user context given when registering.
using RpcMessageDelegate = framework::Delegate<fastdelegate::FastDelegate3<unsigned short, molbus::Message*, void*>>;

/// The channel to the per-port daemons. Every request goes to the port its
/// messenger reaches: to CRpcSimulator in simulation mode
/// (CZelSystem::GetInSimulationMode), else to the hardware (on this machine
/// a scripted transport). Notifications from a port reach the registrations
/// of that port and notification name.
class CRpcManager {
public:
    using NotificationDelegate = RpcMessageDelegate;
    using ReplyDelegate = RpcMessageDelegate;

    /// Results: 0 or positive on success.
    static constexpr int16_t RPC_OK = 0;
    static constexpr int16_t RPC_ERR_NO_PORT = -1;      ///< the messenger reaches no port
    static constexpr int16_t RPC_ERR_PORT_OFFLINE = -2; ///< port offline outside simulation mode
    static constexpr int16_t RPC_ERR_FAILED = -3;       ///< the daemon side failed the request
    static constexpr int16_t RPC_ERR_UNKNOWN_ID = -4;   ///< no registration of that id

    /// How often a registration may be called; stored with the registration.
    class NotificationRatePolicy {
    public:
        explicit NotificationRatePolicy(uint32_t minIntervalMs = 0) : m_minIntervalMs(minIntervalMs) {}
        static const NotificationRatePolicy& GetDefaultPolicy();
        uint32_t GetMinIntervalMs() const { return m_minIntervalMs; }

    private:
        uint32_t m_minIntervalMs;
    };

    static CRpcManager& Instance();

    /// Sends and waits; fills the reply. The time-out is not used (answers are
    /// immediate). An exception of the answering side (in simulation, a
    /// response delegate's) passes to the caller.
    int16_t SendSyncMessage(const Messenger& messenger, const molbus::Message& request, molbus::Message& reply,
                            uint32_t timeoutMs);
    int16_t SendSyncMessage(const Messenger* messenger, const molbus::Message& request, molbus::Message& reply,
                            uint32_t timeoutMs);

    /// Sends without waiting. The reply, when a delegate is given, is delivered
    /// to it at the next yield of the task manager, with the context.
    int16_t SendAsyncMessage(const Messenger& messenger, const molbus::Message& request,
                             const ReplyDelegate& replyDelegate = {}, void* context = nullptr, uint32_t timeoutMs = 0);
    int16_t SendAsyncMessage(const Messenger* messenger, const molbus::Message& request,
                             const ReplyDelegate& replyDelegate = {}, void* context = nullptr, uint32_t timeoutMs = 0);

    /// Sends the request and, when it succeeds, registers the delegate for
    /// the notifications of that name from the messenger's port and writes a
    /// positive id into *id (0 on failure).
    int16_t RegisterForNotification(const Messenger& messenger, const molbus::Message& request,
                                    const std::string& notificationName, const NotificationDelegate& delegate,
                                    void* userContext, int* id,
                                    const NotificationRatePolicy& policy = NotificationRatePolicy::GetDefaultPolicy());
    int16_t RegisterForNotification(const Messenger* messenger, const molbus::Message& request,
                                    const std::string& notificationName, const NotificationDelegate& delegate,
                                    void* userContext, int* id,
                                    const NotificationRatePolicy& policy = NotificationRatePolicy::GetDefaultPolicy());
    /// Registers without sending a request (the caller asked the daemon itself).
    int16_t RegisterForNotification(const Messenger& messenger, const std::string& notificationName,
                                    const NotificationDelegate& delegate, void* userContext, int* id);
    int16_t RegisterForNotification(const Messenger* messenger, const std::string& notificationName,
                                    const NotificationDelegate& delegate, void* userContext, int* id);

    /// Sends the delete request and ends the registration of the id.
    int16_t DeregisterForNotification(const Messenger& messenger, const molbus::Message& deleteRequest, int id);
    int16_t DeregisterForNotification(const Messenger* messenger, const molbus::Message& deleteRequest, int id);

    bool IsRegistered(int id) const;
    size_t GetRegistrationCount() const { return m_portOfRegistration.size(); }

private:
    friend class CRpcTransport;
    friend class CRpcSimulator;
    friend class CRpcManagerForTest;
    friend class CPort;

    enum class EnumSendKind { SYNC, ASYNC, REGISTER, DEREGISTER };
    /// One request as it left, kept for tests once they ask for it.
    struct SentRecord {
        framework::ObjectHandle port;
        EnumSendKind kind;
        molbus::Message request;
    };

    /// What a test has run at the nth send (CRpcManagerForTest::OnSend).
    struct SendHook {
        /// Sends left until the hooked one; 0 when none is hooked.
        uint64_t countdown = 0;
        std::function<void()> action;
        /// The hooked send fails in place of its answer.
        bool fail = false;
        bool reached = false;
    };

    struct Registration {
        int id;
        std::string name;
        NotificationDelegate delegate;
        void* userContext;
        NotificationRatePolicy policy;
    };

    CRpcManager() = default;
    /// Logs the request and has the answering party answer it.
    int16_t Exchange(const Messenger* messenger, EnumSendKind kind, const molbus::Message& request,
                     molbus::Message& reply);
    /// Hands a notification from a port to every registration of that port
    /// and the message's request name; returns how many it reached. Used by
    /// the simulator and the transport.
    size_t DeliverNotification(const CPort& port, const molbus::Message& notification);
    /// The same with a notification of its own: the last registration
    /// reached gets it without a copy.
    size_t DeliverNotification(const CPort& port, molbus::Message&& notification);
    std::vector<molbus::Message> RequestsTo(const CPort& port) const;
    std::vector<std::string> RequestNamesTo(const CPort& port) const;
    void FailRegistrations(const CPort& port, unsigned count);
    /// Ends every registration of a port that is being freed.
    void ForgetPort(framework::ObjectHandle port);
    void Reset();
    /// Whether this send is the hooked one; then it has been counted.
    bool TakeSendHook();
    void RunSendHook();
    int16_t AddRegistration(const CPort* port, const std::string& name, const NotificationDelegate& delegate,
                            void* userContext, int* id, const NotificationRatePolicy& policy);

    /// Each port's registrations in the order they were made, the order in
    /// which a notification reaches them.
    std::unordered_map<framework::ObjectHandle, std::vector<Registration>> m_registrationsByPort;
    std::unordered_map<int, framework::ObjectHandle> m_portOfRegistration;
    std::vector<SentRecord> m_sent;
    /// The requests refused as their port was marked deleted, logged as m_sent is.
    std::vector<SentRecord> m_refused;
    /// Registrations still to fail, by port.
    std::unordered_map<framework::ObjectHandle, unsigned> m_failingRegistrations;
    bool m_logSent = false;
    int m_nextId = 1;
    SendHook m_sendHook;
};

} // namespace zel::core
