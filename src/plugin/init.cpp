#include "plugin/init.h"

#include "control/RoutingCommonObjHandler.h"
#include "control/RoutingEventLogMessageHandler.h"
#include "core/CoreTypes.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "core/ProtocolConfig.h"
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

#define KELVANE_STRING_RESOURCE_ROW_(constant, id, text) StringResource{constant, text},
constexpr StringResource s_stringResources[] = {KELVANE_STRING_RESOURCES(KELVANE_STRING_RESOURCE_ROW_)};
#undef KELVANE_STRING_RESOURCE_ROW_

struct CommandPair {
    ClassId objectClass;
    ClassId commandClass;
    bool flag;
};

constexpr CommandPair s_commandPairs[] = {
    {core::CProtocolConfig::CLASS_ID, KELVANE_ProtocolEstablishCommand, true},
    {core::CProtocolConfig::CLASS_ID, KELVANE_ProtocolAdvertiseCommand, false},
    {KELVANE_ProtocolRouteGenParams, KELVANE_RouteGenApplyCommand, true},
    {KELVANE_RouteGenParams, KELVANE_RouteGenGetPrefixLengthDistCommand, true},
    {KELVANE_RouteGenParams, KELVANE_RouteGenSetDefaultsCommand, false},
};

struct RelationTypeRow {
    uint32_t id;
    const char* name;
};

#define KELVANE_RELATION_TYPE_ROW_(constant, id, name) RelationTypeRow{constant, name},
constexpr RelationTypeRow s_relationTypes[] = {KELVANE_RELATION_TYPES(KELVANE_RELATION_TYPE_ROW_)};
#undef KELVANE_RELATION_TYPE_ROW_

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
