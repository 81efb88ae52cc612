/*
 * Declares the metadata of CLabelBindingGlobalConfig: one enum, three properties with their
 * defaults, display names and validation, and one parent-child relation to the project. The macro
 * at the end binds these tables into the class.
 */
#include "mpls/LabelBindingGlobalConfig.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CLabelBindingGlobalConfig, EnumLabelBindingResolutionMode)};
// SubscriptionInterval defaults to 5 and its Range validator keeps it within 1 to 3600 seconds.
// LabelResolutionMode's default is given by enum name, which maps to value 0.
constexpr PropRow s_props[] = {
    {.id = CLabelBindingGlobalConfig::PROP_SUBSCRIPTION_INTERVAL, .name = "SubscriptionInterval", .type = PT::U16,
     .def = "5", .displayName = "Subscription Interval (secs)", .validator = Range(1, 3600)},
    {.id = CLabelBindingGlobalConfig::PROP_LABEL_RESOLUTION_MODE, .name = "LabelResolutionMode", .type = PT::U16,
     .def = "PER_SESSION_LABEL_RESOLUTION", .displayName = "Label Resolution Mode",
     .enumName = CLabelBindingGlobalConfig::EnumLabelBindingResolutionMode_NAME},
    {.id = CLabelBindingGlobalConfig::PROP_ALLOW_APPLY, .name = "AllowApply", .type = PT::Bool, .def = "true",
     .displayName = "Allow Apply"},
};
// minOccurs and maxOccurs of 1 give each config exactly one parent project.
constexpr RelationRow s_relations[] = {
    {.id = CLabelBindingGlobalConfig::REL_PARENT_PROJECT, .typeId = framework::RelationType::PARENT_CHILD,
     .typeName = "ParentChild", .srcClass = framework::CProject::CLASS_ID, .srcClassRef = "framework.Project",
     .dstClass = CLabelBindingGlobalConfig::CLASS_ID, .dstClassRef = CLabelBindingGlobalConfig::META_NAME,
     .name = "ParentProject", .minOccurs = 1, .maxOccurs = 1},
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
    .relations = s_relations,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CLabelBindingGlobalConfig, framework::CScriptable, s_def)

} // namespace zel::kelvane
