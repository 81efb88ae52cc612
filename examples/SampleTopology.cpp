#include "SamplePlugin.h"

#include <cstddef>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/Router.h"
#include "frame/LiveObject.h"
#include "framework/Scriptable.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/WizardLinkState.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateTopology.h"

namespace kelvane = zel::kelvane;
namespace framework = zel::framework;

namespace {

/// Every point-to-point interface of the graph has the interface at its
/// link's other end: the wizard's own check before its protocol is given the
/// links. Throws otherwise.
void CheckLinks(const kelvane::CWizardLinkStateTopology& topology)
{
    for (const kelvane::CWizardLinkStateRouter* node : topology.m_routers) {
        for (const kelvane::CWizardLinkStateRouterIfc* ifc : node->m_ptpIfcs) {
            const auto* end = static_cast<const kelvane::CWizardLinkStateRouterPtpIfc*>(ifc);
            if (!end->GetPeerIfc() || end->GetPeerIfc()->GetPeerIfc() != end)
                throw std::runtime_error("interface " + std::to_string(end->m_ifNumber) + " of " +
                                         node->GetNodeIdString() + " is not linked");
        }
    }
}

/// The text into the caller's buffer, cut to its size.
void CopyReason(const char* text, char* reason, size_t reasonSize)
{
    if (reason && reasonSize > 0)
        std::snprintf(reason, reasonSize, "%s", text);
}

/// The ring's parameters and the emulated router, gone or changed by other
/// code in a set or a yield: the topology is not built.
[[noreturn]] void ThrowGone()
{
    throw std::runtime_error("the ring's parameters or its router were deleted before the build");
}

} // namespace

// What a link-state wizard of this plug-in draws for one emulated router
// attached to a ring of four: IPv4 addresses, router ids from 10.0.0.1 up.
extern "C" int SampleSaveTopology(const char* fileName, char* reason, size_t reasonSize)
{
    CopyReason("", reason, reasonSize);
    if (!fileName) {
        CopyReason("no file name", reason, reasonSize);
        return -1;
    }
    framework::CScriptableCreator creator;
    const framework::ObjectHandle router = creator.Create(zel::core::CRouter::CLASS_ID)->GetObjectHandle();
    const framework::ObjectHandle ring = creator.Create(kelvane::CRingTopologyGenParams::CLASS_ID)->GetObjectHandle();
    int status = 0;
    try {
        // The set runs the parameters' change delegates, which may delete either object.
        if (auto* params = kelvane::FindLiveObject<kelvane::CRingTopologyGenParams>(ring))
            params->SetNumRouters(4);
        auto* params = kelvane::FindLiveObject<kelvane::CRingTopologyGenParams>(ring);
        auto* emulated = kelvane::FindLiveObject<zel::core::CRouter>(router);
        if (!params || !emulated)
            ThrowGone();
        kelvane::CWizardLinkStateTopology topology;
        topology.m_ipFamilies = kelvane::CWizardLinkStateTopology::IPV4_FAMILY;
        topology.CreateRouter(emulated);
        // The build and the save yield: neither pointer is used after the
        // build, and the nodes' m_affRouter is not read.
        kelvane::CWizardLinkState().BuildTopology(params, topology);
        topology.AssignRouterIds(zel::common::CIpAddress(0x0A000001), zel::common::CIpAddress(1));
        CheckLinks(topology);
        topology.SaveTopology(fileName, true);
    } catch (const std::exception& e) {
        CopyReason(e.what(), reason, reasonSize);
        status = -1;
    }
    for (const framework::ObjectHandle handle : {ring, router})
        if (framework::CScriptable* object = kelvane::FindLiveObject<framework::CScriptable>(handle))
            object->MarkDelete();
    framework::CScriptable::PurgeDeleted();
    return status;
}
