#include "plugin/init.h"

#include "control/RoutingCommonObjHandler.h"
#include "control/RoutingEventLogMessageHandler.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "frame/ClassList.h"
#include "frame/FileLogger.h"
#include "frame/ResourceIds.h"
#include "framework/Command.h"
#include "framework/Resource.h"
#include "framework/Scriptable.h"
#include "mpls/MplsResultsHandler.h"
#include "mpls/MplsStaticLabelHandler.h"

namespace zel::kelvane {
namespace {

using namespace zel::framework;

CFileLogger s_log("vorsand.kelvane");

struct StringResource {
    uint64_t id;
    const char* text;
};

constexpr StringResource s_stringResources[] = {
    {0x06000000, "Kelvane general failure."},
    {0x06000002, "Router {1} on port {2} has invalid EthII interface address."},
    {0x06000003, "Router {1} on port {2} has too many IPv4 interfaces."},
    {0x06000004, "Router {1} on port {2} needs an IPv4 interface."},
    {0x06000005, "Router {1} on port {2} has invalid IPv4 interface address."},
    {0x06000006, "Router {1} on port {2} has incorrect number of IPv6 interfaces."},
    {0x06000007, "Router {1} on port {2} needs an IPv6 interface."},
    {0x06000008, "Router {1} on port {2} has invalid IPv6 interface address."},
    {0x06000009, "Routers on port group with ports: {1} have duplicated Router IDs {2}."},
    {0x0600000A, "Routing daemon not found on {1}.  Reboot the cards and try again."},
    {0x0600000B, "Failed to {1} protocol {2}."},
    {0x0600000C, "Failed to get port objects in {1} protocol {2}."},
    {0x0600000D, "Routing daemon not available on port {1}"},
    {0x0600000E, "Routing daemon reconfiguration not completed on port {1}."},
    {0x0600000F, "Failed to get router objects in {1} protocol {2}."},
    {0x06000010, "Invalid IP address {1} on {2} router {3}, port {4}."},
    {0x06000011, "Invalid Gateway IP address {1} on {2} router {3}, port {4}. Host part has to be non-zero."},
    {0x06000012, "{1} {2} failed."},
    {0x06000013, "Establish {1} failed."},
    {0x06000014, "Advertise {1} failed."},
    {0x06000015, "Failed to configure {1} on port {2}."},
    {0x06000016, "Router {1} on port {2} has IP interface ({3}) and gateway addresses ({4}) in different networks."},
    {0x06000017, "Indirectly connected Router {1} on port {2} cannot have a GRE interface."},
    {0x06000018, "Command {1} only supports a list of protocol handles."},
    {0x06000019, "Indirectly connected Router {1} on port {2} has been changed to have the same gateway address ({3}) of directly connected Router {4}.  No additional action is necessary"},
    {0x0600001A, "Number of routers with Event Log enabled exceeds maximum {1}."},
    {0x0600001B, "Failed to open ViewRoutes files on port {1}."},
    {0x0600001C, "Application may become non-responsive for a few minutes when many RSVP/LDP LSP results are being updated."},
    {0x0600001D, "MPLS labels were not fully resolved."},
    {0x0600001E, "Routing event still in progress on port {1}."},
    {0x0600001F, "SONET mode on port {1} does not match encapsulation on router {2}"},
    {0x06000020, "{1} on port {2}."},
    {0x06000021, "{1} on port {2} failed."},
    {0x06000022, "{1} on port {2} completed."},
    {0x06000023, "Command to {1} not performed on {2} router. Check router state or targeted objects."},
    {0x06000024, "BFD Protocol not enabled on router {1} on port {2}."},
    {0x06000025, "No routing protocol uses BFD router created on port {1} router {2}."},
    {0x06000026, "Failed to delete {1} on port {2}."},
    {0x06000027, "Invalid Protocol argument ({1}) for {2}."},
    {0x06000028, "Invalid protocol argument for {1}:  the argument does not belong to {2} protocol."},
    {0x06000029, "Invalid router argument ({1}) for {2}."},
    {0x0600002A, "You are deleting routing protocol(s) that is used to resolve the Mpls interface(s) create under the router(s).  This action will cause the Mpls interface(s), which is resolved by the to be deleted routing protocol(s), be deleted as well."},
    {0x0600002B, "{1} has resolver name {2} different than the actual {3} resolver ({4}) associated with it."},
    {0x0600002C, "{1} has resolver name {2}, but has no valid resolver associated with it.  The {3} will be automatically deleted by the system"},
    {0x0600002D, "{1} and its resolver ({2}) are not under the same router.  {3} is under {4} and its resolver ({5}) is under {6}."},
    {0x0600002E, "{1} is not supported by protocol {2} for mpls traffic binding."},
    {0x0600002F, "{1} Label List count ({2}) is not equal to Interface Count ({3}) set in the interface."},
    {0x06000030, "{1} Label List has label value larger than maximum label value of {2}."},
    {0x06000031, "{1} has start label value ({2}) has Label Value larger than maximum label value of {3}."},
    {0x06000032, "{1} has start label value ({2}) has Interface Count larger than maximum step size of {3}."},
    {0x06000033, "Router {1} on port {2} has an invalid IPv6 address ({3})."},
    {0x06000034, "Router {1} on port {2} has an invalid IPv6 gateway address ({3})."},
    {0x06000035, "Fail to copy MPLS Interface {1} under Router {2}.  Protocol {3} need to be define under Router {2} before MPLS Interface can be Copied."},
};

constexpr ClassId PROTOCOL_CONFIG_CLASS = 0x01005000;

struct CommandPair {
    ClassId objectClass;
    ClassId commandClass;
    bool flag;
};

constexpr CommandPair s_commandPairs[] = {
    {PROTOCOL_CONFIG_CLASS, KELVANE_ProtocolEstablishCommand, true},
    {PROTOCOL_CONFIG_CLASS, KELVANE_ProtocolAdvertiseCommand, false},
    {KELVANE_ProtocolRouteGenParams, KELVANE_RouteGenApplyCommand, true},
    {KELVANE_RouteGenParams, KELVANE_RouteGenGetPrefixLengthDistCommand, true},
    {KELVANE_RouteGenParams, KELVANE_RouteGenSetDefaultsCommand, false},
};

struct RelationTypeRow {
    uint32_t id;
    const char* name;
};

constexpr RelationTypeRow s_relationTypes[] = {
    {REL_SELECTED_ROUTER, "SelectedRouterRelation"},
    {REL_RESOLVES_INTERFACE, "ResolvesInterface"},
    {REL_VPN_ROUTING_DETAIL, "VpnRoutingVorsandDetail"},
};

void RegisterRelationType(const RelationTypeRow& row)
{
    const ConstStrPtrPair tags[] = {{"name", row.name}, {"srcName", "none"}, {"dstName", "none"}, {nullptr, nullptr}};
    auto record = std::make_unique<MetaInfo>();
    record->InitializeTagInfo(tags);
    CRelationManager::Instance().RegisterRelationType(*record, row.id, row.name);
}

/// Registered with the event-log registry on first use; unregistered at unload.
CRoutingEventMessageHandler& RoutingEventMessageHandler()
{
    static CRoutingEventMessageHandler handler;
    return handler;
}

} // namespace
} // namespace zel::kelvane

