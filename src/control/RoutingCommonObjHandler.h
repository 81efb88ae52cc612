#pragma once

#include <list>
#include <set>
#include <string>

#include "core/ApplyObjectHandler.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "core/Validator.h"

namespace zel::framework {
class CDeleteCommand;
class CScriptable;
} // namespace zel::framework

namespace zel::core {
class ApplyContext;
class CMplsIf;
class ValidationContext;
} // namespace zel::core

namespace zel::kelvane {

class CRouterConfig;

/// Keeps the project's MPLS interfaces consistent with the router
/// configurations that resolve their labels (ResolvesInterface, from the
/// configuration to the interface): validates them before an apply, marks them
/// applied, deletes those whose resolver goes, and re-targets the resolver of a
/// cloned interface.
class CRoutingCommonObjHandler {
public:
    /// The first call registers the "RoutingCommonProject" validator and apply handlers.
    static CRoutingCommonObjHandler& Instance();

    virtual ~CRoutingCommonObjHandler() = default;
    CRoutingCommonObjHandler(const CRoutingCommonObjHandler&) = delete;
    CRoutingCommonObjHandler& operator=(const CRoutingCommonObjHandler&) = delete;

    /// Reports MPLS interfaces whose resolver, bind info or labels do not fit;
    /// deletes "Ldp", "Bgp" and "Rsvp" interfaces that lost their resolver.
    void OnValidateProject(core::ValidationContext& context);
    /// Marks every router's MPLS interfaces applied.
    void OnApplyProject(core::ApplyContext& context);
    void OnPostApplyProject(core::ApplyContext& context);

    /// Deletion delegate. With `final` false it asks the user (once) whether
    /// interfaces whose resolver is being deleted may go too; a cancel sets
    /// `cancel`. With `final` true it adds those interfaces to the deletion.
    void ProcessObjectDeletion(const framework::CDeleteCommand& command, std::set<framework::CScriptable*>& objects,
                               std::list<framework::CScriptable*>& objectList, bool& cancel, bool final);

    /// Clone delegate: moves the clone's resolver to the configuration of the
    /// same protocol under the clone's router, or deletes the clone when that
    /// router has none. `name` names the interface in the error message.
    void MplsIfDoCloneCopyOtherRelations(framework::CScriptable& clone,
                                         const core::MplsIfCloneDelegateRegistry::CloneMap& cloneMap,
                                         const std::string& name) const;

    /// The router configuration that resolves the interface, or null.
    static CRouterConfig* GetResolver(const framework::CScriptable& mplsIf);

private:
    CRoutingCommonObjHandler();

    void ValidateResolver(core::ValidationContext& context, const core::CMplsIf& mplsIf, const CRouterConfig& resolver,
                          const std::string& resolverName) const;
    void ValidateStaticLabels(core::ValidationContext& context, const core::CMplsIf& mplsIf) const;

    core::Validator m_validator;
    core::ApplyObjectHandler m_postApplyHandler;
    core::ApplyObjectHandler m_applyHandler;
};

} // namespace zel::kelvane
