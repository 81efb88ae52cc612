/*
 * Answers the prefix-length distribution query. The handle in RouteGenParams is resolved to a
 * parameter object, and that object fills this command's PrefixLengthDist output through
 * FillPrefixLengthDist.
 */
#include "routegen/RouteGenGetPrefixLengthDistCommand.h"

#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "routegen/FailRouteGenCommand.h"
#include "routegen/RouteGenParams.h"

namespace zel::kelvane {
namespace {

// The output holds up to 128 doubles, each from 0 to 100, which is one entry per IPv6 prefix
// length; the minimum of 0 lets it be empty before a run.
constexpr PropRow s_props[] = {
    {.id = CRouteGenGetPrefixLengthDistCommand::PROP_ROUTE_GEN_PARAMS, .name = "RouteGenParams", .type = PT::Handle,
     .def = "0", .category = "input", .displayName = "Handle of RouteGenParams", .notify = Notify::None},
    {.id = CRouteGenGetPrefixLengthDistCommand::PROP_PREFIX_LENGTH_DIST, .name = "PrefixLengthDist", .type = PT::Double,
     .def = "0", .category = "output",
     .displayName = "Prefix length distribution", .validator = Range(0, 100), .minOccurs = 0, .maxOccurs = 128,
     .isReadOnly = true, .notify = Notify::Instant},
};

constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CRouteGenGetPrefixLengthDistCommand, framework::CCommand, s_def)

void CRouteGenGetPrefixLengthDistCommand::DoRun()
{
    const uint32_t handle = GetRouteGenParams();
    auto* params = FindObject<CRouteGenParams>(handle);
    // A handle that finds no object fails the command with the handle in its text.
    if (!params)
        FailRouteGenCommand(*this, "Invalid route gen params handle ", handle);
    // The collection is filled in place: the fill clears it, then sizes it to the maximum prefix
    // length.
    params->FillPrefixLengthDist(GetPrefixLengthDist());
}

} // namespace zel::kelvane
