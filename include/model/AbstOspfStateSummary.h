/*
 * Declares an abstract result that extends the router-state counts of CRoutingStateSummary with
 * eight u32 counts: the routers without OSPF, and the OSPF interfaces in each interface state.
 * Each count is a property, not a C++ field. Its getter reads it with GetU32 and its setter writes
 * it with Set, both under the count's own property id.
 */
#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "model/RoutingStateSummary.h"

namespace zel::kelvane {

/// Abstract result: the router-state counts plus OSPF interfaces counted by
/// interface state and the routers without OSPF.
class KELVANE_EXPORT CAbstOspfStateSummary : public CRoutingStateSummary {
    KELVANE_DECLARE_META_CLASS(AbstOspfStateSummary)

    static constexpr framework::PropId PROP_NO_OSPF_COUNT = CLASS_ID + 1;
    // The ids run from CLASS_ID + 1 to CLASS_ID + 8 in declaration order. A new count takes the
    // next free offset, because two counts under one id would read and write the same property.
    static constexpr framework::PropId PROP_DOWN_COUNT = CLASS_ID + 2;
    static constexpr framework::PropId PROP_LOOPBACK_COUNT = CLASS_ID + 3;
    static constexpr framework::PropId PROP_WAITING_COUNT = CLASS_ID + 4;
    static constexpr framework::PropId PROP_P2P_COUNT = CLASS_ID + 5;
    static constexpr framework::PropId PROP_DR_OTHER_COUNT = CLASS_ID + 6;
    static constexpr framework::PropId PROP_BACKUP_COUNT = CLASS_ID + 7;
    static constexpr framework::PropId PROP_DR_COUNT = CLASS_ID + 8;

    uint32_t GetNoOspfCount() const { return GetU32(PROP_NO_OSPF_COUNT); }
    void SetNoOspfCount(uint32_t count) { Set(PROP_NO_OSPF_COUNT, count); }
    uint32_t GetDownCount() const { return GetU32(PROP_DOWN_COUNT); }
    void SetDownCount(uint32_t count) { Set(PROP_DOWN_COUNT, count); }
    uint32_t GetLoopbackCount() const { return GetU32(PROP_LOOPBACK_COUNT); }
    void SetLoopbackCount(uint32_t count) { Set(PROP_LOOPBACK_COUNT, count); }
    uint32_t GetWaitingCount() const { return GetU32(PROP_WAITING_COUNT); }
    void SetWaitingCount(uint32_t count) { Set(PROP_WAITING_COUNT, count); }
    uint32_t GetP2PCount() const { return GetU32(PROP_P2P_COUNT); }
    void SetP2PCount(uint32_t count) { Set(PROP_P2P_COUNT, count); }
    uint32_t GetDrOtherCount() const { return GetU32(PROP_DR_OTHER_COUNT); }
    void SetDrOtherCount(uint32_t count) { Set(PROP_DR_OTHER_COUNT, count); }
    uint32_t GetBackupCount() const { return GetU32(PROP_BACKUP_COUNT); }
    void SetBackupCount(uint32_t count) { Set(PROP_BACKUP_COUNT, count); }
    uint32_t GetDrCount() const { return GetU32(PROP_DR_COUNT); }
    void SetDrCount(uint32_t count) { Set(PROP_DR_COUNT, count); }

protected:
    // The constructor and destructor are protected, so only a deriving class creates or destroys
    // one.
    CAbstOspfStateSummary() = default;
    ~CAbstOspfStateSummary() override = default;
};

} // namespace zel::kelvane
