#include "SampleMplsInterfaces.h"

#include <cstdint>
#include <string>

#include "SampleRouterConfig.h"
#include "core/CoreTypes.h"
#include "core/Port.h"
#include "core/Router.h"
#include "framework/Scriptable.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "mpls/MplsIpv4PrefixBindIfCreateCommand.h"
#include "mpls/MplsIpv4VpnBindIfCreateCommand.h"
#include "mpls/MplsStaticBindIfCreateCommand.h"

namespace zel::sample {
namespace {

constexpr uint32_t BLOCK_FIRST_LABEL = 1000;
constexpr uint32_t BLOCK_LABELS = 4;
constexpr uint32_t LIST_LABELS[] = {2000, 2010, 2020};
constexpr uint32_t PREFIX_NETWORKS = 4;
constexpr uint32_t VPN_NETWORKS = 2;
/// What a router gets besides its label block, by its place in the project
/// counted in a cycle of eight.
constexpr size_t KINDS_CYCLE = 8;
constexpr size_t VPN_ROUTER = 0;
constexpr size_t PREFIX_ROUTER = 4;
constexpr size_t LIST_ROUTER = 6;

/// A command of the class, deleted with the object: one runs again for every
/// interface of its kind.
template <class T>
class CReusedCommand {
public:
    CReusedCommand() : m_command(static_cast<T*>(framework::CScriptableCreator().Create(T::CLASS_ID))) {}
    ~CReusedCommand() { m_command->MarkDelete(); }
    CReusedCommand(const CReusedCommand&) = delete;
    CReusedCommand& operator=(const CReusedCommand&) = delete;

    T* operator->() const { return m_command; }
    /// Runs it; one more interface made.
    void Run(size_t& made)
    {
        m_command->Execute();
        ++made;
    }

private:
    T* m_command;
};

/// The n-th /24 of the /8 that begins at `first`: each router's prefixes are its own.
common::CIpAddress Prefix(uint32_t first, size_t router, uint32_t prefixesPerRouter)
{
    return common::CIpAddress(first + (static_cast<uint32_t>(router * prefixesPerRouter) << 8));
}

} // namespace

size_t CreateMplsInterfaces(framework::CScriptable& project)
{
    CReusedCommand<kelvane::CMplsStaticBindIfCreateCommand> block;
    block->SetIsRange(true);
    block->SetStartLabel(BLOCK_FIRST_LABEL);
    block->SetLabelStep(1);
    block->SetLabelCount(BLOCK_LABELS);
    CReusedCommand<kelvane::CMplsStaticBindIfCreateCommand> list;
    list->SetIsRange(false);
    for (uint32_t label : LIST_LABELS)
        list->GetLabelList().Add(label);
    CReusedCommand<kelvane::CMplsIpv4PrefixBindIfCreateCommand> prefix;
    prefix->SetPrefixLength(24);
    prefix->SetNetworkCount(PREFIX_NETWORKS);
    CReusedCommand<kelvane::CMplsIpv4VpnBindIfCreateCommand> vpn;
    vpn->SetPrefixLength(24);
    vpn->SetNetworkCount(VPN_NETWORKS);

    size_t made = 0;
    size_t routerIndex = 0;
    framework::ScriptableVec ports;
    project.GetObjects(ports, core::CPort::CLASS_ID);
    for (size_t p = 0; p < ports.size(); ++p) {
        framework::ScriptableVec routers;
        ports[p]->GetObjects(routers, core::CRouter::CLASS_ID,
                             framework::RelationType(core::REL_AFFILIATED_PORT, framework::RelationType::BACKWARD));
        kelvane::CVpnSiteInfoRfc2547* site = nullptr;
        for (framework::CScriptable* router : routers) {
            const size_t index = routerIndex++;
            const size_t kind = index % KINDS_CYCLE;
            block->SetRouter(router->GetObjectHandle());
            block.Run(made);
            const framework::CScriptable* config = router->GetObject(CSampleRouterConfig::CLASS_ID);
            if (kind == LIST_ROUTER) {
                list->SetRouter(router->GetObjectHandle());
                list.Run(made);
            } else if (kind == PREFIX_ROUTER && config) {
                prefix->SetProtocol(config->GetObjectHandle());
                prefix->SetStartIpAddr(Prefix(0x0A000000, index, PREFIX_NETWORKS));
                prefix.Run(made);
            } else if (kind == VPN_ROUTER && config) {
                if (!site) {
                    const std::string n = std::to_string(p + 1);
                    site = static_cast<kelvane::CVpnSiteInfoRfc2547*>(
                        framework::CScriptableCreator().Create(kelvane::CVpnSiteInfoRfc2547::CLASS_ID, &project));
                    site->SetName("VPN site " + n);
                    site->SetRouteDistinguisher("100:" + n);
                }
                router->AddObject(*site, framework::RelationType(core::REL_VPN_SITE_INFO));
                vpn->SetProtocol(config->GetObjectHandle());
                vpn->SetStartIpAddr(Prefix(0x14000000, index, VPN_NETWORKS));
                vpn->SetRouteDistinguisher(site->GetRouteDistinguisher());
                vpn.Run(made);
            }
        }
    }
    return made;
}

} // namespace zel::sample
