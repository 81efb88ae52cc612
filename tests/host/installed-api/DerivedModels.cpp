// A class derived from each exported model base, as a per-protocol plug-in
// derives its own, in a shared library linked with every symbol resolved: a
// virtual that a base inherits from an unexported class (its vtable names it)
// fails this link.
#include <cstdint>
#include <vector>

#include "model/AbstOspfStateSummary.h"
#include "model/AuthenticationParams.h"
#include "model/ChildObjectConfig.h"
#include "model/L2VpnSiteInfo.h"
#include "model/L3VpnSiteInfo.h"
#include "model/RouteParams.h"
#include "model/RouterConfig.h"
#include "model/RoutingResult.h"
#include "model/RoutingStateSummary.h"
#include "model/TeParams.h"
#include "model/VpnInfo6Pe.h"
#include "model/VpnInfoPwe3.h"
#include "model/VpnInfoRfc2547.h"
#include "model/VpnInfoVpls.h"
#include "model/VpnSiteInfo6Pe.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "model/VpnSiteInfoVplsBgp.h"
#include "model/VpnSiteInfoVplsLdp.h"

namespace probe {

using namespace zel::kelvane;

/// A plug-in's class over the base: its destructor, out of line, emits its
/// vtable here.
template <class Base>
class CDerived : public Base {
public:
    CDerived();
    ~CDerived() override;
};

template <class Base>
CDerived<Base>::CDerived() = default;
template <class Base>
CDerived<Base>::~CDerived() = default;

template class CDerived<CAbstOspfStateSummary>;
template class CDerived<CAuthenticationParams>;
template class CDerived<CChildObjectConfig>;
template class CDerived<CL2VpnSiteInfo>;
template class CDerived<CL3VpnSiteInfo>;
template class CDerived<CRouteParams>;
template class CDerived<CRoutingResult>;
template class CDerived<CRoutingStateSummary>;
template class CDerived<CTeParams>;
template class CDerived<CVpnInfo6Pe>;
template class CDerived<CVpnInfoPwe3>;
template class CDerived<CVpnInfoRfc2547>;
template class CDerived<CVpnInfoVpls>;
template class CDerived<CVpnSiteInfo6Pe>;
template class CDerived<CVpnSiteInfoRfc2547>;
template class CDerived<CVpnSiteInfoVplsBgp>;
template class CDerived<CVpnSiteInfoVplsLdp>;

/// The router configuration leaves its state, daemon and name to the plug-in.
class CRouterConfigOfPlugin : public CRouterConfig {
public:
    CRouterConfigOfPlugin();
    ~CRouterConfigOfPlugin() override;
    uint8_t GetRouterState() const override { return PROTOCOL_DOWN; }
    void UpdateRouterState(std::vector<uint16_t>) override {}
    uint32_t GetDaemonIndex() const override { return 0; }
    const char* GetProtocolName() const override { return "Probe"; }
};

CRouterConfigOfPlugin::CRouterConfigOfPlugin() = default;
CRouterConfigOfPlugin::~CRouterConfigOfPlugin() = default;

} // namespace probe
