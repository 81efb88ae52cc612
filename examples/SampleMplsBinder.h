#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/IBinder.h"
#include "framework/Types.h"
#include "mpls/IBinderHelper.h"
#include "mpls/INetworkInterfaceInfoHelper.h"

namespace zel::core {
class CMplsIf;
}

namespace zel::sample {

/// The binder of the MPLS interfaces whose labels BGP resolves ("Bgp"),
/// built from the routing plug-in's binder helper and registered with the
/// interface manager while it lives. Binding traffic to an interface (an
/// IPv4 prefix or IPv4 VPN one; others are refused) gives it an information
/// helper whose label record holds the interface's FEC, whose bind count is
/// the number of FECs, and whose FEC texts come from that record. Unbinding
/// it frees that helper. A bind is refused, the stacks left as given, when
/// the host's bind-count setter deletes the interface, its configuration or
/// an object of the stacks the bind would hand back.
class CSampleMplsBinder {
public:
    CSampleMplsBinder();
    ~CSampleMplsBinder();
    CSampleMplsBinder(const CSampleMplsBinder&) = delete;
    CSampleMplsBinder& operator=(const CSampleMplsBinder&) = delete;

    /// The binder of the registered plug-in, or null.
    static CSampleMplsBinder* Current();

    /// Detaches and frees the helper given to the interface of the handle, if any.
    void Release(framework::ObjectHandle mplsIfHandle);
    /// Detaches and frees every helper made for the router configuration of the handle.
    void ReleaseConfiguration(framework::ObjectHandle configHandle);

private:
    /// A configuration's handle and an interface's.
    using HelperKey = std::pair<framework::ObjectHandle, framework::ObjectHandle>;

    bool Bind(core::CIBinder::BindInfo& request);
    bool GetFecInfo(std::string& fecText, uint32_t labelIndex, kelvane::ngc_1_bll::LspInfo_t& info,
                    core::CMplsIf* mplsIf);
    void GetSummaryFecInfo(std::string& fecText, std::string& resolverText, kelvane::ngc_1_bll::LspInfo_t& info,
                           core::CMplsIf* mplsIf);

    kelvane::CIBinderHelper m_binder;
    /// The helpers by the configuration they were made for, then by
    /// interface: a configuration's lie side by side, so deleting a project
    /// of many configurations frees each one's without a walk over all.
    std::map<HelperKey, std::unique_ptr<kelvane::CINetworkInterfaceInfoHelper>> m_helpers;
    /// The configuration of each interface's helper, by interface handle.
    std::map<framework::ObjectHandle, framework::ObjectHandle> m_configOf;
};

} // namespace zel::sample
