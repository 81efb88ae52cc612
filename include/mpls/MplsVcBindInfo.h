/*
 * Holds the VC-id run of one MPLS bind as typed properties read and written by id, with one getter
 * and setter pair for each of three property ids.
 */
#pragma once

#include "core/MplsBindInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// A run of VcIdCount pseudo-wire ids from StartVcId, VcIdIncrement apart.
class KELVANE_EXPORT CMplsVcBindInfo : public core::CMplsBindInfo {
    KELVANE_DECLARE_META_CLASS(MplsVcBindInfo)

    static constexpr framework::PropId PROP_START_VC_ID = CLASS_ID + 1;
    static constexpr framework::PropId PROP_VC_ID_COUNT = CLASS_ID + 2;
    static constexpr framework::PropId PROP_VC_ID_INCREMENT = CLASS_ID + 3;

    // Example: StartVcId 100, VcIdCount 3 and VcIdIncrement 2 describe ids 100, 102 and 104.
    uint32_t GetStartVcId() const { return GetU32(PROP_START_VC_ID); }
    void SetStartVcId(uint32_t v) { Set(PROP_START_VC_ID, v); }
    uint32_t GetVcIdCount() const { return GetU32(PROP_VC_ID_COUNT); }
    void SetVcIdCount(uint32_t v) { Set(PROP_VC_ID_COUNT, v); }
    uint32_t GetVcIdIncrement() const { return GetU32(PROP_VC_ID_INCREMENT); }
    void SetVcIdIncrement(uint32_t v) { Set(PROP_VC_ID_INCREMENT, v); }

protected:
    CMplsVcBindInfo() = default;
    ~CMplsVcBindInfo() override = default;
};

} // namespace zel::kelvane
