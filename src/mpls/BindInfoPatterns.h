#pragma once

// The text checks shared by the bind infos that name a VPN.

namespace zel::kelvane {

inline constexpr const char* ROUTE_DISTINGUISHER_PATTERN = R"(^(\d{1,3}\.){3}\d{1,3}:\d+$|^\d+:\d+$)";
inline constexpr const char* ROUTE_DISTINGUISHER_MESSAGE =
    "Route Distinguisher must be in the format of AS:Value or IPv4:Value";
/// One route target or a comma-separated list, blanks allowed around each comma.
inline constexpr const char* ROUTE_TARGET_PATTERN =
    R"((^(\d{1,3}\.){3}\d{1,3}:\d+|^\d+:\d+)(( *, *((\d{1,3}\.){3}\d{1,3}:\d+|\d+:\d+))*$))";
inline constexpr const char* ROUTE_TARGET_MESSAGE = "Route Target must be in the format of AS:Value or IPv4:Value";

} // namespace zel::kelvane
