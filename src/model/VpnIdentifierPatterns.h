#pragma once

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

// The shapes of VPN identifiers: four dotted groups of one to three digits or
// a decimal number, a colon and a decimal number. No octet or width is checked.
// The model's VPN classes and the MPLS bind infos share them.

constexpr const char* ROUTE_DISTINGUISHER_MESSAGE = "Route Distinguisher must be in the format of AS:Value or IPv4:Value";
constexpr const char* ROUTE_TARGET_MESSAGE = "Route Target must be in the format of AS:Value or IPv4:Value";

constexpr ValidatorRow ROUTE_DISTINGUISHER =
    Pattern(R"(^(\d{1,3}\.){3}\d{1,3}:\d+$|^\d+:\d+$)", ROUTE_DISTINGUISHER_MESSAGE);
/// The route distinguisher of a 6PE VPN may also be empty.
constexpr ValidatorRow ROUTE_DISTINGUISHER_OR_EMPTY =
    Pattern(R"(^(\d{1,3}\.){3}\d{1,3}:\d+$|^\d+:\d+$|^$)", ROUTE_DISTINGUISHER_MESSAGE);
/// One route target (the VPN site and VPN information classes).
constexpr ValidatorRow ROUTE_TARGET = Pattern(R"((^(\d{1,3}\.){3}\d{1,3}:\d+|^\d+:\d+))", ROUTE_TARGET_MESSAGE);
/// One route target or a comma-separated list, blanks allowed around each
/// comma, and nothing after (the VPLS bind info).
constexpr ValidatorRow ROUTE_TARGET_LIST =
    Pattern(R"((^(\d{1,3}\.){3}\d{1,3}:\d+|^\d+:\d+)(( *, *((\d{1,3}\.){3}\d{1,3}:\d+|\d+:\d+))*$))",
            ROUTE_TARGET_MESSAGE);

constexpr const char* PE_ADDRESS_DEFAULT = "192.85.1.1";
constexpr const char* PE_ADDRESS_DISPLAY = "Attached PE IPv4 Address";
constexpr const char* VPN_IDENTIFIER_DEFAULT = "100:1";

} // namespace zel::kelvane
