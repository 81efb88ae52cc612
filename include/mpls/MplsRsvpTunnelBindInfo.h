#pragma once

#include "core/MplsBindInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The labels of one RSVP tunnel.
class KELVANE_EXPORT CMplsRsvpTunnelBindInfo : public core::CMplsBindInfo {
    KELVANE_DECLARE_META_CLASS(MplsRsvpTunnelBindInfo)

    uint16_t GetTunnelId() const { return GetU16(CLASS_ID + 1); }
    void SetTunnelId(uint16_t v) { Set(CLASS_ID + 1, v); }

protected:
    CMplsRsvpTunnelBindInfo() = default;
    ~CMplsRsvpTunnelBindInfo() override = default;
};

} // namespace zel::kelvane
