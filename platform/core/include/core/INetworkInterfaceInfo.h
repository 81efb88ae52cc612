#pragma once

#include <string>
#include <vector>

namespace zel::core {

class CNetworkEndpoint;

/// What traffic generation asks of an interface, instance by instance, and
/// of the interface as a whole. A binder attaches an implementation to an
/// MPLS interface (CMplsIf::SetINetworkInterfaceInfo).
class INetworkInterfaceInfo {
public:
    virtual ~INetworkInterfaceInfo() = default;
    /// Starts a pass at the first generated instance.
    virtual void Reset() = 0;
    virtual void Next() = 0;
    /// Appends the column titles of GetInfo.
    virtual void GetInfoCategory(std::vector<std::string>& categories) = 0;
    /// Appends the texts of the current instance; false when one has no value.
    virtual bool GetInfo(std::vector<std::string>& info) = 0;
    virtual void GetSummaryInfoCategory(std::vector<std::string>& categories, const CNetworkEndpoint* source,
                                        const CNetworkEndpoint* destination) = 0;
    virtual void GetSummaryInfo(std::vector<std::string>& info, const CNetworkEndpoint* source,
                                const CNetworkEndpoint* destination) = 0;
};

} // namespace zel::core
