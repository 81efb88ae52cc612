#include "core/RpcSimulator.h"

#include <dlfcn.h>

#include <string>
#include <utility>

#include "core/Port.h"
#include "framework/Logger.h"

namespace zel::core {

CRpcSimulator* CRpcSimulator::Instance(bool create)
{
    static CRpcSimulator* instance = nullptr;
    if (!instance && create)
        instance = new CRpcSimulator();
    return instance;
}

namespace {

constexpr const char* LOG_CATEGORY = "vorsand.core.rpc";

/// The file name of the library, or program, whose code is at the address.
std::string OwnerAt(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname || *info.dli_fname == '\0')
        return "an unknown library";
    const std::string path = info.dli_fname;
    return path.substr(path.rfind('/') + 1);
}

} // namespace

// Not inlined: the return address names the library that registers.
__attribute__((noinline)) void CRpcSimulator::AddResponseDelegate(const std::string& requestName,
                                                                  const ResponseDelegate& delegate, void* userContext)
{
    std::string owner = OwnerAt(__builtin_return_address(0));
    const auto it = m_responders.find(requestName);
    framework::BLLLoggerFactory* log = framework::BLLLoggerFactory::GetInstance();
    if (it != m_responders.end() && !(it->second.delegate == delegate && it->second.userContext == userContext) &&
        log->IsEnabled(LOG_CATEGORY, framework::LOG_WARN))
        log->Write(LOG_CATEGORY, framework::LOG_WARN,
                   "The answer to " + requestName + " registered by " + it->second.owner +
                       " is replaced by one registered by " + owner,
                   __FILE__, __LINE__);
    m_responders[requestName] = {delegate, userContext, std::move(owner)};
}

size_t CRpcSimulator::SendNotification(const Messenger& messenger, const molbus::Message& notification)
{
    return SendNotification(&messenger, notification);
}

size_t CRpcSimulator::SendNotification(const Messenger* messenger, const molbus::Message& notification)
{
    const CPort* port = messenger ? messenger->GetMessengerPort() : nullptr;
    if (!port || port->IsDeleted())
        return 0;
    return CRpcManager::Instance().DeliverNotification(*port, notification);
}

int16_t CRpcSimulator::HandleRequest(const CPort& port, const molbus::Message& request, molbus::Message& reply)
{
    auto it = m_responders.find(request.get_request_name());
    if (it == m_responders.end()) {
        reply.clear();
        reply.set_request_name(request.get_request_name());
        reply.set_msg_type(molbus::Message::REPLY);
        return CRpcManager::RPC_OK;
    }
    reply = request;
    // A delegate may send a request of its own, to another port: the port
    // it answers for is restored after.
    struct AnsweringScope {
        const CPort*& answering;
        const CPort* saved;
        ~AnsweringScope() { answering = saved; }
    } scope{m_answeringPort, std::exchange(m_answeringPort, &port)};
    // The handler may replace or drop its own registration while it runs:
    // call a copy. A single callback is copied on its own, without the
    // allocation a copy of the whole set takes.
    void* const userContext = it->second.userContext;
    const auto& callbacks = it->second.delegate.GetDelegates();
    if (callbacks.size() == 1) {
        const auto callback = callbacks.front();
        callback(static_cast<unsigned short>(0), &reply, userContext);
    } else {
        const ResponseDelegate delegate = it->second.delegate;
        delegate(static_cast<unsigned short>(0), &reply, userContext);
    }
    return CRpcManager::RPC_OK;
}

} // namespace zel::core
