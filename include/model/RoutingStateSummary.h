#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// Abstract result: routers counted by state (read-only result counts).
class KELVANE_EXPORT CRoutingStateSummary : public framework::CResult {
    KELVANE_DECLARE_META_CLASS(RoutingStateSummary)

    uint32_t GetNotStartedCount() const { return GetU32(CLASS_ID + 1); }
    void SetNotStartedCount(uint32_t count) { Set(CLASS_ID + 1, count); }
    uint32_t GetRouterUpCount() const { return GetU32(CLASS_ID + 2); }
    void SetRouterUpCount(uint32_t count) { Set(CLASS_ID + 2, count); }
    uint32_t GetRouterDownCount() const { return GetU32(CLASS_ID + 3); }
    void SetRouterDownCount(uint32_t count) { Set(CLASS_ID + 3, count); }

protected:
    CRoutingStateSummary() = default;
    ~CRoutingStateSummary() override = default;
};

} // namespace zel::kelvane
