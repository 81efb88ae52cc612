#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Types.h"

namespace zel::core {

/// A kind of result a handler produces.
struct ResultType {
    framework::ClassId resultClassId = 0;
    std::string name;
};

/// A one-off request for results.
struct ResultSpec {
    framework::ClassId resultClassId = 0;
    std::vector<uint32_t> rootHandles;
};

/// A standing subscription to results: the class of the result objects and
/// the handles of the objects under which they are located.
class ResultSubscription {
public:
    ResultSubscription() = default;
    ResultSubscription(framework::ClassId resultClassId, std::vector<uint32_t> rootHandles)
        : m_resultClassId(resultClassId), m_rootHandles(std::move(rootHandles))
    {
    }

    framework::ClassId GetResultClassId() const { return m_resultClassId; }
    void SetResultClassId(framework::ClassId id) { m_resultClassId = id; }
    const std::vector<uint32_t>& GetRootHandles() const { return m_rootHandles; }
    void SetRootHandles(const std::vector<uint32_t>& handles) { m_rootHandles = handles; }

    friend bool operator==(const ResultSubscription&, const ResultSubscription&) = default;

private:
    framework::ClassId m_resultClassId = 0;
    std::vector<uint32_t> m_rootHandles;
};

using ResultSubVec = std::vector<const ResultSubscription*>;

/// A handler of result subscriptions of the result framework.
class CResultHandler {
public:
    virtual ~CResultHandler() = default;
    virtual const char* GetName() = 0;
    virtual std::vector<ResultType> GetResultTypeVector() = 0;
    virtual void HandleRequest(const ResultSpec& spec) = 0;
    virtual void HandleSubscribe(const ResultSubscription& subscription, const uint32_t& id) = 0;
    virtual void HandleUnsubscribe(const uint32_t& id) = 0;
    /// Brings the result objects up to date with the subscriptions.
    virtual void UpdateSubscription() = 0;
};

} // namespace zel::core
