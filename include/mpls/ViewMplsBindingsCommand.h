#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Asks the daemon of one MPLS interface's port for the interface's labels
/// and writes into Labels the interface's summary from the MPLS interface
/// map, a separator line and the labels, ten to a line.
class KELVANE_EXPORT CViewMplsBindingsCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(ViewMplsBindingsCommand)

    static constexpr framework::PropId PROP_PROTOCOL = CLASS_ID + 1;
    static constexpr framework::PropId PROP_LABELS = CLASS_ID + 2;

    /// The handle of an MPLS interface, despite the name.
    uint32_t GetProtocol() const { return GetU32(PROP_PROTOCOL); }
    void SetProtocol(uint32_t handle) { Set(PROP_PROTOCOL, handle); }
    std::string GetLabels() const { return GetString(PROP_LABELS); }
    void SetLabels(std::string labels) { Set(PROP_LABELS, labels); }

    bool DoReset() override { return true; }
    /// Fails, with Labels unchanged, for a handle of no MPLS interface in the
    /// map, a failed request, or a reply without exactly one record; and as
    /// for a handle of no interface, or of one not in the map, when the
    /// request's answer or the protocol's FEC text takes the interface or
    /// its router configuration.
    void DoRun() override;

protected:
    CViewMplsBindingsCommand() = default;
    ~CViewMplsBindingsCommand() override = default;

private:
    [[noreturn]] void Fail(const std::string& status);
};

} // namespace zel::kelvane
