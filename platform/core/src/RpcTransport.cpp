/*
 * Answers each request by its name from stored settings, checked in a fixed order: a stored
 * failure, then queued replies oldest first, then the fixed reply, then a callback, and otherwise
 * an empty reply. The setters fill four maps by request name, and ResetForTest empties them all.
 */
#include "core/RpcTransport.h"

#include "core/Port.h"

namespace zel::core {

CRpcTransport& CRpcTransport::Instance()
{
    // Created on first use and never destroyed, so it stays reachable while other statics are torn
    // down.
    static CRpcTransport* instance = new CRpcTransport();
    return *instance;
}

void CRpcTransport::SetReplyForTest(const std::string& requestName, const molbus::Message& reply)
{
    molbus::Message& stored = m_replies[requestName];
    stored = reply;
    // Marked as a REPLY whatever message type the caller gave.
    stored.set_msg_type(molbus::Message::REPLY);
}

void CRpcTransport::PushReplyForTest(const std::string& requestName, const molbus::Message& reply)
{
    m_queued[requestName].push_back(reply);
    m_queued[requestName].back().set_msg_type(molbus::Message::REPLY);
}

void CRpcTransport::SetReplyCallbackForTest(const std::string& requestName, ReplyCallback callback)
{
    m_callbacks[requestName] = std::move(callback);
}

void CRpcTransport::FailRequestForTest(const std::string& requestName, int16_t code, int count)
{
    m_failures[requestName] = {code, count};
}

size_t CRpcTransport::PushNotificationForTest(const CPort& port, const molbus::Message& notification)
{
    return CRpcManager::Instance().DeliverNotification(port, notification);
}

void CRpcTransport::ResetForTest()
{
    m_replies.clear();
    m_queued.clear();
    m_callbacks.clear();
    m_failures.clear();
}

int16_t CRpcTransport::HandleRequest(const CPort& port, const molbus::Message& request, molbus::Message& reply)
{
    const std::string& name = request.get_request_name();
    if (auto f = m_failures.find(name); f != m_failures.end()) {
        const int16_t code = f->second.code;
        // A positive count runs down: with 2, two requests fail, the second erases the entry and
        // the third goes on below. A count of 0 or less never runs down, so every request fails
        // until reset.
        if (f->second.remaining > 0 && --f->second.remaining == 0)
            m_failures.erase(f);
        return code;
    }
    if (auto q = m_queued.find(name); q != m_queued.end() && !q->second.empty()) {
        reply = q->second.front();
        q->second.pop_front();
        return CRpcManager::RPC_OK;
    }
    if (auto r = m_replies.find(name); r != m_replies.end()) {
        reply = r->second;
        return CRpcManager::RPC_OK;
    }
    auto c = m_callbacks.find(name);
    // The callback stored under the empty name answers every name that has no callback of its own.
    if (c == m_callbacks.end())
        c = m_callbacks.find("");
    if (c != m_callbacks.end())
        return c->second(port, request, reply);
    reply.clear();
    reply.set_request_name(name);
    reply.set_msg_type(molbus::Message::REPLY);
    return CRpcManager::RPC_OK;
}

} // namespace zel::core
