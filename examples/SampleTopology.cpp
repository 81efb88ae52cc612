#include "SamplePlugin.h"

#include <exception>

#include "core/Router.h"
#include "framework/Scriptable.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/WizardLinkState.h"
#include "routegen/WizardLinkStateTopology.h"

namespace kelvane = zel::kelvane;
namespace framework = zel::framework;

// What a link-state wizard of this plug-in draws for one emulated router
// attached to a ring of four: IPv4 addresses, router ids from 10.0.0.1 up.
extern "C" int SampleSaveTopology(const char* fileName)
{
    if (!fileName)
        return -1;
    framework::CScriptableCreator creator;
    // Made by class id: what the creator returns is of that class.
    auto* router = static_cast<zel::core::CRouter*>(creator.Create(zel::core::CRouter::CLASS_ID));
    auto* ring =
        static_cast<kelvane::CRingTopologyGenParams*>(creator.Create(kelvane::CRingTopologyGenParams::CLASS_ID));
    int status = 0;
    try {
        ring->SetNumRouters(4);
        kelvane::CWizardLinkStateTopology topology;
        topology.m_ipFamilies = kelvane::CWizardLinkStateTopology::IPV4_FAMILY;
        topology.CreateRouter(router);
        kelvane::CWizardLinkState().BuildTopology(ring, topology);
        topology.AssignRouterIds(zel::common::CIpAddress(0x0A000001), zel::common::CIpAddress(1));
        topology.SaveTopology(fileName, true);
    } catch (const std::exception&) {
        status = -1;
    }
    ring->MarkDelete();
    router->MarkDelete();
    framework::CScriptable::PurgeDeleted();
    return status;
}
