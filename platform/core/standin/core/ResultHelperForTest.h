#pragma once

// Test hooks of the stand-in result helper.

#include <vector>

#include "core/ResultHelper.h"

namespace zel::core {

class CResultHelperForTest {
public:
    /// One call of the helper, as recorded.
    struct CallRecord {
        const char* operation;
        std::vector<ResultSubscription> live;
        std::vector<ResultSubscription> removed;
    };

    /// The helper's calls since the last Reset, in order.
    static const std::vector<CallRecord>& GetCalls();
    /// Forgets the calls, the counts, the subscribed objects and the listeners.
    static void Reset();
};

} // namespace zel::core
