#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "core/RpcManager.h"

namespace zel::core {

/// The route to the hardware's daemons outside simulation mode. On this
/// machine tests script it: replies by request name (queued one-shot replies
/// first, then a standing reply, then a callback), failures on demand, and
/// notifications pushed from a port. An unscripted request gets an empty
/// reply (type 1, same name) and result 0. The log of sent requests is
/// CRpcManager::GetRequestsForTest.
class CRpcTransport {
public:
    /// Fills the reply and returns the result of the exchange.
    using ReplyCallback = std::function<int16_t(const CPort& port, const molbus::Message& request, molbus::Message& reply)>;

    static CRpcTransport& Instance();

    /// The standing reply of a request name (its type is set to 1).
    void SetReplyForTest(const std::string& requestName, const molbus::Message& reply);
    /// A one-shot reply, used before the standing one, in push order.
    void PushReplyForTest(const std::string& requestName, const molbus::Message& reply);
    /// A callback that answers a request name; "" answers every name without a scripted reply.
    void SetReplyCallbackForTest(const std::string& requestName, ReplyCallback callback);
    /// Makes the next `count` requests of the name fail with `code` (count -1: every one).
    void FailRequestForTest(const std::string& requestName, int16_t code = CRpcManager::RPC_ERR_FAILED, int count = -1);
    /// A notification arriving from the port; returns how many registrations it reached.
    size_t PushNotificationForTest(const CPort& port, const molbus::Message& notification);
    void ResetForTest();

    /// Answers a request (called by CRpcManager).
    int16_t HandleRequest(const CPort& port, const molbus::Message& request, molbus::Message& reply);

private:
    struct Failure {
        int16_t code;
        int remaining;
    };

    CRpcTransport() = default;

    std::map<std::string, molbus::Message> m_replies;
    std::map<std::string, std::deque<molbus::Message>> m_queued;
    std::map<std::string, ReplyCallback> m_callbacks;
    std::map<std::string, Failure> m_failures;
};

} // namespace zel::core
