#pragma once

#include "core/MplsBindInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// A run of VcIdCount pseudo-wire ids from StartVcId, VcIdIncrement apart.
class KELVANE_EXPORT CMplsVcBindInfo : public core::CMplsBindInfo {
    KELVANE_DECLARE_META_CLASS(MplsVcBindInfo)

    uint32_t GetStartVcId() const { return GetU32(CLASS_ID + 1); }
    void SetStartVcId(uint32_t v) { Set(CLASS_ID + 1, v); }
    uint32_t GetVcIdCount() const { return GetU32(CLASS_ID + 2); }
    void SetVcIdCount(uint32_t v) { Set(CLASS_ID + 2, v); }
    uint32_t GetVcIdIncrement() const { return GetU32(CLASS_ID + 3); }
    void SetVcIdIncrement(uint32_t v) { Set(CLASS_ID + 3, v); }

protected:
    CMplsVcBindInfo() = default;
    ~CMplsVcBindInfo() override = default;
};

} // namespace zel::kelvane
