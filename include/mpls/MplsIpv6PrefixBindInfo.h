#pragma once

#include "mpls/MplsIpv6BindInfo.h"

namespace zel::kelvane {

/// A plain (non-VPN) IPv6 prefix FEC; the class alone says so.
class KELVANE_EXPORT CMplsIpv6PrefixBindInfo : public CMplsIpv6BindInfo {
    KELVANE_DECLARE_META_CLASS(MplsIpv6PrefixBindInfo)

protected:
    CMplsIpv6PrefixBindInfo() = default;
    ~CMplsIpv6PrefixBindInfo() override = default;
};

} // namespace zel::kelvane
