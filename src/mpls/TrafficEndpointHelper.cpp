/*
 * Lets a traffic endpoint supply the outbound interface of the network blocks related to it. When
 * a CNetworkBlock relation is added, the helper installs its delegate, bound to
 * GetUpperMostOutboundInterface, on the block and records the block's handle. When the relation is
 * removed, it clears the block's delegate. The destructor clears the delegate on each recorded
 * block that still exists and still holds this helper's delegate. The lookup climbs from the
 * endpoint to its protocol configuration and router, prefers an affiliated router, and returns
 * that router's primary IPv4 interface, or else its first primary IPv6 interface that is not
 * link-local.
 */
#include "mpls/TrafficEndpointHelper.h"

#include <algorithm>

#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/NetworkBlock.h"
#include "core/ProtocolConfig.h"
#include "core/Router.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Exceptions.h"

namespace zel::kelvane {

namespace {

CFileLogger s_log("vorsand.routing.ephlpr");

using framework::CScriptable;
using framework::RelationType;

// Gives empty text for a null endpoint, so the debug lines can be built before an endpoint is set.
std::string NameOf(const CScriptable* object)
{
    return object ? object->GetName() : std::string();
}

} // namespace

CTrafficEndpointHelper::CTrafficEndpointHelper()
    : m_outboundIfDelegate(this, &CTrafficEndpointHelper::GetUpperMostOutboundInterface)
{
}

// A copy takes the endpoint but binds a fresh delegate to itself and starts with no installed
// blocks, so its destructor touches no block.
CTrafficEndpointHelper::CTrafficEndpointHelper(const CTrafficEndpointHelper& other)
    : m_outboundIfDelegate(this, &CTrafficEndpointHelper::GetUpperMostOutboundInterface), m_endpoint(other.m_endpoint)
{
}

// Assignment keeps this object's own delegate and installed-block list; only the endpoint changes.
CTrafficEndpointHelper& CTrafficEndpointHelper::operator=(const CTrafficEndpointHelper& other)
{
    m_endpoint = other.m_endpoint;
    return *this;
}

CTrafficEndpointHelper::~CTrafficEndpointHelper()
{
    for (const framework::ObjectHandle handle : m_installedOn) {
        auto* block = FindObject<core::CNetworkBlock>(handle);
        if (!block)
            continue;
        // A block that has since taken another delegate keeps it; only this helper's own delegate
        // is cleared.
        if (block->GetUpperMostOutboundInterfaceDelegate() == m_outboundIfDelegate)
            block->ClearUpperMostOutboundInterfaceDelegate();
    }
}

void CTrafficEndpointHelper::OnRelationModified(RelationType /*type*/, CScriptable& other, bool added)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "EPHelper:OnRelationModified: " << NameOf(m_endpoint));
    if (!other.IsTypeOf(core::CNetworkBlock::CLASS_ID))
        return;
    auto* block = static_cast<core::CNetworkBlock*>(&other);
    const framework::ObjectHandle handle = block->GetObjectHandle();
    // Removing the handle first keeps each block in the list at most once, whether the relation is
    // added again or removed.
    std::erase(m_installedOn, handle);
    if (added) {
        block->SetUpperMostOutboundInterfaceDelegate(m_outboundIfDelegate);
        m_installedOn.push_back(handle);
    } else {
        block->ClearUpperMostOutboundInterfaceDelegate();
    }
}

core::CNetworkInterface* CTrafficEndpointHelper::GetUpperMostOutboundInterface(const core::CNetworkBlock* networkBlock)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "EPHelper:GetOutboundIf: " << NameOf(m_endpoint));
    if (!networkBlock || !m_endpoint)
        return nullptr;

    core::CNetworkInterface* outboundIf = nullptr;
    framework::ScriptableVec blocks;
    m_endpoint->GetObjects(blocks, core::CNetworkBlock::CLASS_ID);
    // Only a block among the endpoint's own related blocks gets an interface; any other block
    // yields null.
    const auto found = std::find(blocks.begin(), blocks.end(), networkBlock);
    core::CRouter* target = nullptr;
    bool affiliated = false;
    if (found != blocks.end()) {
        CScriptable* config = m_endpoint;
        // Starts at the endpoint itself and climbs to the nearest CProtocolConfig; the router must
        // be that configuration's direct parent, or no interface is found.
        while (config && !config->IsTypeOf(core::CProtocolConfig::CLASS_ID))
            config = config->GetParent();
        CScriptable* parent = config ? config->GetParent() : nullptr;
        if (parent && parent->IsTypeOf(core::CRouter::CLASS_ID)) {
            auto* router = static_cast<core::CRouter*>(parent);
            // A router linked through the affiliated-router relation wins over the owning router;
            // the owning router is used only when no such link exists.
            target = static_cast<core::CRouter*>(
                router->GetObject(core::CRouter::CLASS_ID, RelationType(core::REL_AFFILIATED_ROUTER)));
            affiliated = target != nullptr;
            if (!target)
                target = router;
        }
    }
    if (target) {
        const RelationType primary(core::REL_PRIMARY_IF);
        if (CScriptable* ipv4 = target->GetObject(core::CIpv4If::CLASS_ID, primary)) {
            auto* ipv4If = static_cast<core::CIpv4If*>(ipv4);
            outboundIf = ipv4If;
            if (affiliated)
                KELVANE_LOG(s_log, framework::LOG_DEBUG,
                            "outboundIf is ipv4 of affiliated router: " << ipv4If->GetName());
        } else {
            framework::ScriptableVec ipv6Ifs;
            target->GetObjects(ipv6Ifs, core::CIpv6If::CLASS_ID, primary);
            // Takes the first primary IPv6 interface in the order GetObjects returns them,
            // skipping link-local addresses; if every one is link-local, the result stays null.
            for (CScriptable* object : ipv6Ifs) {
                auto* ipIf = static_cast<core::CIpv6If*>(object);
                if (ipIf->GetAddress().IsLinkLocalAddr())
                    continue;
                outboundIf = ipIf;
                KELVANE_LOG(s_log, framework::LOG_DEBUG,
                            (affiliated ? "outboundIf is ipv6 of affiliated router: "
                                        : "outboundIf is ipv6 of this router: ")
                                << ipIf->GetName());
                break;
            }
        }
    }
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "returning outbound: " << static_cast<const void*>(outboundIf)
                                       << " for endpoint: " << networkBlock->GetName());
    return outboundIf;
}

} // namespace zel::kelvane
