/*
 * Sends RPC messages from a messenger's port either to the simulator or to the real transport. It
 * also keeps notification registrations per port, along with test aids: a log of sent and refused
 * requests, a countdown send hook and per-port registration failures. Exchange is the one path
 * every send, register and deregister request takes. Registrations live in two maps kept in step,
 * by port handle and from id to port handle, which DeregisterForNotification and ForgetPort both
 * update.
 */
#include "core/RpcManager.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/Port.h"
#include "core/RpcSimulator.h"
#include "core/RpcTransport.h"
#include "framework/TaskManager.h"

namespace zel::core {

const CRpcManager::NotificationRatePolicy& CRpcManager::NotificationRatePolicy::GetDefaultPolicy()
{
    // Function-local static, built on first use and shared by every caller of the default policy.
    static const NotificationRatePolicy policy;
    return policy;
}

CRpcManager& CRpcManager::Instance()
{
    // Heap-allocated and never deleted, so port destructors that run during static destruction can
    // still reach it.
    static CRpcManager* instance = new CRpcManager();
    return *instance;
}

int16_t CRpcManager::Exchange(const Messenger* messenger, EnumSendKind kind, const molbus::Message& request,
                              molbus::Message& reply)
{
    // No messenger, or one without a port, fails before anything is logged.
    const CPort* port = messenger ? messenger->GetMessengerPort() : nullptr;
    if (!port)
        return RPC_ERR_NO_PORT;
    // A deleted port is refused; the refusal is logged only while sending is being logged.
    if (port->IsDeleted()) {
        if (m_logSent)
            m_refused.push_back({port->GetObjectHandle(), kind, request});
        return RPC_ERR_NO_PORT;
    }
    const bool simulated = framework::CZelSystem::Instance().GetInSimulationMode();
    // In simulation mode an offline port still gets its request; outside it the port must be
    // online.
    if (!simulated && !port->GetOnline())
        return RPC_ERR_PORT_OFFLINE;
    if (m_logSent)
        m_sent.push_back({port->GetObjectHandle(), kind, request});
    // A hooked send runs the test's action as the daemon side answers: after
    // the answer, or in place of it when the send is to fail.
    const bool hooked = TakeSendHook();
    // With fail set, the reply is emptied and neither simulator nor transport sees the request,
    // though it was already logged as sent.
    if (hooked && m_sendHook.fail) {
        reply.clear();
        RunSendHook();
        return RPC_ERR_FAILED;
    }
    int16_t result = 0;
    // The simulator clears or replaces the reply itself.
    if (simulated) {
        result = CRpcSimulator::Instance(true)->HandleRequest(*port, request, reply);
    } else {
        // Only the transport path empties the reply beforehand.
        reply.clear();
        result = CRpcTransport::Instance().HandleRequest(*port, request, reply);
    }
    // The action runs after the reply is in place, so it can see the answer.
    if (hooked)
        RunSendHook();
    return result;
}

bool CRpcManager::TakeSendHook()
{
    // The hook fires on the send that takes the countdown from 1 to 0: a countdown of 3 fires on
    // the third send. A countdown of 0 means nothing is armed, and the short-circuit keeps it from
    // wrapping below 0.
    return m_sendHook.countdown != 0 && --m_sendHook.countdown == 0;
}

void CRpcManager::RunSendHook()
{
    m_sendHook.reached = true;
    // Taken out first: the action may send, and runs once.
    const std::function<void()> action = std::move(m_sendHook.action);
    // A moved-from std::function is left unspecified, so it is emptied explicitly, which makes the
    // hook run once.
    m_sendHook.action = nullptr;
    if (action)
        action();
}

int16_t CRpcManager::SendSyncMessage(const Messenger& messenger, const molbus::Message& request, molbus::Message& reply,
                                     uint32_t timeoutMs)
{
    return SendSyncMessage(&messenger, request, reply, timeoutMs);
}

int16_t CRpcManager::SendSyncMessage(const Messenger* messenger, const molbus::Message& request, molbus::Message& reply,
                                     uint32_t)
{
    // The timeout is not used: the exchange returns when the simulator or transport does.
    return Exchange(messenger, EnumSendKind::SYNC, request, reply);
}

int16_t CRpcManager::SendAsyncMessage(const Messenger& messenger, const molbus::Message& request,
                                      const ReplyDelegate& replyDelegate, void* context, uint32_t timeoutMs)
{
    return SendAsyncMessage(&messenger, request, replyDelegate, context, timeoutMs);
}

int16_t CRpcManager::SendAsyncMessage(const Messenger* messenger, const molbus::Message& request,
                                      const ReplyDelegate& replyDelegate, void* context, uint32_t)
{
    molbus::Message reply;
    const int16_t result = Exchange(messenger, EnumSendKind::ASYNC, request, reply);
    // A failed send, or an empty delegate, returns without scheduling anything.
    if (result < 0 || replyDelegate.empty())
        return result;
    // The reply is captured by value, so the task owns its copy after this frame ends.
    framework::CTaskManager::Instance().Schedule(0, [replyDelegate, context, reply]() mutable {
        // The status passed is always 0, as failures return before this point.
        replyDelegate(static_cast<unsigned short>(0), &reply, context);
    });
    return result;
}

int16_t CRpcManager::AddRegistration(const CPort* port, const std::string& name, const NotificationDelegate& delegate,
                                     void* userContext, int* id, const NotificationRatePolicy& policy)
{
    // id is zeroed on every failure, so callers can read it whatever the result.
    if (!port || port->IsDeleted()) {
        if (id)
            *id = 0;
        return RPC_ERR_NO_PORT;
    }
    if (const auto failing = m_failingRegistrations.find(port->GetObjectHandle());
        failing != m_failingRegistrations.end()) {
        // Each refused attempt uses up one armed failure: after FailRegistrations(port, 2) the
        // next two attempts return RPC_ERR_FAILED and the third registers.
        if (--failing->second == 0)
            m_failingRegistrations.erase(failing);
        if (id)
            *id = 0;
        return RPC_ERR_FAILED;
    }
    // Ids start at 1 after Reset and only grow, so 0, the value failures report, never names a
    // registration.
    const int newId = m_nextId++;
    m_registrationsByPort[port->GetObjectHandle()].push_back({newId, name, delegate, userContext, policy});
    m_portOfRegistration.emplace(newId, port->GetObjectHandle());
    if (id)
        *id = newId;
    return RPC_OK;
}

int16_t CRpcManager::RegisterForNotification(const Messenger& messenger, const molbus::Message& request,
                                             const std::string& notificationName, const NotificationDelegate& delegate,
                                             void* userContext, int* id, const NotificationRatePolicy& policy)
{
    return RegisterForNotification(&messenger, request, notificationName, delegate, userContext, id, policy);
}

int16_t CRpcManager::RegisterForNotification(const Messenger* messenger, const molbus::Message& request,
                                             const std::string& notificationName, const NotificationDelegate& delegate,
                                             void* userContext, int* id, const NotificationRatePolicy& policy)
{
    const CPort* port = messenger ? messenger->GetMessengerPort() : nullptr;
    // Only the handle is kept past the exchange; 0 when the port is absent or deleted.
    const framework::ObjectHandle portHandle = port && !port->IsDeleted() ? port->GetObjectHandle() : 0;
    molbus::Message reply;
    const int16_t result = Exchange(messenger, EnumSendKind::REGISTER, request, reply);
    if (result < 0) {
        if (id)
            *id = 0;
        return result;
    }
    // The daemon's answer may have deleted the port, and the messenger with it.
    port = framework::CHandleRegistry::Instance().FindT<CPort>(portHandle);
    // If the handle no longer finds a port, AddRegistration gets null and reports RPC_ERR_NO_PORT
    // even though the request was exchanged.
    return AddRegistration(port, notificationName, delegate, userContext, id, policy);
}

int16_t CRpcManager::RegisterForNotification(const Messenger& messenger, const std::string& notificationName,
                                             const NotificationDelegate& delegate, void* userContext, int* id)
{
    return RegisterForNotification(&messenger, notificationName, delegate, userContext, id);
}

int16_t CRpcManager::RegisterForNotification(const Messenger* messenger, const std::string& notificationName,
                                             const NotificationDelegate& delegate, void* userContext, int* id)
{
    // Registers locally only: no request is exchanged or logged, and the default rate policy
    // applies.
    return AddRegistration(messenger ? messenger->GetMessengerPort() : nullptr, notificationName, delegate,
                           userContext, id, NotificationRatePolicy::GetDefaultPolicy());
}

int16_t CRpcManager::DeregisterForNotification(const Messenger& messenger, const molbus::Message& deleteRequest, int id)
{
    return DeregisterForNotification(&messenger, deleteRequest, id);
}

int16_t CRpcManager::DeregisterForNotification(const Messenger* messenger, const molbus::Message& deleteRequest, int id)
{
    // An unknown id returns before any message is sent.
    const auto port = m_portOfRegistration.find(id);
    if (port == m_portOfRegistration.end())
        return RPC_ERR_UNKNOWN_ID;
    // The registration ends whatever the daemon answers to the delete request.
    const auto byPort = m_registrationsByPort.find(port->second);
    std::erase_if(byPort->second, [id](const Registration& r) { return r.id == id; });
    // An emptied port entry is erased, so the map holds no port with zero registrations.
    if (byPort->second.empty())
        m_registrationsByPort.erase(byPort);
    m_portOfRegistration.erase(port);
    molbus::Message reply;
    return Exchange(messenger, EnumSendKind::DEREGISTER, deleteRequest, reply);
}

size_t CRpcManager::DeliverNotification(const CPort& port, const molbus::Message& notification)
{
    // Copies the notification so the delegates may change it without touching the caller's
    // message.
    return DeliverNotification(port, molbus::Message(notification));
}

size_t CRpcManager::DeliverNotification(const CPort& port, molbus::Message&& notification)
{
    const auto byPort = m_registrationsByPort.find(port.GetObjectHandle());
    if (byPort == m_registrationsByPort.end())
        return 0;
    const std::vector<Registration>& registrations = byPort->second;
    const std::string& name = notification.get_request_name();
    // Registrations are kept in the order they were added, and delegates are called in that order.
    const auto first = std::find_if(registrations.begin(), registrations.end(),
                                    [&name](const Registration& r) { return r.name == name; });
    if (first == registrations.end())
        return 0;
    // The common notification reaches one registration of one callback: a
    // copy of the callback is all the call needs.
    if (first->delegate.size() == 1 &&
        std::none_of(first + 1, registrations.end(), [&name](const Registration& r) { return r.name == name; })) {
        // The sole callback is copied before the call, so the call does not depend on the
        // registration vector it may change. It gets the notification itself, with no copy.
        const auto callback = first->delegate.GetDelegates().front();
        callback(static_cast<unsigned short>(0), &notification, first->userContext);
        return 1;
    }
    // What a call needs of each registration due, taken before the first
    // call, as a delegate may add or end registrations while it runs. A
    // registration of one callback keeps that callback alone, and the first
    // few registrations are kept in place: the common notification reaches
    // one registration and takes no allocation to be delivered.
    using Callback = std::decay_t<decltype(std::declval<NotificationDelegate>().GetDelegates())>::value_type;
    // What one call needs: single when the registration has one callback, several otherwise; id
    // for checking it is still registered.
    struct Due {
        int id = 0;
        Callback single;
        NotificationDelegate several;
        void* userContext = nullptr;
    };
    // Two slots cover the common case. When a third registration is due, both are moved into
    // spilled, and from then on spilled holds every entry in order: three matches give spilled =
    // first, second, third.
    std::array<Due, 2> inPlace;
    std::vector<Due> spilled;
    size_t dueCount = 0;
    for (auto r = first; r != registrations.end(); ++r) {
        if (r->name != name)
            continue;
        Due d{r->id, {}, {}, r->userContext};
        if (r->delegate.size() == 1)
            d.single = r->delegate.GetDelegates().front();
        else
            d.several = r->delegate;
        if (dueCount < inPlace.size()) {
            inPlace[dueCount] = std::move(d);
        } else {
            if (spilled.empty())
                spilled.assign(std::make_move_iterator(inPlace.begin()), std::make_move_iterator(inPlace.end()));
            spilled.push_back(std::move(d));
        }
        ++dueCount;
    }
    size_t reached = 0;
    for (size_t i = 0; i < dueCount; ++i) {
        // With dueCount at most 2 every entry is in inPlace; with more, spilled holds all of them,
        // index i included.
        const Due& r = dueCount <= inPlace.size() ? inPlace[i] : spilled[i];
        // A delegate may end a later registration while it runs.
        if (i > 0 && !IsRegistered(r.id))
            continue;
        // Each delegate may change the message it is given: every one but
        // the last gets a copy.
        std::optional<molbus::Message> copy;
        // With three due, the first two get copies and the third gets the notification itself, so
        // dueCount - 1 copies are made.
        if (i + 1 < dueCount)
            copy = notification;
        molbus::Message* const given = copy ? &*copy : &notification;
        if (!r.single.empty())
            r.single(static_cast<unsigned short>(0), given, r.userContext);
        else
            r.several(static_cast<unsigned short>(0), given, r.userContext);
        ++reached;
    }
    // Counts the calls made; registrations ended during delivery are not counted.
    return reached;
}

bool CRpcManager::IsRegistered(int id) const
{
    return m_portOfRegistration.contains(id);
}

std::vector<molbus::Message> CRpcManager::RequestsTo(const CPort& port) const
{
    std::vector<molbus::Message> requests;
    // Only sends logged while m_logSent was set appear, in send order, of every kind; refused
    // requests are in m_refused instead.
    for (const SentRecord& s : m_sent)
        if (s.port == port.GetObjectHandle())
            requests.push_back(s.request);
    return requests;
}

std::vector<std::string> CRpcManager::RequestNamesTo(const CPort& port) const
{
    std::vector<std::string> names;
    for (const SentRecord& s : m_sent)
        if (s.port == port.GetObjectHandle())
            names.push_back(s.request.get_request_name());
    return names;
}

void CRpcManager::FailRegistrations(const CPort& port, unsigned count)
{
    // A count of 0 disarms failures for the port; any other count replaces the remaining number
    // rather than adding to it.
    if (count == 0)
        m_failingRegistrations.erase(port.GetObjectHandle());
    else
        m_failingRegistrations[port.GetObjectHandle()] = count;
}

// Called from the CPort destructor.
void CRpcManager::ForgetPort(framework::ObjectHandle port)
{
    m_failingRegistrations.erase(port);
    const auto byPort = m_registrationsByPort.find(port);
    if (byPort == m_registrationsByPort.end())
        return;
    for (const Registration& registration : byPort->second)
        m_portOfRegistration.erase(registration.id);
    m_registrationsByPort.erase(byPort);
}

void CRpcManager::Reset()
{
    m_failingRegistrations.clear();
    m_registrationsByPort.clear();
    m_portOfRegistration.clear();
    m_sent.clear();
    m_refused.clear();
    // Logging of sent requests is turned back on and ids restart at 1.
    m_logSent = true;
    m_nextId = 1;
    // Clears the hook, disarming the countdown and dropping its action.
    m_sendHook = {};
}

} // namespace zel::core
