/*
 * Registers the sample's BGP router configuration class with one enumerated state property, and
 * implements its behaviour. State notifications set that property. Establishing and advertising go
 * through the protocol configuration handler for the parent router's port. FEC text and unbinding
 * defer to the sample's MPLS binder and FEC helpers. TakeOverMplsInterfaces and OnMarkDelete share
 * m_entered, the handles this configuration placed in the MPLS interface map: the first adds and
 * prunes entries as interfaces and their resolvers change, and the second erases every remaining
 * entry before the base class's mark-delete runs.
 */
#include "SampleRouterConfig.h"

#include "SampleMplsBinder.h"
#include "SampleMplsFec.h"
#include "control/ProtocolConfigHandler.h"
#include "core/MplsIf.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "mpls/MplsInterfaceMapHandler.h"

namespace zel::sample {
namespace {

using kelvane::CRouterConfig;

// RouterState's enumeration is declared by CRouterConfig, so that class's meta class is listed as
// the owner of the enum.
constexpr kelvane::MetaClassGetter s_enumOwners[] = {&CRouterConfig::GetMetaClassStatic};
// RouterState reads PROTOCOL_DOWN until the first state notification sets it.
constexpr kelvane::PropRow s_props[] = {
    {.id = CSampleRouterConfig::PROP_ROUTER_STATE, .name = "RouterState", .type = kelvane::PT::U8,
     .def = "PROTOCOL_DOWN", .enumClass = CRouterConfig::CLASS_ID, .enumName = CRouterConfig::EnumProtoState_NAME},
};
constexpr kelvane::ClassDef s_def{
    .cls = {.baseClass = CRouterConfig::META_NAME},
    .props = s_props,
    .enumOwners = s_enumOwners,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CSampleRouterConfig, kelvane::CRouterConfig, s_def)

void CSampleRouterConfig::UpdateRouterState(std::vector<uint16_t> states)
{
    // An empty list leaves the stored state as it was; otherwise only the first entry counts and
    // the rest are ignored.
    if (states.empty())
        return;
    // The 16-bit state is narrowed to the property's U8 type, so a value such as 0x0103 keeps only
    // its low byte, 0x03.
    Set(PROP_ROUTER_STATE, static_cast<uint8_t>(states.front()));
}

bool CSampleRouterConfig::OnInit()
{
    // The endpoint helper is pointed at this configuration before the base initialisation runs, so
    // later relation changes forwarded by OnNetworkBlockRelation find an endpoint set.
    m_endpointHelper.SetEndpoint(this);
    return kelvane::CRouterConfig::OnInit();
}

core::CPort* CSampleRouterConfig::GetPort() const
{
    // Only a CRouter parent has an affiliated port; a missing parent or a parent of another class
    // gives null, which makes ControlOwnStack fail.
    const framework::CScriptable* parent = GetParent();
    return parent && parent->IsTypeOf(core::CRouter::CLASS_ID)
               ? static_cast<const core::CRouter*>(parent)->GetAffiliatedPort()
               : nullptr;
}

bool CSampleRouterConfig::EstablishProtocol()
{
    return ControlOwnStack(true);
}

bool CSampleRouterConfig::AdvertiseProtocol()
{
    return ControlOwnStack(false);
}

std::string CSampleRouterConfig::GetFecInfo(uint32_t mplsIfHandle)
{
    // A handle that names no MPLS interface, or an interface BuildFecRecord cannot describe, falls
    // back to the base class's text.
    const core::CMplsIf* mplsIf = kelvane::FindObject<core::CMplsIf>(mplsIfHandle);
    kelvane::ngc_1_bll::LspInfo_t record;
    if (!mplsIf || !BuildFecRecord(*mplsIf, record))
        return kelvane::CRouterConfig::GetFecInfo(mplsIfHandle);
    return FecSummary(record);
}

void CSampleRouterConfig::ForceUnbind(core::CNetworkEndpoint* endpoint)
{
    // Nothing happens for a null endpoint, for a non-MPLS endpoint, or when no binder is current.
    if (!endpoint || !endpoint->IsTypeOf(core::CMplsIf::CLASS_ID) || !CSampleMplsBinder::Current())
        return;
    CSampleMplsBinder::Current()->Release(endpoint->GetObjectHandle());
}

bool CSampleRouterConfig::ControlOwnStack(bool establish)
{
    const core::CPort* port = GetPort();
    // Without a router port there is no stack to drive, so false is returned before the handler is
    // reached.
    if (!port)
        return false;
    kelvane::CProtocolConfigHandler& handler = kelvane::CProtocolConfigHandler::Instance();
    const int stack = static_cast<int>(PROTOCOL.stack);
    // Both paths pass the same stack index, protocol bits and this object's handle; only the
    // handler call differs.
    const auto status = establish ? handler.EstablishStack(*port, stack, PROTOCOL.bits, GetObjectHandle())
                                  : handler.AdvertiseStack(*port, stack, PROTOCOL.bits, GetObjectHandle());
    // Any status other than Success gives false.
    return status == kelvane::routingtypes_1_bll::StatusCode_t::Success;
}

void CSampleRouterConfig::TakeOverMplsInterfaces()
{
    kelvane::CMplsInterfaceMapHandler& map = kelvane::CMplsInterfaceMapHandler::Instance();
    // A deleted interface has left the router's children: its entry is found in m_entered.
    CSampleMplsBinder* binder = CSampleMplsBinder::Current();
    // First pass: handles this configuration entered whose objects are no longer live are erased
    // from the map, released from the binder if one is current, and dropped from m_entered; live
    // handles stay.
    std::erase_if(m_entered, [&](framework::ObjectHandle handle) {
        if (kelvane::FindLiveObject<framework::CScriptable>(handle))
            return false;
        map.EraseInstanceMapEntry(handle);
        if (binder)
            binder->Release(handle);
        return true;
    });

    framework::CScriptable* router = GetParent();
    // Without a parent router the comparison below is skipped, but the stale entries above have
    // already been pruned.
    if (!router)
        return;
    framework::ScriptableVec interfaces;
    router->GetObjects(interfaces, core::CMplsIf::CLASS_ID);
    // GetObjects has checked the class of each.
    for (framework::CScriptable* object : interfaces) {
        const auto* mplsIf = static_cast<const core::CMplsIf*>(object);
        const uint32_t handle = mplsIf->GetObjectHandle();
        // held means the map already names this configuration for the interface; resolved means
        // the interface's label resolver equals this protocol's name.
        const bool held = map.FindSession(handle) == this;
        const bool resolved = mplsIf->GetLabelResolver() == GetProtocolName();
        // An interface that is resolved but not held is inserted, and a failed insert is not
        // recorded. A held interface whose resolver changed leaves both the map and m_entered. If
        // both flags agree, nothing changes.
        if (resolved && !held) {
            if (map.InsertInstanceMapEntry(handle, this))
                m_entered.insert(handle);
        } else if (!resolved && held) {
            map.EraseInstanceMapEntry(handle);
            m_entered.erase(handle);
        }
    }
}

void CSampleRouterConfig::OnMarkDelete()
{
    kelvane::CMplsInterfaceMapHandler& map = kelvane::CMplsInterfaceMapHandler::Instance();
    // Only entries recorded in m_entered are erased, so map entries made by other sessions stay.
    for (framework::ObjectHandle handle : m_entered)
        map.EraseInstanceMapEntry(handle);
    m_entered.clear();
    // The helpers made for this configuration hold it: none outlives it.
    if (CSampleMplsBinder* binder = CSampleMplsBinder::Current())
        binder->ReleaseConfiguration(GetObjectHandle());
    // The base class's mark-delete runs last, after the map and the binder no longer refer to this
    // configuration.
    kelvane::CRouterConfig::OnMarkDelete();
}

} // namespace zel::sample
