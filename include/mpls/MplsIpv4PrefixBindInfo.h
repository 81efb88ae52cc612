#pragma once

#include "mpls/MplsIpv4BindInfo.h"

namespace zel::kelvane {

/// A plain (non-VPN) IPv4 prefix FEC; the class alone says so.
class KELVANE_EXPORT CMplsIpv4PrefixBindInfo : public CMplsIpv4BindInfo {
    KELVANE_DECLARE_META_CLASS(MplsIpv4PrefixBindInfo)

protected:
    CMplsIpv4PrefixBindInfo() = default;
    ~CMplsIpv4PrefixBindInfo() override = default;
};

} // namespace zel::kelvane
