#pragma once

// The route-distinguisher and route-target texts of the bind infos ("AS:Value",
// "IPv4:Value", or a comma-separated list of them) and their 8-byte RFC 4364
// form. No framework object is involved, so the fuzz target builds them alone.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zel::kelvane {

/// A number of a route text and whether it belongs to the AS-number form
/// (true) or to the IPv4-address form (false).
using VpnRoutePart = std::pair<std::uint32_t, bool>;

/// The 8-byte type when no part was written.
inline constexpr std::uint16_t VPN_ROUTE_TYPE_NONE = 255;

/// Appends the parts of the text to `parts`. A number of more than ten
/// digits or above 4294967295 saturates at 4294967295. A ',' ends one route
/// text of a list: the next starts afresh.
void ParseVpnRouteText(std::vector<VpnRoutePart>& parts, const std::string& text);

/// Packs the parts into the 8 bytes at `buffer`, in order, and returns the
/// type of what was written: 0 AS form, 1 IPv4 form, VPN_ROUTE_TYPE_NONE when
/// nothing was. Packing stops at the first part whose bytes do not fit
/// behind those already written; that part and the ones after it (a further
/// route target of a list, a part of the other form) are dropped.
std::uint16_t PackVpnRouteParts(std::uint8_t* buffer, const std::vector<VpnRoutePart>& parts);

} // namespace zel::kelvane
