/*
 * Defines the abstract router protocol configuration base. Its metadata adds an internal
 * interface-change property. Its virtual methods give neutral answers: a fixed FEC text, no
 * advertised routers, BFD off and empty hooks. CreateBfdRouterConfig asks the BFD instance manager
 * singleton to create a BFD configuration for the router this object sits under.
 */
#include "model/RouterConfig.h"

#include "core/Router.h"
#include "frame/BfdInstanceManager.h"
#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CRouterConfig, EnumProtoState)};
constexpr PropRow s_props[] = {
    {.id = CRouterConfig::PROP_IF_CHANGE, .name = "IfChange", .type = PT::U16, .def = "1", .displayName = "Interface Change Type", .isInternal = true},
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CRouterConfig, core::CProtocolConfig, s_def)

std::string CRouterConfig::GetFecInfo(uint32_t)
{
    // Every FEC id yields the same fixed text here.
    return "Invalid FEC";
}

void CRouterConfig::ForceUnbind(core::CNetworkEndpoint*) {}

bool CRouterConfig::GetAdvertiseRouterFromEndpoint(core::CNetworkEndpoint*, std::vector<common::CIpAddress>&)
{
    // Reports that no advertised routers were found and leaves the vector untouched.
    return false;
}

void CRouterConfig::SetEnableBfd(bool) {}

bool CRouterConfig::GetEnableBfd() const
{
    return false;
}

void CRouterConfig::OnRouterPortRelationAdded(framework::CScriptable&, framework::CScriptable&, framework::RelationType,
                                              bool)
{
}

bool CRouterConfig::CreateBfdRouterConfig()
{
    CBfdInstanceManager& manager = CBfdInstanceManager::Instance();
    framework::CScriptable* parent = GetParent();
    // The parent counts as a router only when its type matches CRouter. No parent, or any other
    // type, leaves pRouter null and trips the assertion below.
    auto* pRouter = parent && parent->IsTypeOf(core::CRouter::CLASS_ID) ? static_cast<core::CRouter*>(parent) : nullptr;
    ZEL_ASSERT(pRouter, "Router Not found");
    return manager.CreateBfdRouterConfigInstance(pRouter);
}

} // namespace zel::kelvane
