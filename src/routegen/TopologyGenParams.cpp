/*
 * Derives counts from the routers selected on the parent wizard object: how many emulated routers
 * there are, how many ports carry them, and the most on any one port. Each getter rebuilds
 * SelectedRouters from the relations, so results follow the current selection and no state is kept
 * between calls. Products of a per-router count and these totals are clamped to the uint32_t range
 * rather than wrapping.
 */
#include "routegen/TopologyGenParams.h"

#include <algorithm>
#include <limits>
#include <map>

#include "core/CoreTypes.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{};

// Clamps to 4294967295: 3,000,000,000 times 2 gives that maximum instead of wrapping to
// 1,705,032,704.
uint32_t Saturate(uint64_t value)
{
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CTopologyGenParams, framework::CScriptable, s_def)

namespace {

/// The parent's selected routers, and how many of them each port carries.
struct SelectedRouters {
    framework::ScriptableVec routers;
    std::map<const framework::CScriptable*, uint32_t> perPort;

    // Without a parent, both members stay empty and every count is 0. A router with no affiliated
    // port is counted in routers but not in perPort.
    explicit SelectedRouters(const framework::CScriptable& params)
    {
        const framework::CScriptable* wizard = params.GetParent();
        if (!wizard)
            return;
        wizard->GetObjects(routers, core::CRouter::CLASS_ID, framework::RelationType(REL_SELECTED_ROUTER));
        for (const framework::CScriptable* router : routers)
            if (const framework::CScriptable* port = router->GetObject(core::CPort::CLASS_ID, framework::RelationType(core::REL_AFFILIATED_PORT)))
                ++perPort[port];
    }
};

} // namespace

uint32_t CTopologyGenParams::GetNumEmulatedRouters() const
{
    return static_cast<uint32_t>(SelectedRouters(*this).routers.size());
}

uint32_t CTopologyGenParams::GetMaxEmulatedRoutersPerPort() const
{
    uint32_t most = 0;
    for (const auto& [port, count] : SelectedRouters(*this).perPort)
        most = std::max(most, count);
    return most;
}

uint32_t CTopologyGenParams::GetNumPorts() const
{
    return static_cast<uint32_t>(SelectedRouters(*this).perPort.size());
}

// Counts N routers for a shape of N, or N - 1 for a member: 5 gives 4. A size of 0 stays 0, so the
// subtraction cannot wrap.
uint32_t CTopologyGenParams::ShapeRouters(uint32_t shapeSize, bool member)
{
    if (shapeSize == 0)
        return 0;
    return member ? shapeSize - 1 : shapeSize;
}

uint32_t CTopologyGenParams::TotalForEachEmulatedRouter(uint32_t perEmulated) const
{
    return Saturate(uint64_t{perEmulated} * GetNumEmulatedRouters());
}

uint32_t CTopologyGenParams::MaxPerPortForEachEmulatedRouter(uint32_t perEmulated) const
{
    return Saturate(uint64_t{perEmulated} * GetMaxEmulatedRoutersPerPort());
}

} // namespace zel::kelvane
