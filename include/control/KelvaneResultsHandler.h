#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/ResultHandler.h"
#include "frame/Export.h"

namespace zel::kelvane {

/// Tracks the result subscriptions that the result framework hands the
/// plug-in and, on each update, has the framework's result helper bring the
/// result objects of the live and the removed subscriptions up to date.
class KELVANE_EXPORT CKelvaneResultsHandler : public core::CResultHandler {
public:
    static CKelvaneResultsHandler& Instance();

    const char* GetName() override;
    /// Always empty: the handler produces no result types of its own.
    std::vector<core::ResultType> GetResultTypeVector() override;
    void HandleRequest(const core::ResultSpec& spec) override;
    /// Stores the subscription under the id, replacing an earlier one.
    void HandleSubscribe(const core::ResultSubscription& subscription, const uint32_t& id) override;
    /// Moves the id's subscription to the removed ones; an unknown id changes nothing.
    void HandleUnsubscribe(const uint32_t& id) override;
    /// Hands the live subscriptions (by id) and the removed ones (in the order
    /// removed) to the result helper, then forgets the removed ones.
    void UpdateSubscription() override;

protected:
    CKelvaneResultsHandler() = default;
    ~CKelvaneResultsHandler() override = default;

private:
    std::map<uint32_t, core::ResultSubscription> m_live;
    std::vector<core::ResultSubscription> m_removed;
};

} // namespace zel::kelvane
