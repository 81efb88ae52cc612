#pragma once

#include <unordered_map>
#include <string>
#include <vector>

#include "core/RpcManager.h"

namespace zel::core {

class CRpcSimulatorForTest;
class CRpcSimulatorHost;

/// The daemons' stand-in in simulation mode. Response delegates are
/// registered by request name with a user context; a request reaching a
/// simulated port is handed to its delegate as a copy, and the message as
/// the delegate leaves it is the reply. A request without a delegate gets an
/// empty reply (type 1, same name) and result 0.
class CRpcSimulator {
public:
    using ResponseDelegate = RpcMessageDelegate;

    /// The simulator; created on the first call with true, null before that otherwise.
    static CRpcSimulator* Instance(bool create = false);

    /// Keeps its own copy of the delegate; a second registration of a name
    /// replaces the first. A registration that replaces another delegate or
    /// context logs a Warn line on "vorsand.core.rpc" naming the request and
    /// the libraries that registered the two.
    void AddResponseDelegate(const std::string& requestName, const ResponseDelegate& delegate, void* userContext);
    void RemoveResponseDelegate(const std::string& requestName) { m_responders.erase(requestName); }
    bool HasResponseDelegate(const std::string& requestName) const { return m_responders.count(requestName) != 0; }
    size_t GetResponseDelegateCount() const { return m_responders.size(); }

    /// Delivers the message as a notification from the messenger's port;
    /// returns how many registrations it reached.
    size_t SendNotification(const Messenger& messenger, const molbus::Message& notification);
    size_t SendNotification(const Messenger* messenger, const molbus::Message& notification);

private:
    friend class CRpcManager;
    friend class CRpcSimulatorForTest;
    friend class CRpcSimulatorHost;

    struct Responder {
        ResponseDelegate delegate;
        void* userContext;
        /// The file name of the library that registered it.
        std::string owner;
    };

    CRpcSimulator() = default;
    /// Answers a request that reached a simulated port.
    int16_t HandleRequest(const CPort& port, const molbus::Message& request, molbus::Message& reply);

    std::unordered_map<std::string, Responder> m_responders;
    const CPort* m_answeringPort = nullptr;
};

} // namespace zel::core
