#include "SampleMplsInterfaces.h"

#include <cstdint>
#include <string>

#include "SampleRouterConfig.h"
#include "core/CoreTypes.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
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

/// A command of the class, deleted with the object: one runs again for
/// every interface of its kind. Each property set and each run may free it
/// (the change delegates and what the run calls are others' code): a command
/// gone is neither set nor run again.
template <class T>
class CReusedCommand {
public:
    CReusedCommand() : m_handle(framework::CScriptableCreator().Create(T::CLASS_ID)->GetObjectHandle()) {}
    ~CReusedCommand()
    {
        if (T* command = kelvane::FindLiveObject<T>(m_handle))
            command->MarkDelete();
    }
    CReusedCommand(const CReusedCommand&) = delete;
    CReusedCommand& operator=(const CReusedCommand&) = delete;

    /// Does one step to the command, a set or an add, while it lives.
    template <class Step>
    void Do(Step&& step)
    {
        if (T* command = kelvane::FindLiveObject<T>(m_handle))
            step(*command);
    }
    /// Runs it while it lives; one more interface made.
    void Run(size_t& made)
    {
        if (T* command = kelvane::FindLiveObject<T>(m_handle)) {
            command->Execute();
            ++made;
        }
    }

private:
    framework::ObjectHandle m_handle;
};

/// A new VPN site of the project, "VPN site N" with route distinguisher
/// `distinguisher`; its handle, or 0 for a project gone.
framework::ObjectHandle MakeSite(framework::ObjectHandle projectHandle, const std::string& n,
                                 const std::string& distinguisher)
{
    framework::CScriptable* project = kelvane::FindLiveObject<framework::CScriptable>(projectHandle);
    if (!project)
        return 0;
    framework::CScriptable* site =
        framework::CScriptableCreator().Create(kelvane::CVpnSiteInfoRfc2547::CLASS_ID, project);
    const framework::ObjectHandle handle = site->GetObjectHandle();
    site->SetName("VPN site " + n);
    if (auto* named = kelvane::FindLiveObject<kelvane::CVpnSiteInfoRfc2547>(handle))
        named->SetRouteDistinguisher(distinguisher);
    return handle;
}

/// The n-th /24 of the /8 that begins at `first`: each router's prefixes are its own.
common::CIpAddress Prefix(uint32_t first, size_t router, uint32_t prefixesPerRouter)
{
    return common::CIpAddress(first + (static_cast<uint32_t>(router * prefixesPerRouter) << 8));
}

} // namespace

size_t CreateMplsInterfaces(framework::CScriptable& project)
{
    const framework::ObjectHandle projectHandle = project.GetObjectHandle();
    framework::ScriptableVec ports;
    project.GetObjects(ports, core::CPort::CLASS_ID);
    const framework::HandleVec portHandles = kelvane::HandlesOf(ports);

    CReusedCommand<kelvane::CMplsStaticBindIfCreateCommand> block;
    block.Do([](auto& c) { c.SetIsRange(true); });
    block.Do([](auto& c) { c.SetStartLabel(BLOCK_FIRST_LABEL); });
    block.Do([](auto& c) { c.SetLabelStep(1); });
    block.Do([](auto& c) { c.SetLabelCount(BLOCK_LABELS); });
    CReusedCommand<kelvane::CMplsStaticBindIfCreateCommand> list;
    list.Do([](auto& c) { c.SetIsRange(false); });
    for (uint32_t label : LIST_LABELS)
        list.Do([label](auto& c) { c.GetLabelList().Add(label); });
    CReusedCommand<kelvane::CMplsIpv4PrefixBindIfCreateCommand> prefix;
    prefix.Do([](auto& c) { c.SetPrefixLength(24); });
    prefix.Do([](auto& c) { c.SetNetworkCount(PREFIX_NETWORKS); });
    CReusedCommand<kelvane::CMplsIpv4VpnBindIfCreateCommand> vpn;
    vpn.Do([](auto& c) { c.SetPrefixLength(24); });
    vpn.Do([](auto& c) { c.SetNetworkCount(VPN_NETWORKS); });

    size_t made = 0;
    size_t routerIndex = 0;
    for (size_t p = 0; p < portHandles.size(); ++p) {
        const framework::CScriptable* port = kelvane::FindLiveObject<core::CPort>(portHandles[p]);
        if (!port)
            continue;
        framework::ScriptableVec routers;
        port->GetObjects(routers, core::CRouter::CLASS_ID,
                         framework::RelationType(core::REL_AFFILIATED_PORT, framework::RelationType::BACKWARD));
        const std::string n = std::to_string(p + 1);
        const std::string distinguisher = "100:" + n;
        framework::ObjectHandle siteHandle = 0;
        for (const framework::ObjectHandle routerHandle : kelvane::HandlesOf(routers)) {
            const size_t index = routerIndex++;
            const size_t kind = index % KINDS_CYCLE;
            if (!kelvane::FindLiveObject<core::CRouter>(routerHandle))
                continue;
            block.Do([routerHandle](auto& c) { c.SetRouter(routerHandle); });
            block.Run(made);
            const framework::CScriptable* router = kelvane::FindLiveObject<core::CRouter>(routerHandle);
            if (!router)
                continue;
            const framework::CScriptable* config = router->GetObject(CSampleRouterConfig::CLASS_ID);
            const framework::ObjectHandle configHandle = config ? config->GetObjectHandle() : 0;
            if (kind == LIST_ROUTER) {
                list.Do([routerHandle](auto& c) { c.SetRouter(routerHandle); });
                list.Run(made);
            } else if (kind == PREFIX_ROUTER && configHandle) {
                const common::CIpAddress start = Prefix(0x0A000000, index, PREFIX_NETWORKS);
                prefix.Do([configHandle](auto& c) { c.SetProtocol(configHandle); });
                prefix.Do([&start](auto& c) { c.SetStartIpAddr(start); });
                prefix.Run(made);
            } else if (kind == VPN_ROUTER && configHandle) {
                // The port's site is made at its first VPN router (again, if
                // what was called since deleted it).
                if (!kelvane::FindLiveObject<kelvane::CVpnSiteInfoRfc2547>(siteHandle))
                    siteHandle = MakeSite(projectHandle, n, distinguisher);
                auto* joining = kelvane::FindLiveObject<core::CRouter>(routerHandle);
                auto* site = kelvane::FindLiveObject<kelvane::CVpnSiteInfoRfc2547>(siteHandle);
                if (!joining || !site)
                    continue;
                joining->AddObject(*site, framework::RelationType(core::REL_VPN_SITE_INFO));
                const common::CIpAddress start = Prefix(0x14000000, index, VPN_NETWORKS);
                vpn.Do([configHandle](auto& c) { c.SetProtocol(configHandle); });
                vpn.Do([&start](auto& c) { c.SetStartIpAddr(start); });
                vpn.Do([&distinguisher](auto& c) { c.SetRouteDistinguisher(distinguisher); });
                vpn.Run(made);
            }
        }
    }
    return made;
}

} // namespace zel::sample
