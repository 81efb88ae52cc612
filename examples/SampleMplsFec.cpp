/*
 * Turns an MPLS interface's bind info into a one-element label record and reads FECs back out of
 * it. BuildFecRecord picks the VPN or plain prefix kind and fills the record through PrefixElement
 * and VpnElement. FecCount, FecText and FecSummary only read that record. Every reader goes
 * through FecCount, which accepts only a record of those two kinds holding exactly one element.
 */
#include "SampleMplsFec.h"

#include <vector>

#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "frame/PrefixArithmetic.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsTrafficBindingUtility.h"

namespace zel::sample {
namespace {

using kelvane::ngc_1_bll::LspInfo_t;
using kelvane::ngc_1_bll::LspType_t;

kelvane::ngc_1_bll::LspInfoIpv4Prefix_t PrefixElement(const kelvane::CMplsIpv4BindInfo& bindInfo)
{
    kelvane::ngc_1_bll::LspInfoIpv4Prefix_t element;
    // The address is the start address put through GetNetwork at the prefix length, not the start
    // address as given; count and skip come straight from the network count and the address
    // increment.
    element.address = bindInfo.GetStartIpAddr().GetNetwork(bindInfo.GetPrefixLength()).ToU32();
    element.prefixLength = bindInfo.GetPrefixLength();
    element.count = bindInfo.GetNetworkCount();
    element.skip = bindInfo.GetAddrIncrement();
    return element;
}

kelvane::ngc_1_bll::LspInfoVpnIpv4_t VpnElement(const kelvane::CMplsIpv4VpnBindInfo& bindInfo)
{
    const kelvane::ngc_1_bll::LspInfoIpv4Prefix_t prefix = PrefixElement(bindInfo);
    kelvane::ngc_1_bll::LspInfoVpnIpv4_t element;
    element.prefixLength = prefix.prefixLength;
    element.address = prefix.address;
    element.count = prefix.count;
    element.skip = prefix.skip;
    // The route distinguisher text is parsed into parts, which WriteVpnInfo writes into the
    // element's byte buffer; its return value becomes the type that RouteDistinguisherText
    // switches on.
    kelvane::CMplsTrafficBindingUtility& utility = kelvane::CMplsTrafficBindingUtility::Instance();
    std::vector<kelvane::CMplsTrafficBindingUtility::RoutePart> parts;
    utility.ParseVPNRoute(parts, bindInfo.GetRouteDistinguisher());
    element.routeDistinguisherType = utility.WriteVpnInfo(element.routeDistinguisherData.data(), parts);
    return element;
}

/// The i-th prefix of a run: AddrIncrement prefixes of the length apart.
std::string PrefixText(uint32_t address, uint8_t prefixLength, uint32_t skip, uint32_t index)
{
    const common::CIpAddress prefix = kelvane::GetNextIp(common::CIpAddress(address), prefixLength, skip, index);
    return prefix.ToString() + "/" + std::to_string(prefixLength);
}

/// "100:1" or "10.0.0.1:7"; "?" for a distinguisher the text gave no part of.
std::string RouteDistinguisherText(const kelvane::ngc_1_bll::LspInfoVpnIpv4_t& element)
{
    const auto& b = element.routeDistinguisherData;
    // Reads the two bytes at the offset, high byte first. Type 0 prints bytes 2-3 as the left
    // number and bytes 4-7 as the right one; type 1 prints bytes 2-5 dotted and bytes 6-7 as the
    // right number.
    const auto u16 = [&b](size_t at) { return static_cast<uint32_t>(b[at] << 8 | b[at + 1]); };
    if (element.routeDistinguisherType == 0)
        return std::to_string(u16(2)) + ":" + std::to_string(u16(4) << 16 | u16(6));
    if (element.routeDistinguisherType == 1)
        return std::to_string(b[2]) + "." + std::to_string(b[3]) + "." + std::to_string(b[4]) + "." +
               std::to_string(b[5]) + ":" + std::to_string(u16(6));
    return "?";
}

/// "100:1 20.0.2.0/24": the i-th prefix of the run with its distinguisher.
std::string VpnPrefixText(const kelvane::ngc_1_bll::LspInfoVpnIpv4_t& element, uint32_t index)
{
    return RouteDistinguisherText(element) + " " +
           PrefixText(element.address, element.prefixLength, element.skip, index);
}

} // namespace

bool BuildFecRecord(const core::CMplsIf& mplsIf, LspInfo_t& record)
{
    const framework::CScriptable* bindInfo = mplsIf.GetObject(core::CMplsBindInfo::CLASS_ID);
    // The VPN test comes first, so a bind info that passes both tests is recorded as VPN. Each
    // branch sets only the kind and its own vector and leaves the other vector as it was.
    if (bindInfo && bindInfo->IsTypeOf(kelvane::CMplsIpv4VpnBindInfo::CLASS_ID)) {
        record.lspType = LspType_t::VPN_IPV4;
        record.lspInfoVpnIpv4 = {VpnElement(static_cast<const kelvane::CMplsIpv4VpnBindInfo&>(*bindInfo))};
        return true;
    }
    if (bindInfo && bindInfo->IsTypeOf(kelvane::CMplsIpv4PrefixBindInfo::CLASS_ID)) {
        record.lspType = LspType_t::IPV4_PREFIX;
        record.lspInfoIpv4Prefix = {PrefixElement(static_cast<const kelvane::CMplsIpv4PrefixBindInfo&>(*bindInfo))};
        return true;
    }
    return false;
}

uint32_t FecCount(const LspInfo_t& record)
{
    if (record.lspType == LspType_t::VPN_IPV4 && record.lspInfoVpnIpv4.size() == 1)
        return record.lspInfoVpnIpv4.front().count;
    if (record.lspType == LspType_t::IPV4_PREFIX && record.lspInfoIpv4Prefix.size() == 1)
        return record.lspInfoIpv4Prefix.front().count;
    return 0;
}

std::string FecText(const LspInfo_t& record, uint32_t index)
{
    // This check also guards front() below. A nonzero count means the kind is one of the two and
    // its vector holds one element, so the plain-prefix branch is reached only for IPV4_PREFIX.
    if (index >= FecCount(record))
        return {};
    if (record.lspType == LspType_t::VPN_IPV4)
        return "VPN " + VpnPrefixText(record.lspInfoVpnIpv4.front(), index);
    const auto& e = record.lspInfoIpv4Prefix.front();
    return PrefixText(e.address, e.prefixLength, e.skip, index);
}

std::string FecSummary(const LspInfo_t& record)
{
    const uint32_t count = FecCount(record);
    if (count == 0)
        return {};
    const std::string first = record.lspType == LspType_t::VPN_IPV4
                                  ? "IPv4 VPN " + VpnPrefixText(record.lspInfoVpnIpv4.front(), 0)
                                  : "IPv4 prefix " + FecText(record, 0);
    return first + " x" + std::to_string(count);
}

} // namespace zel::sample
