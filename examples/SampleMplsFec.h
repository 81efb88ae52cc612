#pragma once

#include <cstdint>
#include <string>

#include "mpls/LspInfo.h"

namespace zel::core {
class CMplsIf;
}

namespace zel::sample {

/// The FECs whose labels the sample's BGP resolves: a run of IPv4 prefixes,
/// plain or inside a VPN, described as the routing plug-in's information
/// helper describes them.

/// Fills the record with the kind and the one element that the information
/// helper builds from the interface's bind info, field by field: the helper
/// uses the daemon's labels only while the two are equal. False, with the
/// record untouched, for an interface without a bind info of either kind.
bool BuildFecRecord(const core::CMplsIf& mplsIf, kelvane::ngc_1_bll::LspInfo_t& record);

/// The number of FECs of the record, one label each; 0 for another kind.
uint32_t FecCount(const kelvane::ngc_1_bll::LspInfo_t& record);

/// "10.0.4.0/24", the FEC of one label; "VPN 100:1 20.0.2.0/24" inside a VPN.
/// Empty past the last FEC or for another kind.
std::string FecText(const kelvane::ngc_1_bll::LspInfo_t& record, uint32_t index);

/// "IPv4 prefix 10.0.4.0/24 x4" or "IPv4 VPN 100:1 20.0.2.0/24 x2"; empty for another kind.
std::string FecSummary(const kelvane::ngc_1_bll::LspInfo_t& record);

} // namespace zel::sample
