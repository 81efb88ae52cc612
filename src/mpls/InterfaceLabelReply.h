#pragma once

// The reply to "ngc_1.GetInterfaceLabels" for one MPLS interface, and the
// text of a daemon label word. Built without framework objects, so the fuzz
// target takes them alone.

#include <cstdint>
#include <string>

#include "ilmsg/StatsNotifications.h"
#include "molbus/Message.h"

namespace zel::kelvane {

enum class EnumLabelReply {
    OK,
    /// Not a reply (message type other than 1).
    WRONG_TYPE,
    /// Not exactly one "labelInfo" entry.
    WRONG_COUNT,
    /// The one entry is of another interface.
    WRONG_ID,
};

/// Reads the reply's one entry for `interfaceId` into `entry`, which is
/// filled also for WRONG_ID. A malformed "labelInfo" raises the message
/// library's exception.
EnumLabelReply ReadInterfaceLabelReply(const molbus::Message& reply, std::uint32_t interfaceId,
                                       ngc_1_bll::LabelInfo_t& entry);

/// Bit 30 of a label word marks a label not yet resolved.
inline constexpr std::uint32_t LABEL_UNRESOLVED_BIT = 0x40000000;

/// The label of a word in decimal (bit 30 cleared, bit 31 kept), followed by
/// "??" when bit 30 is set.
std::string FormatLabelWord(std::uint32_t word);

} // namespace zel::kelvane
