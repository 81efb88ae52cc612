/*
 * Declares an abstract result that holds three u32 router counts: not started, up and down. Each
 * count is a property reached through GetU32 and Set under an id offset from CLASS_ID.
 */
#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// Abstract result: routers counted by state (read-only result counts).
class KELVANE_EXPORT CRoutingStateSummary : public framework::CResult {
    KELVANE_DECLARE_META_CLASS(RoutingStateSummary)

    static constexpr framework::PropId PROP_NOT_STARTED_COUNT = CLASS_ID + 1;
    static constexpr framework::PropId PROP_ROUTER_UP_COUNT = CLASS_ID + 2;
    static constexpr framework::PropId PROP_ROUTER_DOWN_COUNT = CLASS_ID + 3;

    // Each accessor passes its own PROP_ id, so a count lives only as a property.
    // CAbstOspfStateSummary adds its counts under its own CLASS_ID.
    uint32_t GetNotStartedCount() const { return GetU32(PROP_NOT_STARTED_COUNT); }
    void SetNotStartedCount(uint32_t count) { Set(PROP_NOT_STARTED_COUNT, count); }
    uint32_t GetRouterUpCount() const { return GetU32(PROP_ROUTER_UP_COUNT); }
    void SetRouterUpCount(uint32_t count) { Set(PROP_ROUTER_UP_COUNT, count); }
    uint32_t GetRouterDownCount() const { return GetU32(PROP_ROUTER_DOWN_COUNT); }
    void SetRouterDownCount(uint32_t count) { Set(PROP_ROUTER_DOWN_COUNT, count); }

protected:
    CRoutingStateSummary() = default;
    ~CRoutingStateSummary() override = default;
};

} // namespace zel::kelvane
