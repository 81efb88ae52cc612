#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "model/RoutingStateSummary.h"

namespace zel::kelvane {

/// Abstract result: the router-state counts plus OSPF interfaces counted by
/// interface state and the routers without OSPF.
class KELVANE_EXPORT CAbstOspfStateSummary : public CRoutingStateSummary {
    KELVANE_DECLARE_META_CLASS(AbstOspfStateSummary)

    uint32_t GetNoOspfCount() const { return GetU32(CLASS_ID + 1); }
    void SetNoOspfCount(uint32_t count) { Set(CLASS_ID + 1, count); }
    uint32_t GetDownCount() const { return GetU32(CLASS_ID + 2); }
    void SetDownCount(uint32_t count) { Set(CLASS_ID + 2, count); }
    uint32_t GetLoopbackCount() const { return GetU32(CLASS_ID + 3); }
    void SetLoopbackCount(uint32_t count) { Set(CLASS_ID + 3, count); }
    uint32_t GetWaitingCount() const { return GetU32(CLASS_ID + 4); }
    void SetWaitingCount(uint32_t count) { Set(CLASS_ID + 4, count); }
    uint32_t GetP2PCount() const { return GetU32(CLASS_ID + 5); }
    void SetP2PCount(uint32_t count) { Set(CLASS_ID + 5, count); }
    uint32_t GetDrOtherCount() const { return GetU32(CLASS_ID + 6); }
    void SetDrOtherCount(uint32_t count) { Set(CLASS_ID + 6, count); }
    uint32_t GetBackupCount() const { return GetU32(CLASS_ID + 7); }
    void SetBackupCount(uint32_t count) { Set(CLASS_ID + 7, count); }
    uint32_t GetDrCount() const { return GetU32(CLASS_ID + 8); }
    void SetDrCount(uint32_t count) { Set(CLASS_ID + 8, count); }

protected:
    CAbstOspfStateSummary() = default;
    ~CAbstOspfStateSummary() override = default;
};

} // namespace zel::kelvane