extern "C" KELVANE_EXPORT int PluginRegister()
{
    using namespace zel::kelvane;
    using namespace zel::framework;

    KELVANE_LOG(s_log, LOG_INFO, "Registering Kelvane");

    // The message texts.
    for (const StringResource& r : s_stringResources)
        CResourceManager::Instance().AddStringResource(r.id, r.text);

    // The command/object pairs, protocol ones first.
    for (const CommandPair& p : s_commandPairs)
        CCommandStatusManager::Instance().RegisterCommand(p.objectClass, p.commandClass, p.flag);

    // The relation types.
    for (const RelationTypeRow& r : s_relationTypes)
        RegisterRelationType(r);

    // The MPLS results handler: registers its project apply handler on construction.
    CMplsResultsHandler::Instance();

    // The routing event-log handler: registers itself on construction.
    RoutingEventMessageHandler();

    // The common object handler (its project hooks) and its deletion delegate.
    CRoutingCommonObjHandler& common = CRoutingCommonObjHandler::Instance();
    DeleteCommandDelegateRegistry::Instance().RegisterProcessDeleteDelegate(
        ProcessDeleteDelegate(fastdelegate::MakeDelegate(&common, &CRoutingCommonObjHandler::ProcessObjectDeletion)));

    // The static-label handler: registers itself as the "Static" binder of MPLS interfaces.
    CMplsStaticLabelHandler::Instance();

    // The MPLS-interface clone delegate.
    zel::core::MplsIfCloneDelegateRegistry::Instance().RegisterDoCloneCopyOtherRelationsDelegate(
        zel::core::MplsIfCloneDelegateRegistry::CloneDelegate(
            fastdelegate::MakeDelegate(&common, &CRoutingCommonObjHandler::MplsIfDoCloneCopyOtherRelations)));

    return 0;
}

extern "C" KELVANE_EXPORT int PluginUnregister()
{
    return 0;
}
