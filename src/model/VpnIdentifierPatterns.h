#pragma once

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

// The shapes of VPN identifiers: four dotted groups of one to three digits or
// a decimal number, a colon and a decimal number. No octet or width is checked.

constexpr const char* ROUTE_DISTINGUISHER_MESSAGE = "Route Distinguisher must be in the format of AS:Value or IPv4:Value";
constexpr const char* ROUTE_TARGET_MESSAGE = "Route Target must be in the format of AS:Value or IPv4:Value";

constexpr ValidatorRow ROUTE_DISTINGUISHER =
    Pattern("^(\\d{1,3}\\.){3}\\d{1,3}:\\d+$|^\\d+:\\d+$", ROUTE_DISTINGUISHER_MESSAGE);
/// The route distinguisher of a 6PE VPN may also be empty.
constexpr ValidatorRow ROUTE_DISTINGUISHER_OR_EMPTY =
    Pattern("^(\\d{1,3}\\.){3}\\d{1,3}:\\d+$|^\\d+:\\d+$|^$", ROUTE_DISTINGUISHER_MESSAGE);
constexpr ValidatorRow ROUTE_TARGET = Pattern("(^(\\d{1,3}\\.){3}\\d{1,3}:\\d+|^\\d+:\\d+)", ROUTE_TARGET_MESSAGE);

constexpr const char* PE_ADDRESS_DEFAULT = "192.85.1.1";
constexpr const char* PE_ADDRESS_DISPLAY = "Attached PE IPv4 Address";
constexpr const char* VPN_IDENTIFIER_DEFAULT = "100:1";

} // namespace zel::kelvane
