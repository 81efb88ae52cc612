#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Marks the flap "Establish Protocol" and calls EstablishProtocol of each listed protocol configuration, in list order.
class KELVANE_EXPORT CProtocolEstablishCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(ProtocolEstablishCommand)

    static constexpr framework::PropId PROP_PROTOCOL_LIST = CLASS_ID + 5;

    framework::CollectionProperty<uint32_t>& GetProtocolList() { return GetCollection<uint32_t>(PROP_PROTOCOL_LIST); }
    const framework::CollectionProperty<uint32_t>& GetProtocolList() const
    {
        return GetCollection<uint32_t>(PROP_PROTOCOL_LIST);
    }

    bool OnInit() override { return true; }
    bool Validate(framework::CBaseValidationContext&) override { return true; }
    bool DoReset() override { return true; }
    /// Throws CZelLogicError for a listed object that is not a protocol configuration.
    void DoRun() override;

protected:
    CProtocolEstablishCommand() = default;
    ~CProtocolEstablishCommand() override = default;
};

} // namespace zel::kelvane
