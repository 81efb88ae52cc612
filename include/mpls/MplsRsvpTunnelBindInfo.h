/*
 * Declares the bind info of one RSVP tunnel, whose only property, the 16-bit tunnel id, lives in
 * the framework's property store under CLASS_ID + 1 and is read and written through the typed
 * accessors.
 */
#pragma once

#include "core/MplsBindInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The labels of one RSVP tunnel.
class KELVANE_EXPORT CMplsRsvpTunnelBindInfo : public core::CMplsBindInfo {
    KELVANE_DECLARE_META_CLASS(MplsRsvpTunnelBindInfo)

    static constexpr framework::PropId PROP_TUNNEL_ID = CLASS_ID + 1;

    uint16_t GetTunnelId() const { return GetU16(PROP_TUNNEL_ID); }
    void SetTunnelId(uint16_t v) { Set(PROP_TUNNEL_ID, v); }

protected:
    CMplsRsvpTunnelBindInfo() = default;
    ~CMplsRsvpTunnelBindInfo() override = default;
};

} // namespace zel::kelvane
